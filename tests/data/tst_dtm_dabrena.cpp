/*
 * Tests the data module's start-up and its tables: which folder it picks for the book, which
 * messages it hands up when start-up cannot go on, and how its diary, cash and subject tables link
 * to each other. Every test gets a fresh TempHome with today fixed at kToday through init and
 * cleanup. Each test checks the module's globals (DtmDabrena, data::TableDir, data::IniDir and the
 * shared dates) against what it sets up. ScriptedDialogs catches any window the module might show,
 * and the tests expect it to stay empty because messages are handed up through the callback or a
 * StartupAborted instead.
 */
#include "data/DatabaseLogin.h"
#include "data/DtmDabrena.h"
#include "data/Schema.h"
#include "data/StartupAborted.h"
#include "platform/db/DbError.h"
#include "platform/settings/Registry.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using data::DtmDabrena;
using data::TDtmDabrena;
using testsupport::ScriptedDialogs;
using testsupport::TempHome;

namespace {

// Expected as a warning only when the default folder cannot be made, ahead of any fatal text.
const QString kCannotMakeFolder = QStringLiteral("ディレクトリーを作成できませんでした。");
// Expected as the fatal text when no usable folder remains for the book.
const QString kFolderFatal = QStringLiteral(
    "保存先フォルダがないか、または、作成できません。\r\n正しい保存先フォルダを指定してください。\r\nプログラムを終了します。");
// Expected as the fatal text when a folder exists but the book in it cannot be attached or is
// missing.
const QString kOpenFatal = QStringLiteral("データベースをオープンできませんでした。\r\n終了します。");
// Expected only when the book opens but has no diary table.
const QString kDiaryFatal = QStringLiteral("”だぶれな”のデータテーブルが開けません。");
// The fixed today handed to TempHome; on an empty book the shared diary and cash list dates must
// equal it.
const QDate kToday(2026, 12, 13);

db::ConnectionParams paramsFor(const QString& folder)
{
    return TempHome::bookParams(folder);
}

void createBook(const QString& folder)
{
    TempHome::createBook(folder);
}

// Opens the book, runs the statements in order and closes it again, so the module later opens the
// book with no other attachment from this process.
void execute(const QString& folder, const QStringList& statements)
{
    db::Database database;
    database.open(paramsFor(folder));
    for (const QString& sql : statements) database.execute(sql);
    database.close();
}

QByteArray digest(const QString& path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty digest, so two missing files compare equal.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList fieldNames(const db::Table& table)
{
    QStringList names;
    for (const auto& f : table.fields()) names << f->name();
    return names;
}

// Starts the data module as the program does; the messages it hands up for
// showing, warnings and the fatal one, land in `messages`.
std::unique_ptr<TDtmDabrena> start(const QString& argument, QStringList& messages)
{
    // The lambda holds `messages` by reference, so callers declare their list before the returned
    // module; the module is then destroyed first. On StartupAborted its text is appended after any
    // warnings already handed up, which fixes the order the tests compare.
    try {
        return std::make_unique<TDtmDabrena>(argument, [&](const QString& text) { messages << text; });
    } catch (const data::StartupAborted& e) {
        messages << e.text();
        return nullptr;
    }
}

}  // namespace

class TestDtmDabrena : public QObject {
    Q_OBJECT

private slots:
    void init() { m_home = std::make_unique<TempHome>(kToday); }
    void cleanup() { m_home.reset(); }

    void folders_data()
    {
        // fresh makes nothing, book creates a book in the default folder, and blocked puts a plain
        // file where the Documents folder would be.
        QTest::addColumn<QString>("home");      // fresh | book | blocked
        // Argument folders live in a separate temporary folder. book/ is the same book with a
        // trailing separator, missing is a nested path that does not exist yet, and blocked is a
        // path under a plain file.
        QTest::addColumn<QString>("argument");  // none | book | book/ | missing | blocked
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("opened");    // the folder whose book is open; empty: start-up ended

        // The missing default folder gets made, but with no book in it only the open failure is
        // handed up.
        QTest::newRow("default missing, made, no book") << "fresh" << "none" << QStringList{kOpenFatal} << "";
        QTest::newRow("default with book") << "book" << "none" << QStringList{} << "default";
        QTest::newRow("default cannot be made") << "blocked" << "none"
                                                << QStringList{kCannotMakeFolder, kFolderFatal} << "";
        // A blocked default still gives its warning, yet start-up goes on with the argument's
        // book.
        QTest::newRow("default cannot be made, argument with book")
            << "blocked" << "book" << QStringList{kCannotMakeFolder} << "argument";
        QTest::newRow("argument with book") << "fresh" << "book" << QStringList{} << "argument";
        QTest::newRow("argument with separator kept") << "fresh" << "book/" << QStringList{} << "argument";
        QTest::newRow("argument missing, made, no book") << "fresh" << "missing" << QStringList{kOpenFatal} << "";
        // A blocked argument gives only the folder fatal text, without the cannot-make warning
        // that a blocked default gives.
        QTest::newRow("argument cannot be made") << "fresh" << "blocked" << QStringList{kFolderFatal} << "";
    }

    void folders()
    {
        QFETCH(QString, home);
        QFETCH(QString, argument);
        QFETCH(QStringList, messages);
        QFETCH(QString, opened);

        const QString defaultDir = m_home->tableDir();
        if (home == QLatin1String("book")) createBook(defaultDir);
        if (home == QLatin1String("blocked")) {
            // A file where the Documents folder should be.
            QFile f(m_home->filePath(QStringLiteral("Documents")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }

        QTemporaryDir other;
        QString arg;
        if (argument.startsWith(QLatin1String("book"))) {
            const QString folder = other.filePath(QStringLiteral("daybook"));
            createBook(folder);
            // For "book/" the argument is ".../daybook/", so the expected file name at the later
            // check becomes ".../daybook//DABRENA.FDB".
            arg = argument.endsWith(u'/') ? folder + u'/' : folder;
        } else if (argument == QLatin1String("missing")) {
            arg = other.filePath(QStringLiteral("a/b/c"));
        } else if (argument == QLatin1String("blocked")) {
            QFile f(other.filePath(QStringLiteral("plain-file")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // No folder can be made under a regular file, so this path can never exist.
            arg = other.filePath(QStringLiteral("plain-file/sub"));
        }

        // The data module shows no window of its own.
        ScriptedDialogs dialogs;
        QStringList handedUp;
        std::unique_ptr<TDtmDabrena> module = start(arg, handedUp);
        QCOMPARE(handedUp, messages);
        QCOMPARE(dialogs.texts(), QStringList());

        if (opened.isEmpty()) {
            QVERIFY(!module);
            // A failed start-up must also leave the global module pointer empty.
            QVERIFY(!DtmDabrena);
        } else {
            QVERIFY(module);
            QCOMPARE(DtmDabrena, module.get());
            const QString folder = opened == QLatin1String("default") ? defaultDir : arg;
            QCOMPARE(data::TableDir, folder);
            // The folder as given, a trailing separator included.
            QCOMPARE(module->databaseName(), folder + QStringLiteral("/DABRENA.FDB"));
            QVERIFY(module->IBDatabaseDabrena.isOpen());
        }
        // The INI folder is always set under the home's Documents, even when the default table
        // folder is blocked, but it is never created.
        QCOMPARE(data::IniDir, m_home->filePath(QStringLiteral("Documents/DabrenaFB/INI")));
        QVERIFY(!QFileInfo::exists(data::IniDir));
        // The default folder is made whenever it can be, with or without an argument.
        QCOMPARE(QFileInfo(defaultDir).isDir(), home != QLatin1String("blocked"));
        // A missing argument folder is made with all its levels, even though start-up then ends.
        if (argument == QLatin1String("missing")) QVERIFY(QFileInfo(arg).isDir());
        // The program never creates a database.
        if (home == QLatin1String("fresh")) QVERIFY(!QFileInfo::exists(defaultDir + QStringLiteral("/DABRENA.FDB")));
        if (argument == QLatin1String("missing")) QVERIFY(!QFileInfo::exists(arg + QStringLiteral("/DABRENA.FDB")));
    }

    void userProfileTakesPrecedence()
    {
        QTemporaryDir profile;
        // With USERPROFILE set, both folders are expected under it and nothing under the
        // TempHome's Documents.
        qputenv("USERPROFILE", profile.path().toUtf8());
        const QString folder = profile.filePath(QStringLiteral("Documents/DabrenaFB/Table"));
        createBook(folder);
        ScriptedDialogs dialogs;
        // Built without a callback; if start-up fails here the test ends with the exception
        // instead of a comparison.
        TDtmDabrena module({});
        QCOMPARE(data::TableDir, folder);
        QCOMPARE(data::IniDir, profile.filePath(QStringLiteral("Documents/DabrenaFB/INI")));
        QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("Documents"))));
        qunsetenv("USERPROFILE");
    }

    void withoutAHomeStartUpEndsAndMakesNothing()
    {
        const QByteArray home = qgetenv("HOME");
        // HOME is restored right after start-up, before any check can end the test, so later tests
        // still see it.
        qunsetenv("HOME");
        QStringList handedUp;
        const std::unique_ptr<TDtmDabrena> module = start({}, handedUp);
        qputenv("HOME", home);
        QVERIFY(!module);
        QCOMPARE(handedUp, QStringList{QStringLiteral("ホームフォルダがわかりません。環境変数 HOME を設定してから起動してください。\r\n終了します。")});
        // Without a home nothing may be made under the root either.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/Documents/DabrenaFB")));
    }

    void unusableBookEndsStartUp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged file") << "damaged" << kOpenFatal;
        QTest::newRow("empty file") << "empty" << kOpenFatal;
        QTest::newRow("held by another program") << "held" << kOpenFatal;
        QTest::newRow("no diary table") << "no-tables" << kDiaryFatal;
    }

    void unusableBookEndsStartUp()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString folder = m_home->tableDir();
        QVERIFY(QDir().mkpath(folder));
        const QString file = paramsFor(folder).database;
        QProcess holder;
        // damaged is 40000 bytes that form no database, empty is a zero-length file, held is a
        // real book kept open by a helper process, and the last kind is a real database with no
        // tables.
        if (kind == QLatin1String("damaged")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(40000, 'x'));
        } else if (kind == QLatin1String("empty")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("held")) {
            createBook(folder);
            // The helper prints "ready" once it holds the file, and start-up is only attempted
            // after that line is read.
            holder.start(QStringLiteral(DB_HELPER), {QStringLiteral("hold"), file});
            QVERIFY(holder.waitForReadyRead(30000));
            QCOMPARE(holder.readLine().trimmed(), QByteArray("ready"));
        } else {
            db::Database database;
            database.create(paramsFor(folder), data::Schema::kPageSize, QStringLiteral("UTF8"));
        }
        // Taken before start-up so that a changed byte or an added file in the folder shows up
        // afterwards.
        const QByteArray before = digest(file);
        const QStringList entries = QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

        {
            QStringList handedUp;
            QVERIFY(!start({}, handedUp));
            QCOMPARE(handedUp, QStringList{message});
        }
        QVERIFY(!DtmDabrena);
        if (holder.state() != QProcess::NotRunning) {
            // Closing the helper's input lets it end; it must exit with 0, so its hold lasted the
            // whole attempt.
            holder.closeWriteChannel();
            QVERIFY(holder.waitForFinished(30000));
            QCOMPARE(holder.exitCode(), 0);
        }
        // An attachment to a real database always touches its header; a file
        // that is no database must come through byte for byte.
        if (kind == QLatin1String("damaged") || kind == QLatin1String("empty")) QCOMPARE(digest(file), before);
        // Start-up must leave no new entry in the folder for any kind, not even for the attachable
        // ones.
        QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), entries);
    }

    void otherTableMissingIsTheEnginesError()
    {
        const QString folder = m_home->tableDir();
        QVERIFY(QDir().mkpath(folder));
        {
            db::Database database;
            database.create(paramsFor(folder), data::Schema::kPageSize, QStringLiteral("UTF8"));
            database.execute(QStringLiteral("CREATE TABLE JPDIARY (\"DATE\" DATE NOT NULL PRIMARY KEY, "
                                            "WEATHER VARCHAR(160), RECEIVED VARCHAR(320), SENT VARCHAR(320), "
                                            "DIARY BLOB SUB_TYPE TEXT, PICTURE BLOB)"));
        }
        ScriptedDialogs dialogs;
        try {
            TDtmDabrena module({});
            QFAIL("the subject table should not open");
        } catch (const db::DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("KAMOKU")), qPrintable(e.message()));
        }
        QCOMPARE(dialogs.texts(), QStringList());
        QVERIFY(!DtmDabrena);
    }

    void tablesAndFields()
    {
        ScriptedDialogs dialogs;
        auto module = openBook({});
        TDtmDabrena& dm = *module;
        // Field object names are compared in order, because the field list order is part of what
        // the module sets up.
        QCOMPARE(fieldNames(*dm.IBTableDiary),
                 (QStringList{"IBTableDiaryDATE", "IBTableDiaryWEATHER", "IBTableDiaryRECEIVED", "IBTableDiarySENT",
                              "IBTableDiaryDIARY", "IBTableDiaryPICTURE"}));
        QCOMPARE(fieldNames(*dm.IBTableKinsen),
                 (QStringList{"DateField1", "IBStringField3", "WideStringField1", "IBStringField4", "FloatField1",
                              "FloatField2", "FloatField3"}));
        QCOMPARE(fieldNames(*dm.IBTableKinsenItiran),
                 (QStringList{"IBTableKinsenItiranDATE", "IBTableKinsenItiranCODE", "IBTableKinsenItiranKAMOKU",
                              "IBTableKinsenItiranNYUUKIN", "IBTableKinsenItiranTEKIYOU",
                              "IBTableKinsenItiranSHUKKIN", "IBTableKinsenItiranZANDAKA"}));
        QCOMPARE(fieldNames(*dm.IBTableKamoku), (QStringList{"IBTableKamokuCODE", "IBTableKamokuKAMOKU"}));
        QCOMPARE(fieldNames(*dm.IBTableKamokuItiran), (QStringList{"IBStringField1", "IBStringField2"}));
        QStringList labels;
        for (const auto& f : dm.IBTableKinsenItiran->fields()) labels << f->displayLabel();
        QCOMPARE(labels, (QStringList{"年月日", "コード", "勘定科目", "入金", "摘要", "出金", "残高"}));
        for (db::Table* t : {dm.IBTableDiary.get(), dm.IBTableKamoku.get(), dm.IBTableKinsen.get(),
                             dm.IBTableKamokuItiran.get()}) {
            QVERIFY2(t->isActive(), qPrintable(t->objectName()));
        }
        // The cash list, every line of the book, waits until it is first shown.
        QVERIFY(!dm.IBTableKinsenItiran->isActive());
        dm.openCashList();
        QVERIFY(dm.IBTableKinsenItiran->isActive());
        QCOMPARE(dm.DsrDiary->dataSet(), dm.IBTableDiary.get());
        QCOMPARE(dm.DsrKinsen->dataSet(), dm.IBTableKinsen.get());
        // The source is named DsrKamonku in the module and is used as it stands.
        QCOMPARE(dm.DsrKamonku->dataSet(), dm.IBTableKamoku.get());
        QCOMPARE(dm.DsrKinsenItiran->dataSet(), dm.IBTableKinsenItiran.get());
        QCOMPARE(dm.DsrKamokuItiran->dataSet(), dm.IBTableKamokuItiran.get());
        QVERIFY(dm.IBTableDiaryDATE->required());
        QCOMPARE(dm.IBStringField4->size(), 120);
        QCOMPARE(dm.WideStringField1->size(), 20);
        // An empty book opens without arriving on a day: the shared dates stay today.
        QCOMPARE(data::DiaryDate, kToday);
        QCOMPARE(data::KinsenItiranDate, kToday);
    }

    void diaryFollowsAndSharesItsDay()
    {
        const QString folder = m_home->tableDir();
        createBook(folder);
        execute(folder, {"INSERT INTO JPDIARY (\"DATE\") VALUES ('2023-12-10')",
                         "INSERT INTO JPDIARY (\"DATE\") VALUES ('2023-12-11')",
                         "INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU) VALUES ('2023-12-10', 'A', 'x')",
                         "INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU) VALUES ('2023-12-11', 'A', 'y')",
                         "INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU) VALUES ('2023-12-11', 'A', 'z')"});
        ScriptedDialogs dialogs;
        TDtmDabrena dm({});
        // Opening arrives on the earliest day.
        QCOMPARE(data::DiaryDate, QDate(2023, 12, 10));
        // The date field shows the year, month and day with the weekday in parentheses, e.g.
        // 2023-12-10 shows as 2023年12月10日 (日).
        QCOMPARE(dm.IBTableDiaryDATE->displayText(), QStringLiteral("2023年12月10日 (日)"));
        // The cash table shows only the current diary day's lines: one on the 10th and, after
        // moving on, two on the 11th, while the cash list holds all three.
        QCOMPARE(dm.IBTableKinsen->recordCount(), 1);
        dm.openCashList();
        QCOMPARE(dm.IBTableKinsenItiran->recordCount(), 3);

        QSignalSpy scrolled(&dm, &TDtmDabrena::diaryScrolled);
        // Moving to the next day must emit diaryScrolled exactly once with the new day and update
        // the shared DiaryDate.
        dm.IBTableDiary->next();
        QCOMPARE(scrolled.size(), 1);
        QCOMPARE(scrolled.first().first().toDate(), QDate(2023, 12, 11));
        QCOMPARE(data::DiaryDate, QDate(2023, 12, 11));
        QCOMPARE(dm.IBTableKinsen->recordCount(), 2);
        QCOMPARE(dm.DateField1->asDate(), QDate(2023, 12, 11));
    }

    void refreshNeverLosesAPendingDiaryEdit()
    {
        ScriptedDialogs dialogs;
        auto module = openBook({"INSERT INTO JPDIARY (\"DATE\") VALUES ('2023-12-10')"});
        TDtmDabrena& dm = *module;
        // A changed WEATHER is left unposted, so refresh has to post it before rereading, leaving
        // the table in Browse.
        dm.IBTableDiary->edit();
        dm.IBTableDiaryWEATHER->setAsString(QStringLiteral("雨"));
        dm.IBTableDiary->refresh();
        QCOMPARE(dm.IBTableDiary->state(), db::DataSetState::Browse);
        // Destroying the module closes the book, so a separate Database object reads back what was
        // stored on disk.
        module.reset();

        db::Database database;
        database.open(paramsFor(data::TableDir));
        db::Table diary(database, QStringLiteral("JPDIARY"));
        db::Field* weather = diary.addField(db::FieldType::String, QStringLiteral("W"), QStringLiteral("WEATHER"), 160);
        diary.open();
        QCOMPARE(weather->asString(), QStringLiteral("雨"));
    }

    void subjectsAreLookedUp()
    {
        ScriptedDialogs dialogs;
        // The subject inserted has 25 characters. The lookup field gives the first 20, and code
        // 999 has no subject row at all.
        auto module = openBook({"INSERT INTO JPDIARY (\"DATE\") VALUES ('2023-12-10')",
                                "INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('100', 'あいうえおかきくけこさしすせそたちつてとなにぬねの')",
                                "INSERT INTO KINSEN (\"DATE\", CODE) VALUES ('2023-12-10', '100')",
                                "INSERT INTO KINSEN (\"DATE\", CODE) VALUES ('2023-12-10', '999')"});
        TDtmDabrena& dm = *module;
        dm.openCashList();
        for (db::Table* t : {dm.IBTableKinsen.get(), dm.IBTableKinsenItiran.get()}) {
            db::Field* subject = t->fieldByName(QStringLiteral("KAMOKU"));
            QVERIFY(t->locate(QStringLiteral("CODE"), QStringLiteral("100")));
            QCOMPARE(subject->asString(), QStringLiteral("あいうえおかきくけこさしすせそたちつてと"));
            QVERIFY(t->locate(QStringLiteral("CODE"), QStringLiteral("999")));
            // A missing subject reads as null, and as an empty string when taken as text.
            QVERIFY(subject->isNull());
            QCOMPARE(subject->asString(), QString());
        }
    }

    void cashObjectsSeeEachOtherOnlyAfterRefresh()
    {
        ScriptedDialogs dialogs;
        auto module = openBook({"INSERT INTO JPDIARY (\"DATE\") VALUES ('2023-12-10')"});
        TDtmDabrena& dm = *module;
        dm.openCashList();
        // No date is set on the new line; after posting it carries the current diary day,
        // 2023-12-10.
        dm.IBTableKinsen->append();
        dm.IBStringField3->setAsString(QStringLiteral("100"));
        dm.FloatField1->setAsFloat(500);
        dm.IBTableKinsen->post();
        QCOMPARE(dm.DateField1->asDate(), QDate(2023, 12, 10));
        // The cash list does not see the new line until refresh, and the day's cash table likewise
        // misses the list's post until it is refreshed.
        QCOMPARE(dm.IBTableKinsenItiran->recordCount(), 0);
        dm.IBTableKinsenItiran->refresh();
        QCOMPARE(dm.IBTableKinsenItiran->recordCount(), 1);

        dm.IBTableKinsenItiran->append();
        dm.IBTableKinsenItiranDATE->setAsDate(QDate(2023, 12, 10));
        dm.IBTableKinsenItiranCODE->setAsString(QStringLiteral("200"));
        dm.IBTableKinsenItiran->post();
        QCOMPARE(dm.IBTableKinsen->recordCount(), 1);
        dm.IBTableKinsen->refresh();
        QCOMPARE(dm.IBTableKinsen->recordCount(), 2);
    }

    void passwordIsASetting_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // Without an environment value or a stored setting, the built-in default password is used;
        // the stored setting comes next, and ISC_PASSWORD beats both.
        QTest::newRow("default") << "" << "" << "pondlight";
        QTest::newRow("setting") << "" << "s3cret" << "s3cret";
        QTest::newRow("environment wins") << "fromenv" << "s3cret" << "fromenv";
    }

    void passwordIsASetting()
    {
        QFETCH(QString, environment);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        if (!environment.isEmpty()) qputenv("ISC_PASSWORD", environment.toUtf8());
        if (!stored.isEmpty()) {
            settings::Registry registry;
            QVERIFY(registry.openKey(data::DatabaseLogin::kSettingsKey, true));
            registry.writeString(data::DatabaseLogin::kPasswordValue, stored);
        }
        QCOMPARE(data::DatabaseLogin::password(), expected);
        QCOMPARE(data::DatabaseLogin::userName(), QStringLiteral("SYSDBA"));
        // The environment value is removed at the end so the later rows start without it.
        qunsetenv("ISC_PASSWORD");
    }

private:
    // Creates a book in the default folder, runs the statements on it and starts the module with
    // an empty argument, so the default folder is used and no messages callback is given.
    std::unique_ptr<TDtmDabrena> openBook(const QStringList& statements)
    {
        const QString folder = m_home->tableDir();
        createBook(folder);
        if (!statements.isEmpty()) execute(folder, statements);
        return std::make_unique<TDtmDabrena>(QString());
    }

    // Replaced by init and released by cleanup for each test, so every test starts from an empty
    // home.
    std::unique_ptr<TempHome> m_home;
};

QTEST_MAIN(TestDtmDabrena)
#include "tst_dtm_dabrena.moc"
