// The book's disk full, or its folder removed, while the window is open: the
// refused post is told in plain words, what was typed stays pending, nothing
// stored before is lost, and the window can still be closed.
#include "FormFixture.h"

#include "components/ReturnCompo/DBReturnEdit.h"
#include "platform/db/Services.h"
#include "platform/widgets/DBMemo.h"
#include "tests/support/Typing.h"

#include <QFile>
#include <QScopeGuard>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

using testsupport::Fixture;
using testsupport::kToday;

namespace {

// The data folder with no room left: a small file system of its own when this
// process may mount one, else a limit on the size of the files it writes.
class NoRoom {
public:
    // Before the book exists.
    void prepare(const QString& folder)
    {
        m_folder = folder;
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=8m,mode=0700") == 0;
    }

    ~NoRoom() { release(); }

    // Before the temporary home goes, so that it can be removed.
    void release()
    {
        makeRoom();
        if (m_mounted) ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        m_mounted = false;
    }

    QString how() const { return m_mounted ? QStringLiteral("file system full") : QStringLiteral("file size limit"); }

    void fill()
    {
        if (m_mounted) {
            QFile filler(m_folder + QStringLiteral("/filler"));
            filler.open(QIODevice::WriteOnly);
            const QByteArray block(64 * 1024, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
            return;
        }
        // Writing past the limit then fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_oldLimit);
        const rlimit limit{static_cast<rlim_t>(QFileInfo(m_folder + QStringLiteral("/DABRENA.FDB")).size()),
                           m_oldLimit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        m_limited = true;
    }

    void makeRoom()
    {
        if (m_mounted) QFile::remove(m_folder + QStringLiteral("/filler"));
        if (m_limited) ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
        m_limited = false;
    }

private:
    QString m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_oldLimit{};
};

// A diary text long enough that storing it needs new pages in the book.
QString longText()
{
    QString text;
    for (int i = 0; text.size() < 300'000; ++i)
        text += QStringLiteral("%1日目、朝は晴れて午後から雨。").arg(i);
    return text;
}

}  // namespace

class TestStorageRefused : public QObject {
    Q_OBJECT

private slots:
    void aFullDiskRefusesThePostAndKeepsTheText()
    {
        NoRoom room;
        Fixture f({testsupport::insertDay("2026-12-12")}, false, [&](const QString& folder) { room.prepare(folder); });
        const auto unmount = qScopeGuard([&] {
            f.stop();
            room.release();
        });
        qInfo("%s", qPrintable(room.how()));
        f.show();
        f.pick(QDate(2026, 12, 12));
        f.form->DBMemoDiary->setFocus();
        testsupport::typeText(f.form->DBMemoDiary, QStringLiteral("前の日"));
        f.pick(kToday);
        QCOMPARE(f.dialogs.texts(), QStringList());

        room.fill();
        const QString text = longText();
        f.form->DBMemoDiary->setFocus();
        f.form->DBMemoDiary->insertPlainText(text);
        f.pick(QDate(2026, 12, 12));

        QCOMPARE(f.dialogs.texts().size(), 1);
        QVERIFY2(f.dialogs.texts().first().startsWith(QStringLiteral("ディスクに空きがないため、データベースに書き込めませんでした。")),
                 qPrintable(f.dialogs.texts().first().left(300)));
        QVERIFY(f.dialogs.texts().first().contains(QStringLiteral("入力した内容はまだ保存されていません")));
        // Still on the day, still pending, with every character typed.
        QCOMPARE(f.diaryDay(), kToday);
        QCOMPARE(f.pickerDay(), kToday);
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Edit);
        QCOMPARE(f.form->DBMemoDiary->toPlainText(), text);

        // With room again, the same move stores it.
        room.makeRoom();
        f.pick(QDate(2026, 12, 12));
        QCOMPARE(f.dialogs.texts().size(), 1);
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 12));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE DIARY = '前の日'")), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT CHAR_LENGTH(DIARY) FROM JPDIARY WHERE \"DATE\" = '2026-12-13'")),
                 static_cast<int>(text.size()));
    }

    void closingWhileTheDiskIsFullAsksFirst()
    {
        NoRoom room;
        Fixture f({}, false, [&](const QString& folder) { room.prepare(folder); });
        const auto unmount = qScopeGuard([&] {
            f.stop();
            room.release();
        });
        f.show();
        testsupport::typeText(f.form->DBRetEditOtenki, QStringLiteral("くもり"));
        f.pick(QDate(2026, 12, 12));
        room.fill();
        f.form->DBMemoDiary->setFocus();
        f.form->DBMemoDiary->insertPlainText(longText());

        f.dialogs.answer(QMessageBox::No);
        QVERIFY(!f.form->close());
        QVERIFY(f.form->isVisible());
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Edit);
        QVERIFY(f.dialogs.texts().last().endsWith(QStringLiteral("保存せずに終了しますか？")));

        f.dialogs.answer(QMessageBox::Yes);
        QVERIFY(f.form->close());
        QVERIFY(!f.form->isVisible());
        f.stop();
        room.makeRoom();

        // What was stored before is all there, and the engine finds no damage.
        const db::ConnectionParams params = testsupport::TempHome::bookParams(f.home.tableDir());
        const db::Services::Validation validation = db::Services::validate(params);
        QVERIFY2(!validation.damaged, qPrintable(validation.report));
        db::Database database;
        database.open(params);
        int cloudy = 0;
        db::Statement(database, QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE WEATHER = 'くもり' AND DIARY IS NULL"))
            .select({}, [&](const db::Row& row) { cloudy = static_cast<int>(std::get<double>(row.front())); });
        QCOMPARE(cloudy, 1);
    }

    void aRemovedFolderRefusesThePostAndTheWindowStillCloses()
    {
        Fixture f;
        f.show();
        testsupport::typeText(f.form->DBRetEditOtenki, QStringLiteral("晴れ"));
        QVERIFY(QDir(f.home.tableDir()).removeRecursively());

        f.pick(QDate(2026, 12, 12));
        QCOMPARE(f.dialogs.texts().size(), 1);
        QVERIFY2(f.dialogs.texts().first().startsWith(QStringLiteral("データベースのファイルが見つかりません。")),
                 qPrintable(f.dialogs.texts().first()));
        QCOMPARE(f.diaryDay(), kToday);
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Edit);
        QCOMPARE(f.form->DBRetEditOtenki->text(), QStringLiteral("晴れ"));

        f.dialogs.answer(QMessageBox::Yes);
        QVERIFY(f.form->close());
        QVERIFY(!f.form->isVisible());
    }
};

QTEST_MAIN(TestStorageRefused)
#include "tst_storage_refused.moc"
