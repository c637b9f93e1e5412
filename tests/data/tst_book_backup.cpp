// Backups through the engine's backup service: the round trip gives every row
// and picture back, the folder keeps 7 daily and 4 weekly copies, and a
// restore never lands on a book by accident.
#include "data/BookBackup.h"
#include "data/DtmDabrena.h"
#include "data/Schema.h"
#include "data/StartupAborted.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/FileMode.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>


using data::BookBackup;
using testsupport::TempHome;

namespace {

QString bookIn(const QString& folder)
{
    // The database file inside a folder, under the schema's fixed file name.
    return QDir(folder).filePath(data::Schema::kDatabaseFileName);
}

// Every row of the three tables, blobs as their bytes, in one text per table.
QStringList dump(const QString& folder)
{
    db::Database database;
    database.open(TempHome::bookParams(folder));
    QStringList tables;
    // Each query orders its rows, so the dump does not depend on storage order and a restored book
    // compares equal row for row.
    for (const char* sql : {"SELECT \"DATE\", WEATHER, RECEIVED, SENT, DIARY, PICTURE FROM JPDIARY ORDER BY \"DATE\"",
                            "SELECT CODE, KAMOKU FROM KAMOKU ORDER BY CODE",
                            "SELECT \"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN, ZANDAKA FROM KINSEN "
                            "ORDER BY \"DATE\", CODE, TEKIYOU"}) {
        QStringList rows;
        db::Statement(database, QString::fromUtf8(sql)).select({}, [&](const db::Row& row) {
            QStringList cells;
            for (const db::Value& v : row) {
                // Blobs are read through the connection and turned into Base64, so pictures
                // compare as text; NULL pictures go through toVariant like any other cell.
                if (const auto* ref = std::get_if<db::BlobRef>(&v))
                    cells << QString::fromLatin1(database.readBlob(*ref).toBase64());
                else
                    cells << db::toVariant(v).toString();
            }
            rows << cells.join(u'|');
        });
        // Cells are joined by |, rows by newlines, one text per table in query order, so last() is
        // the KINSEN table.
        tables << rows.join(u'\n');
    }
    return tables;
}

void fill(const QString& folder)
{
    db::Database database;
    database.open(TempHome::bookParams(folder));
    database.execute(QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('100', '食費')"));
    // Seeded with 7, so every run gets the same pixels. Widths from 160 to 199 make each picture
    // distinct.
    QRandomGenerator random(7);
    for (int i = 0; i < 40; ++i) {
        const QDate day = QDate(2026, 1, 1).addDays(i);
        QImage image(160 + i, 120, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random.generate());
        database.execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER, DIARY, PICTURE) VALUES (?, ?, ?, ?)"),
                         {day, QStringLiteral("晴れ%1").arg(i), QStringLiteral("日記 %1 ✓ 𠮷").arg(i),
                          i % 3 == 0 ? db::Value(testsupport::written(image, "JPEG")) : db::Value()});
        database.execute(
            QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN) VALUES (?, '100', ?, ?, ?)"),
            {day, QStringLiteral("パン"), double(i * 10), 12.5});
    }
}

}  // namespace

class TestBookBackup : public QObject {
    Q_OBJECT

private slots:
    // A fresh temporary home for each test, removed after it, so books and copies never carry
    // over.
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup() { m_home.reset(); }

    void theRoundTripGivesEveryRowAndPictureBack()
    {
        const QString folder = m_home->tableDir();
        TempHome::createBook(folder);
        fill(folder);
        const QStringList before = dump(folder);
        const QString backups = m_home->filePath(QStringLiteral("Backup"));

        QStringList lines;
        const BookBackup::Copy copy =
            BookBackup::make(bookIn(folder), backups, QDate(2026, 12, 13), [&](const QString& line) { lines << line; });
        QCOMPARE(QFileInfo(copy.path).fileName(), QStringLiteral("DABRENA-2026-12-13.fbk"));
        QVERIFY(copy.bytes > 0);
        QVERIFY(!lines.isEmpty());
        // The part file used while writing is gone once make returns.
        QVERIFY(!QFileInfo::exists(BookBackup::partPath(backups, QDate(2026, 12, 13))));
        // The copy can be read and written by its owner only.
        QCOMPARE(testsupport::fileMode(copy.path), 0600);

        const QString restoredFolder = m_home->filePath(QStringLiteral("restored"));
        // restore returns the path of the book it wrote, which is the schema file name inside the
        // target folder.
        QCOMPARE(BookBackup::restore(copy.path, restoredFolder, false), bookIn(restoredFolder));
        QCOMPARE(dump(restoredFolder), before);
    }

    void theFolderKeepsSevenDailyAndFourWeeklyCopies()
    {
        const QString backups = m_home->filePath(QStringLiteral("Backup"));
        QDir().mkpath(backups);
        // Sixty days of copies, Monday 2026-10-05 to Thursday 2026-12-03, and a stray file.
        for (int i = 0; i < 60; ++i) {
            QFile f(QDir(backups).filePath(BookBackup::fileName(QDate(2026, 10, 5).addDays(i))));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFile other(QDir(backups).filePath(QStringLiteral("notes.txt")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        // Sixty empty files stand in for the copies: prune goes by file names and dates, not by
        // content.
        BookBackup::prune(backups, QDate(2026, 12, 3));

        QStringList kept;
        for (const BookBackup::Copy& copy : BookBackup::list(backups, QDate(2026, 12, 3)))
            kept << copy.day.toString(Qt::ISODate) + (copy.weekly ? QStringLiteral(" w") : QString());
        // The newest seven (back to Friday 11-27, in the weeks of 11-23 and 11-30),
        // then each earlier week's Sunday.
        QCOMPARE(kept, QStringList({"2026-12-03", "2026-12-02", "2026-12-01", "2026-11-30", "2026-11-29",
                                    "2026-11-28", "2026-11-27", "2026-11-22 w", "2026-11-15 w", "2026-11-08 w",
                                    "2026-11-01 w"}));
        // Twelve files: the eleven copies kept plus notes.txt, which prune leaves alone because it
        // is not a copy.
        QCOMPARE(QDir(backups).entryList(QDir::Files).size(), 12);
        QVERIFY(other.exists());
    }

    void copiesDatedAheadNeverPushOutTheOneJustMade()
    {
        const QString folder = m_home->tableDir();
        TempHome::createBook(folder);
        const QString backups = m_home->filePath(QStringLiteral("Backup"));
        QDir().mkpath(backups);
        // Forty copies made while the clock was a year ahead.
        QStringList ahead;
        for (int i = 0; i < 40; ++i) {
            ahead << BookBackup::fileName(QDate(2027, 12, 1).addDays(i));
            QFile f(QDir(backups).filePath(ahead.last()));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Copies dated after the given day must not count among the newest seven; otherwise
        // pruning could delete the copy just made. Here all forty stay as well.
        const BookBackup::Copy copy = BookBackup::make(bookIn(folder), backups, QDate(2026, 12, 13));
        QVERIFY(QFileInfo(copy.path).size() > 0);
        QStringList expected = ahead;
        expected << QFileInfo(copy.path).fileName();
        expected.sort();
        QCOMPARE(QDir(backups).entryList(QDir::Files), expected);
        // list() reports the 40 copies dated ahead plus the new one, 40 + 1 = 41.
        QCOMPARE(BookBackup::list(backups, QDate(2026, 12, 13)).size(), size_t(41));
    }

    void aRestoreLandsOnABookOnlyWithForceAndNeverOnAnOpenOne()
    {
        const QString folder = m_home->tableDir();
        TempHome::createBook(folder);
        fill(folder);
        const QString backups = m_home->filePath(QStringLiteral("Backup"));
        const BookBackup::Copy copy = BookBackup::make(bookIn(folder), backups, QDate(2026, 12, 13));
        {
            db::Database database;
            database.open(TempHome::bookParams(folder));
            // The rows are deleted after the copy is made, so a restore that wrongly went through
            // would show as KINSEN rows coming back.
            database.execute(QStringLiteral("DELETE FROM KINSEN"));
        }
        const QStringList emptied = dump(folder);

        try {
            // Without force, a restore onto an existing book throws a DbError whose message names
            // --force.
            BookBackup::restore(copy.path, folder, false);
            QFAIL("restored over a book without --force");
        } catch (const db::DbError& e) {
            QVERIFY(e.message().contains(QStringLiteral("--force")));
        }
        {
            testsupport::ScriptedDialogs dialogs;
            // Keeping the book open through the program's data module makes even a forced restore
            // fail with an in-use message.
            data::TDtmDabrena open(folder);
            try {
                BookBackup::restore(copy.path, folder, true);
                QFAIL("restored over a book a program has open");
            } catch (const db::DbError& e) {
                QVERIFY(e.message().contains(QStringLiteral("使用中")));
            }
        }
        QCOMPARE(dump(folder), emptied);
        // After both refusals the book is unchanged and no .restoring file is left beside it.
        QVERIFY(!QFileInfo::exists(bookIn(folder) + QStringLiteral(".restoring")));

        // With nothing open, a forced restore brings back all 40 KINSEN rows.
        BookBackup::restore(copy.path, folder, true);
        QCOMPARE(dump(folder).last().count(QStringLiteral("パン")), 40);
    }

    void aProgramStartedDuringARestoreIsToldAndWritesNothing()
    {
        const QString folder = m_home->tableDir();
        TempHome::createBook(folder);
        fill(folder);
        const QString backups = m_home->filePath(QStringLiteral("Backup"));
        const BookBackup::Copy copy = BookBackup::make(bookIn(folder), backups, QDate(2026, 12, 13));
        // The program starts while the engine is still restoring.
        QString told;
        bool tried = false;
        // The progress callback runs while the service works. It starts the program once, as soon
        // as the restoring file exists beside the book, and keeps the text of the StartupAborted
        // that the start throws.
        BookBackup::restore(copy.path, folder, true, [&](const QString&) {
            // Once the engine writes the restored book beside the old one.
            if (tried || !QFileInfo::exists(BookBackup::restoringPath(bookIn(folder)))) return;
            tried = true;
            testsupport::ScriptedDialogs dialogs;
            try {
                data::TDtmDabrena started(folder);
            } catch (const data::StartupAborted& e) {
                told = e.text();
            }
        });
        // tried proves the restoring file was seen during at least one progress report.
        QVERIFY(tried);
        QCOMPARE(told, QStringLiteral("データベースをバックアップから戻しているところです。\r\n"
                                      "戻し終えてから、もう一度起動してください。\r\n終了します。"));
        // The restored book is the one in place, and it opens.
        testsupport::ScriptedDialogs dialogs;
        // Once the restore is done, the program starts normally on the restored book.
        data::TDtmDabrena after(folder);
        QCOMPARE(dump(folder).last().count(QStringLiteral("パン")), 40);
    }

    void aFailedBackupLeavesTheBookAndTheOldCopies()
    {
        const QString folder = m_home->tableDir();
        TempHome::createBook(folder);
        fill(folder);
        const QStringList before = dump(folder);
        const QString backups = m_home->filePath(QStringLiteral("Backup"));
        // A copy for the same day is made first, so its size can be compared after the failed
        // attempt.
        const BookBackup::Copy old = BookBackup::make(bookIn(folder), backups, QDate(2026, 12, 13));
        const qint64 oldSize = old.bytes;

        // Not a book: the service refuses it and the day's earlier copy stays.
        QFile notABook(m_home->filePath(QStringLiteral("other/DABRENA.FDB")));
        QDir().mkpath(m_home->filePath(QStringLiteral("other")));
        QVERIFY(notABook.open(QIODevice::WriteOnly));
        // 64 KiB of a single repeated byte, which the backup service refuses as a book.
        notABook.write(QByteArray(64 * 1024, 'z'));
        notABook.close();
        // make throws DbError, the same day's earlier copy keeps its size, and no part file
        // remains.
        QVERIFY_THROWS_EXCEPTION(db::DbError, BookBackup::make(notABook.fileName(), backups, QDate(2026, 12, 13)));
        QCOMPARE(QFileInfo(old.path).size(), oldSize);
        QVERIFY(!QFileInfo::exists(BookBackup::partPath(backups, QDate(2026, 12, 13))));
        QCOMPARE(dump(folder), before);
    }

private:
    std::unique_ptr<TempHome> m_home;
};

// No widgets are used, so QTEST_GUILESS_MAIN runs the tests under a QCoreApplication.
QTEST_GUILESS_MAIN(TestBookBackup)
#include "tst_book_backup.moc"
