// Opening, creating and closing database files, and what survives a crash.

#include "data/Schema.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "tests/support/DatabaseMode.h"
#include "data/TableObjects.h"
#include "tests/support/TempDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

// Each slot works on real database files, some prepared through TempDatabase and some written by
// hand, and checks what the engine leaves on disk.
class TstDatabase : public QObject {
    Q_OBJECT
private slots:
    void postedLineSurvivesCrash();
    void closeCommits();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void readOnlyDatabaseRefusesWrites();
    void createNeverOverwrites();
    void namesAServer_data();
    void namesAServer();
};

namespace {

// Returns the first column of a one-value query. The count must come back as a double, otherwise
// std::get throws std::bad_variant_access.
int count(db::Database& database, const QString& sql)
{
    db::Statement s(database, sql);
    return static_cast<int>(std::get<double>(s.execute().at(0)));
}

// A missing or unreadable file reads as an empty array.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The helper posts a line and aborts without closing, so the line can be present afterwards only
// if post made it durable. A helper that exits normally fails the test.
void TstDatabase::postedLineSurvivesCrash()
{
    TempDatabase file;
    QProcess helper;
    helper.start(QStringLiteral(DB_HELPER), {QStringLiteral("crash"), file.path()});
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

    auto database = file.connect();
    QCOMPARE(count(*database, QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE TEKIYOU = '停電の前'")), 1);
}

// The connection is ended by its destructor alone, and a fresh connection must still find the
// insert, so destruction keeps the work.
void TstDatabase::closeCommits()
{
    TempDatabase file;
    {
        auto database = file.connect();
        database->execute(QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('1', '現金')"));
    }  // destroyed without an explicit close
    auto database = file.connect();
    QCOMPARE(count(*database, QStringLiteral("SELECT COUNT(*) FROM KAMOKU")), 1);
}

void TstDatabase::refusesBadFiles_data()
{
    QTest::addColumn<QByteArray>("contents");  // empty: no file at all
    QTest::newRow("missing file") << QByteArray();
    // The non-empty rows are files already in place, whose bytes must survive the refused open
    // unchanged.
    QTest::newRow("not a database") << QByteArray("これはデータベースではありません\n").repeated(500);
    QTest::newRow("one byte") << QByteArray("x");
}

void TstDatabase::refusesBadFiles()
{
    QFETCH(QByteArray, contents);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DABRENA.FDB"));
    if (!contents.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    db::Database database;
    db::ConnectionParams params;
    params.database = path;
    params.user = QStringLiteral("SYSDBA");
    try {
        database.open(params);
        QFAIL("opening should fail");
    } catch (const db::DbError& e) {
        // Whatever way the open fails, the error must carry both a text and a nonzero engine code.
        QVERIFY(!e.message().isEmpty());
        QVERIFY(e.engineCode() != 0);
    }
    QVERIFY(!database.isOpen());
    // A failed open creates no file where there was none and leaves an existing file's bytes as
    // they were.
    QCOMPARE(QFile::exists(path), !contents.isEmpty());
    if (!contents.isEmpty()) QCOMPARE(readAll(path), contents);
}

// The write may be refused when the diary's transaction starts or when the edit is posted, and
// either counts. In the second case the edit stays pending with its text until cancel drops it.
void TstDatabase::readOnlyDatabaseRefusesWrites()
{
    TempDatabase file;
    {
        auto database = file.connect();
        database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\") VALUES ('2024-01-01')"));
    }
    // A result of 0 is taken as success. The file is switched back before the final count so that
    // a normal connection can read it.
    QCOMPARE(setDatabaseMode(file.path(), "read_only"), 0);
    {
        db::Database database;
        bool refused = false;
        try {
            database.open(file.params());
            auto diary = data::makeIBTableDiary(database);
            diary->open();
            diary->edit();
            diary->fieldByName(QStringLiteral("WEATHER"))->setAsString(QStringLiteral("雪"));
            try {
                diary->post();
            } catch (const db::DbError&) {
                refused = true;
                QCOMPARE(diary->state(), db::DataSetState::Edit);
                QCOMPARE(diary->fieldByName(QStringLiteral("WEATHER"))->asString(), QStringLiteral("雪"));
                diary->cancel();  // still usable
                QVERIFY(diary->fieldByName(QStringLiteral("WEATHER"))->isNull());
            }
        } catch (const db::DbError&) {
            refused = true;  // refused when the transaction starts
        }
        QVERIFY(refused);
    }
    QCOMPARE(setDatabaseMode(file.path(), "read_write"), 0);
    auto database = file.connect();
    // The one diary day inserted has no weather, so any non-null weather would mean the refused
    // edit reached the file.
    QCOMPARE(count(*database, QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE WEATHER IS NOT NULL")), 0);
}

void TstDatabase::createNeverOverwrites()
{
    TempDatabase file;
    {
        auto database = file.connect();
        database->execute(QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('1', '現金')"));
    }
    const QByteArray before = readAll(file.path());
    // createDatabaseFile must refuse an existing file. The whole file is compared byte for byte,
    // so even a partial rewrite is caught.
    QVERIFY_THROWS_EXCEPTION(db::DbError, data::Schema::createDatabaseFile(file.params()));
    QCOMPARE(readAll(file.path()), before);
}

// A name names a server only when the part before the colon is a host, with an optional /port. A
// one-letter drive, a colon after a slash, or no colon at all means a local path.
void TstDatabase::namesAServer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("server");
    QTest::newRow("host") << "books:/srv/DABRENA.FDB" << true;
    QTest::newRow("host and port") << "localhost/3051:/srv/DABRENA.FDB" << true;
    QTest::newRow("address and port") << "127.0.0.1/3050:/srv/DABRENA.FDB" << true;
    QTest::newRow("absolute path") << "/home/u/Documents/DabrenaFB/Table/DABRENA.FDB" << false;
    QTest::newRow("colon in a folder") << "/home/u/a:b/DABRENA.FDB" << false;
    QTest::newRow("relative path with a colon") << "Table/sub/a:b/DABRENA.FDB" << false;
    QTest::newRow("drive") << "C:/Users/u/DABRENA.FDB" << false;
    QTest::newRow("no colon") << "DABRENA.FDB" << false;
}

void TstDatabase::namesAServer()
{
    QFETCH(QString, name);
    QFETCH(bool, server);
    QCOMPARE(db::Database::namesServer(name), server);
}

QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
