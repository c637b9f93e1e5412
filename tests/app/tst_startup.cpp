/*
 * Drives the program's start-up both in-process, through app::Startup::run with a temporary home
 * per test, and as a child process started from DABRENA_EXE. Tests check the exit status, the
 * messages recorded by ScriptedDialogs, the windows left on screen and the files left in the book
 * and backup folders. A test that needs the running program registers a callback with
 * whenMainWindowShown before run, and the callback ends the run by closing the main window or
 * raising SIGTERM. After a run, the book is opened again directly with the db classes to check
 * what was stored. init makes a fresh TempHome and cleanup destroys it, so no test sees another's
 * files.
 */
#include "app/InstanceChannel.h"
#include "app/SignalCloser.h"
#include "app/Startup.h"
#include "components/ReturnCompo/DBReturnEdit.h"
#include "data/BookBackup.h"
#include "data/BookHold.h"
#include "platform/widgets/AppInfo.h"
#include "data/DtmDabrena.h"
#include "data/Schema.h"
#include "platform/db/Statement.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StartupSteps.h"
#include "tests/support/TempHome.h"
#include "tests/support/Typing.h"
#include "ui/main/FormDabrena.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QDir>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::ScriptedDialogs;
using testsupport::TempHome;
using testsupport::visibleWindows;
using testsupport::whenMainWindowShown;

namespace {

// Records, with each message, which windows were on screen when it showed.
class WatchingDialogs : public ScriptedDialogs {
public:
    // Takes the snapshot before forwarding, while the message is being asked for, then answers as
    // the scripted base does.
    QMessageBox::StandardButton message(QWidget* parent, const widgets::MessageRequest& request) override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) visibleAtMessage << w->objectName();
        }
        return ScriptedDialogs::message(parent, request);
    }
    QStringList visibleAtMessage;
};

// Returns the first top-level widget with that name, visible or not, or null when there is none.
QWidget* findWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return w;
    return nullptr;
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a fresh temporary home; tests that need a book create it themselves.
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup() { m_home.reset(); }

    void missingDatabaseEndsAfterTheMessage()
    {
        // No book exists in this home, so opening the database fails.
        WatchingDialogs dialogs;
        const int status = app::Startup::run({QStringLiteral("DabrenaFB")});
        // Status 1 is the failure exit.
        QCOMPARE(status, 1);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("データベースをオープンできませんでした。\r\n終了します。")});
        QCOMPARE(dialogs.shown().first().kind, widgets::MessageKind::Warning);
        // The splash was up while the database opened; no window is left.
        QCOMPARE(dialogs.visibleAtMessage, QStringList{QStringLiteral("FormSplash")});
        QCOMPARE(visibleWindows(), QStringList());
        const QDir table(tableDir());
        QVERIFY(table.exists());
        // The table folder is made during start-up, but nothing is written into it.
        QCOMPARE(table.entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        // No settings folder is created when start-up fails.
        QVERIFY(!QDir(m_home->filePath(QStringLiteral("Documents/DabrenaFB/INI"))).exists());
        // The data module is gone once run returns.
        QVERIFY(!data::DtmDabrena);
    }

    void aSecondStartOnTheSameBookBringsTheRunningWindowForward()
    {
        createDatabase(tableDir());
        // -2 stays if the callback never ran, and -1 marks a second program that crashed or was
        // killed.
        int second = -2;
        bool minimizedAfter = true;
        whenMainWindowShown([&] {
            QWidget* window = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("FormDabrena")) window = w;
            // The window is minimised first, so being brought forward shows up as a change of
            // state.
            window->showMinimized();
            // The same program again, on the same book (HOME is this test's).
            QProcess again;
            again.start(QStringLiteral(DABRENA_EXE), {});
            QElapsedTimer waited;
            // Polls in 20 ms steps and handles this process's events in between, because the first
            // program must answer the second over its channel while the second waits. Waiting
            // stops after 30 s.
            waited.start();
            while (!again.waitForFinished(20) && waited.elapsed() < 30000) QCoreApplication::processEvents();
            // A second program that is still running is killed, so the test cannot hang.
            if (again.state() != QProcess::NotRunning) again.kill();
            again.waitForFinished();
            second = again.exitStatus() == QProcess::NormalExit ? again.exitCode() : -1;
            // One more pass of events, so the request to show is handled before the window's state
            // is read.
            QCoreApplication::processEvents();
            minimizedAfter = window->isMinimized();
            window->close();
        });
        QCOMPARE(app::Startup::run({QStringLiteral("DabrenaFB")}), 0);
        QCOMPARE(second, 0);
        // The running window is no longer minimised.
        QVERIFY(!minimizedAfter);
    }

    void sigtermClosesTheWindowAndKeepsThePendingDay()
    {
        createDatabase(tableDir());
        ScriptedDialogs dialogs;
        QStringList seen;
        whenMainWindowShown([&] {
            seen = visibleWindows();
            // The window opened on today's record, made for it at start-up.
            db::Table& diary = *data::DtmDabrena->IBTableDiary;
            diary.edit();
            data::DtmDabrena->IBTableDiaryWEATHER->setAsString(QStringLiteral("晴れ"));
            // SIGTERM is raised while the record is still in edit, from inside the event loop.
            std::raise(SIGTERM);
        });
        const int status = app::Startup::run({QStringLiteral("DabrenaFB")});
        // The signal ends the run as a normal close: status 0 and no message.
        QCOMPARE(status, 0);
        QCOMPARE(seen, QStringList{QStringLiteral("FormDabrena")});
        QCOMPARE(dialogs.texts(), QStringList());
        QVERIFY(!data::DtmDabrena);

        // The book is opened again after the program has let go of it, reading only the WEATHER
        // field.
        db::Database database;
        database.open(params(tableDir()));
        db::Table diary(database, QStringLiteral("JPDIARY"));
        db::Field* weather = diary.addField(db::FieldType::String, QStringLiteral("W"), QStringLiteral("WEATHER"), 160);
        diary.open();
        // Still one record, now holding the weather set before the signal.
        QCOMPARE(diary.recordCount(), 1);
        QCOMPARE(weather->asString(), QStringLiteral("晴れ"));
    }

    void aSignalDuringAStartUpMessageEndsTheStartUp()
    {
        // The default folder cannot be made (a file stands in its way), the
        // folder given holds a book: a warning waits for an answer, then the
        // window would open.
        const QString blocked = m_home->filePath(QStringLiteral("Documents/DabrenaFB"));
        // A plain file stands where the default folder must go, so making that folder fails.
        QVERIFY(QDir().mkpath(QFileInfo(blocked).absolutePath()));
        QFile blocker(blocked);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString folder = m_home->filePath(QStringLiteral("book"));
        // The book lives in the folder passed as an argument.
        createDatabase(folder);
        // No scripted answers: the message is the real one, and nobody answers it.
        QString asked;
        bool windowShown = false;
        QTimer logout;
        // Every 20 ms the timer notes whether the main window has ever been visible. At the first
        // modal message box it records the text and raises SIGTERM; once asked is set, no second
        // signal is raised.
        QObject::connect(&logout, &QTimer::timeout, [&] {
            windowShown = windowShown || visibleWindows().contains(QStringLiteral("FormDabrena"));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !asked.isEmpty()) return;
            asked = box->text();
            std::raise(SIGTERM);
        });
        logout.start(20);
        QElapsedTimer clock;
        clock.start();
        // The run must end with status 0 well inside 20 s, which shows the signal ended the
        // waiting message instead of leaving it up.
        QCOMPARE(app::Startup::run({QStringLiteral("DabrenaFB"), folder}), 0);
        QVERIFY(clock.elapsed() < 20000);
        QCOMPARE(asked, QStringLiteral("ディレクトリーを作成できませんでした。"));
        // The main window never opened.
        QVERIFY(!windowShown);
        QVERIFY(!data::DtmDabrena);
    }

    void aStartDuringTheBackupAtCloseWaitsForIt()
    {
        createDatabase(tableDir());
        // The previous run, closing, writes today's copy.
        const QString backups = m_home->filePath(QStringLiteral("Documents/DabrenaFB/Backup"));
        QVERIFY(QDir().mkpath(backups));
        // partPath names the unfinished copy. A 4096-byte file stands for a copy that is half
        // written.
        const QString part = data::BookBackup::partPath(backups, QDate(2026, 12, 13));
        {
            QFile file(part);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'b'));
        }
        // Holding the part file plays the role of the previous run still writing its copy, so
        // start-up must notice this and wait.
        auto closing = std::make_unique<data::BookHold>(part);
        QVERIFY(closing->held());
        ScriptedDialogs dialogs;
        QString waited;
        QTimer watch;
        // When the wait window is visible, its label is recorded, the hold is released and the
        // part file is renamed to the final copy name, which ends the wait. Resetting closing
        // makes this happen only once.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* wait = qobject_cast<QProgressDialog*>(findWindow(QStringLiteral("FormBackupWait")));
            if (wait && wait->isVisible() && closing) {
                waited = wait->labelText();
                // The copy is done: renamed into place, the book let go.
                closing.reset();
                QFile::rename(part, QDir(backups).filePath(data::BookBackup::fileName(QDate(2026, 12, 13))));
            }
        });
        watch.start(20);
        whenMainWindowShown([] { findWindow(QStringLiteral("FormDabrena"))->close(); });
        QCOMPARE(app::Startup::run({QStringLiteral("DabrenaFB")}), 0);
        QCOMPARE(waited, QStringLiteral("前回の終了時のバックアップを作成しています。\n終わりしだい起動します。"));
        QCOMPARE(dialogs.texts(), QStringList());
    }

    void theFirstCloseOfADayLeavesACopyOfTheBook()
    {
        createDatabase(tableDir());
        ScriptedDialogs dialogs;
        // Called before each run, so the main window of that run closes as soon as it is shown.
        const auto closeWhenShown = [] {
            whenMainWindowShown([] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("FormDabrena")) w->close();
            });
        };
        closeWhenShown();
        QCOMPARE(app::Startup::run({QStringLiteral("DabrenaFB")}), 0);
        const QString copy = m_home->filePath(QStringLiteral("Documents/DabrenaFB/Backup/DABRENA-2026-12-13.fbk"));
        // The first close of the day wrote a non-empty copy in the home's backup folder.
        QVERIFY(QFileInfo(copy).size() > 0);
        QCOMPARE(dialogs.texts(), QStringList());
        // Set an hour back, so that a copy written again shows on a file
        // system of any time resolution.
        const QDateTime made = QFileInfo(copy).lastModified().addSecs(-3600);
        {
            QFile file(copy);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The file is opened read-write because setting the file time needs an open file.
            QVERIFY(file.setFileTime(made, QFileDevice::FileModificationTime));
        }

        // A later close the same day leaves the day's copy as it is.
        closeWhenShown();
        QCOMPARE(app::Startup::run({QStringLiteral("DabrenaFB")}), 0);
        // The time is unchanged, so the second close did not write the copy again.
        QCOMPARE(QFileInfo(copy).lastModified(), made);
        QCOMPARE(dialogs.texts(), QStringList());
    }

    void aCloseAfterChangesMadeSinceTheLastCopyCopiesAgain()
    {
        createDatabase(tableDir());
        ScriptedDialogs dialogs;
        // The menu's backup first, then a weather typed: the close is the
        // only chance left today to copy it.
        whenMainWindowShown([&] {
            auto* form = qobject_cast<ui::TFormDabrena*>(findWindow(QStringLiteral("FormDabrena")));
            QVERIFY(form);
            // The menu's backup writes today's copy and shows one message.
            form->NBackup->trigger();
            // QTRY keeps processing events until the backup's message has been recorded.
            QTRY_COMPARE(dialogs.texts().size(), 1);
            QVERIFY(dialogs.texts().first().startsWith(QStringLiteral("バックアップしました。")));
            form->DBRetEditOtenki->setFocus();
            // The weather is typed after that copy, so it is a change the copy does not yet hold.
            testsupport::typeText(form->DBRetEditOtenki, QStringLiteral("晴れ"));
            form->close();
        });
        QCOMPARE(app::Startup::run({QStringLiteral("DabrenaFB")}), 0);
        // Only the backup's message was shown; the close made its copy without asking.
        QCOMPARE(dialogs.texts().size(), 1);
        const QString copy = m_home->filePath(QStringLiteral("Documents/DabrenaFB/Backup/DABRENA-2026-12-13.fbk"));
        const QString restored = m_home->filePath(QStringLiteral("restored"));
        // The day's copy is restored into a separate folder and queried there. One row with the
        // typed weather shows that the close wrote the copy again.
        data::BookBackup::restore(copy, restored, false);
        db::Database database;
        database.open(TempHome::bookParams(restored));
        db::Statement s(database, QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE WEATHER = '晴れ'"));
        QCOMPARE(std::get<double>(s.execute().at(0)), 1.0);
    }

    void sigtermStoresTheCashListAndDropsWhatCannotBeStored()
    {
        createDatabase(tableDir());
        ScriptedDialogs dialogs;
        whenMainWindowShown([&] {
            data::TDtmDabrena& dm = *data::DtmDabrena;
            // A new diary row without its day, a day's line that cannot be
            // stored, and a line typed into the cash list, once it is shown.
            auto* form = qobject_cast<ui::TFormDabrena*>(findWindow(QStringLiteral("FormDabrena")));
            QTabBar* tabs = form->cxPageControl1->tabBar();
            // Clicking the cash list tab and then back to the diary shows the list once, so it is
            // open for the appends below.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(form->cxPageControl1->indexOf(form->cxTabSheetKinsenItiran)).center());
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(form->cxPageControl1->indexOf(form->cxTabSheetNikki)).center());
            // These appends are all still pending when SIGTERM is raised.
            dm.IBTableDiary->append();
            dm.IBTableKinsen->append();
            dm.IBStringField4->setAsString(QStringLiteral("コードなし"));
            dm.IBTableKinsenItiran->append();
            dm.IBTableKinsenItiranDATE->setAsDate(QDate::currentDate());
            dm.IBTableKinsenItiranCODE->setAsString(QStringLiteral("100"));
            dm.IBTableKinsenItiranTEKIYOU->setAsString(QStringLiteral("パン"));
            std::raise(SIGTERM);
        });
        QCOMPARE(app::Startup::run({QStringLiteral("DabrenaFB")}), 0);
        QCOMPARE(dialogs.texts(), QStringList());
        QVERIFY(!data::DtmDabrena);

        db::Database database;
        database.open(params(tableDir()));
        const auto count = [&](const QString& sql) {
            int n = -1;
            // count returns -1 when the query yields no row; the first value of a row arrives as a
            // double.
            db::Statement(database, sql).select({}, [&](const db::Row& row) { n = static_cast<int>(std::get<double>(row.front())); });
            return n;
        };
        // Only the record made at start-up remains; the new row without a day is dropped.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE TEKIYOU = 'パン'")), 1);
        // KINSEN holds the line typed into the cash list and nothing else.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KINSEN")), 1);
    }

    void sigtermStoresACashLineWithoutCodeAsACancelDoes()
    {
        createDatabase(tableDir());
        ScriptedDialogs dialogs;
        whenMainWindowShown([&] {
            data::TDtmDabrena& dm = *data::DtmDabrena;
            // An appended cash line with a text and 480 but no code is still pending when the
            // signal comes.
            dm.IBTableKinsen->append();
            dm.IBStringField4->setAsString(QStringLiteral("コードなし"));
            dm.FloatField2->setAsFloat(480);
            std::raise(SIGTERM);
        });
        QCOMPARE(app::Startup::run({QStringLiteral("DabrenaFB")}), 0);
        QCOMPARE(dialogs.texts(), QStringList());
        db::Database database;
        database.open(params(tableDir()));
        // The stored row must have '----' as its code, the typed text, 480 in SHUKKIN and the
        // expected DATE.
        db::Statement s(database, QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '----' AND TEKIYOU = 'コードなし' "
                                                 "AND SHUKKIN = 480 AND \"DATE\" = '2026-12-13'"));
        QCOMPARE(std::get<double>(s.execute().at(0)), 1.0);
    }

    void versionAndHelpAnswerWithoutAWindow_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("begins");
        // Each row gives the argument and the text standard output must start with.
        QTest::newRow("version") << "--version" << "DabrenaFB (だぶれなFB) 1.0.2\n";
        QTest::newRow("help") << "--help" << "使い方: DabrenaFB [フォルダ]\n";
    }

    void versionAndHelpAnswerWithoutAWindow()
    {
        QFETCH(QString, argument);
        QFETCH(QString, begins);
        // No display of any kind: a window could not open.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(DABRENA_EXE), {argument});
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // On failure, the message shows standard error.
        QVERIFY2(QString::fromUtf8(program.readAllStandardOutput()).startsWith(begins),
                 qPrintable(QString::fromUtf8(program.readAllStandardError())));
        // Nothing was made on the way.
        QVERIFY(!QDir(tableDir()).exists());
    }

    void anUnknownOptionIsAUsageError_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("told");
        QTest::newRow("mistyped --version") << QStringList{QStringLiteral("--verison")}
                                            << QStringLiteral("DabrenaFB: --verison というオプションはありません。\n");
        QTest::newRow("an option of neither") << QStringList{QStringLiteral("-x")}
                                              << QStringLiteral("DabrenaFB: -x というオプションはありません。\n");
        // A second folder argument is refused in the same way as an unknown option.
        QTest::newRow("two folders") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                     << QStringLiteral("DabrenaFB: フォルダはひとつだけ指定できます。\n");
    }

    void anUnknownOptionIsAUsageError()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, told);
        // The program runs in an empty temporary folder, so any folder made relative to the
        // working directory would show up.
        QTemporaryDir here;
        QProcess program;
        program.setWorkingDirectory(here.path());
        program.start(QStringLiteral(DABRENA_EXE), arguments);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // Exit status 2 marks a usage error.
        QCOMPARE(program.exitCode(), 2);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        // The error text names the problem, then points to --help.
        QVERIFY2(err.endsWith(told + QStringLiteral("使い方は DabrenaFB --help で表示されます。\n")), qPrintable(err));
        // No folder was made, neither where it runs nor under the home.
        QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!QDir(tableDir()).exists());
    }

    void theChannelBetweenStartsIsThisUsersAlone()
    {
        // Giving a folder to another user needs root, so the test is skipped otherwise.
        if (::geteuid() != 0) QSKIP("only root may give a folder to another user");
        QTemporaryDir place;
        // A runtime folder the toolkit refuses (another user's), and a
        // temporary folder every user shares. Run as root, which may give
        // folders away.
        const QString runtime = place.filePath(QStringLiteral("runtime"));
        const QString shared = place.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(runtime) && QDir().mkpath(shared));
        // The runtime folder is owned by another user, so Qt refuses it, and mode 0700 keeps this
        // user out of it.
        QVERIFY(::chown(QFile::encodeName(runtime).constData(), 65534, 65534) == 0);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        ::chmod(QFile::encodeName(shared).constData(), 01777);
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        qputenv("TMPDIR", shared.toUtf8());
        // The environment is put back when the test ends, and TMPDIR is unset if it was not set
        // before.
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
            if (oldTmp.isEmpty()) qunsetenv("TMPDIR");
            else qputenv("TMPDIR", oldTmp);
        });
        // The toolkit's own fallback in the shared folder, taken by another user as well.
        const QString squatted = shared + QStringLiteral("/runtime-") + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
        QVERIFY(QDir().mkdir(squatted));
        QVERIFY(::chown(QFile::encodeName(squatted).constData(), 65534, 65534) == 0);
        QVERIFY(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).isEmpty());
        const QString book = place.filePath(QStringLiteral("book/DABRENA.FDB"));
        // The folder the channel is expected to use: the shared folder plus dabrena- and this
        // user's numeric id.
        const QString mine = shared + QStringLiteral("/dabrena-") + QString::number(::getuid());

        // Nobody there yet: the folder is made for this user alone, and a
        // second start finds the first.
        {
            app::InstanceChannel first(book);
            // Listening creates the folder, and its group and other permission bits must all be
            // clear.
            first.listen([] {});
            QFileInfo folder(mine);
            QVERIFY(folder.isDir());
            QCOMPARE(folder.permissions() & 0x0077, QFileDevice::Permissions());
            // A second channel on the same book reaches the first one.
            QVERIFY(app::InstanceChannel(book).askRunningToShow());
        }
        QVERIFY(QDir(mine).removeRecursively());

        // Another user came first: made that folder and listens where the
        // sockets once were, in the shared folder itself.
        QVERIFY(QDir().mkdir(mine));
        QVERIFY(::chown(QFile::encodeName(mine).constData(), 65534, 65534) == 0);
        ::chmod(QFile::encodeName(mine).constData(), 0777);
        // Socket names are built from the first 20 hex digits of the SHA-1 of the book path, at
        // both places another user could be listening.
        const QByteArray id = QCryptographicHash::hash(book.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
        QLocalServer other;
        other.setSocketOptions(QLocalServer::WorldAccessOption);
        QVERIFY(other.listen(shared + QStringLiteral("/dabrena-") + QString::fromLatin1(id)));
        QLocalServer inside;
        inside.setSocketOptions(QLocalServer::WorldAccessOption);
        QVERIFY(inside.listen(mine + QStringLiteral("/dabrena-") + QString::fromLatin1(id)));
        // With the folder owned by another user and open to all, the channel does not ask, and it
        // connects to neither socket.
        QVERIFY(!app::InstanceChannel(book).askRunningToShow());
        // A short wait lets any connection arrive before the check.
        QTest::qWait(50);
        QVERIFY(!other.hasPendingConnections());
        QVERIFY(!inside.hasPendingConnections());
    }

    void programsWeStartHearTheirSignals()
    {
        // As main() does before any thread starts.
        app::SignalCloser::blockCloseSignals();
        app::SignalCloser closer([] {});
        QVERIFY(closer.listening());
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("mask"));
        qint64 pid = 0;
        // Not through a shell: shells clear the mask themselves. The help is
        // opened this way, detached.
        QVERIFY(QProcess::startDetached(QStringLiteral("cp"), {QStringLiteral("/proc/self/status"), out}, {}, &pid));
        // Waits, processing events, until cp has written the copy.
        QTRY_VERIFY(QFileInfo(out).size() > 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray line;
        for (const QByteArray& l : f.readAll().split('\n'))
            if (l.startsWith("SigBlk:")) line = l;
        // SigBlk is a hex mask in which signal n is bit n-1. SIGTERM (15) is bit 14 and SIGINT (2)
        // is bit 1, so the test mask is 0x4002, and both bits must be clear in the child.
        const quint64 blocked = line.mid(7).trimmed().toULongLong(nullptr, 16);
        QCOMPARE(blocked & ((1ULL << (SIGTERM - 1)) | (1ULL << (SIGINT - 1))), 0ULL);
    }

    void withoutASignalfdTheSignalsWorkAsBefore()
    {
        app::SignalCloser::blockCloseSignals();
        // No descriptor left for the signalfd.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &saved), 0);
        rlimit none = saved;
        // Opening /dev/null returns the lowest free descriptor; for example, 7 means descriptors 0
        // to 6 are in use.
        const int lowestFree = ::open("/dev/null", O_RDONLY);
        QVERIFY(lowestFree >= 0);
        ::close(lowestFree);
        // A soft limit of 7 then allows only descriptors below 7, all of which are taken, so the
        // closer cannot get one.
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &none), 0);
        bool listening = true;
        {
            app::SignalCloser closer([] {});
            listening = closer.listening();
        }
        // The limit is restored as soon as the closer is gone, before any check that could return
        // early.
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &saved), 0);
        // Without a descriptor the closer does not listen, and SIGTERM and SIGINT are left
        // unblocked, so they act as they normally would.
        QVERIFY(!listening);
        sigset_t now;
        pthread_sigmask(SIG_BLOCK, nullptr, &now);
        QVERIFY(!sigismember(&now, SIGTERM));
        QVERIFY(!sigismember(&now, SIGINT));
    }

    void folderArgumentIsUsedAndHelpSitsBesideTheProgram()
    {
        QTemporaryDir other;
        const QString folder = other.filePath(QStringLiteral("book"));
        createDatabase(folder);
        ScriptedDialogs dialogs;
        const QString cwd = QDir::currentPath();
        // The working directory is moved elsewhere and restored right after run, before any
        // compare can return.
        QDir::setCurrent(other.path());
        QString databaseName;
        whenMainWindowShown([&] {
            databaseName = data::DtmDabrena->databaseName();
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("FormDabrena")) w->close();
            }
        });
        const int status = app::Startup::run({QStringLiteral("DabrenaFB"), folder});
        QDir::setCurrent(cwd);
        QCOMPARE(status, 0);
        // The book was opened from the given folder.
        QCOMPARE(databaseName, folder + QStringLiteral("/DABRENA.FDB"));
        // The default table folder is still made, but left empty.
        QVERIFY(QFileInfo(tableDir()).isDir());
        QVERIFY(QDir(tableDir()).isEmpty());
        // The help file name points beside the executable.
        QCOMPARE(widgets::AppInfo::helpFile(), QCoreApplication::applicationDirPath() + QStringLiteral("/DabrenaFB.chm"));
        QCOMPARE(widgets::AppInfo::title(), QStringLiteral("だぶれなFB"));
    }

    void aLaterTableFailingShowsTheEnginesTextAndEnds()
    {
        QVERIFY(QDir().mkpath(tableDir()));
        {
            db::Database database;
            database.create(params(tableDir()), data::Schema::kPageSize, QStringLiteral("UTF8"));
            // The book holds JPDIARY alone, so KAMOKU, which start-up opens later, is missing.
            database.execute(QStringLiteral("CREATE TABLE JPDIARY (\"DATE\" DATE NOT NULL PRIMARY KEY, "
                                            "WEATHER VARCHAR(160), RECEIVED VARCHAR(320), SENT VARCHAR(320), "
                                            "DIARY BLOB SUB_TYPE TEXT, PICTURE BLOB)"));
        }
        ScriptedDialogs dialogs;
        // Start-up stops with status 1 after a single error message.
        QCOMPARE(app::Startup::run({QStringLiteral("DabrenaFB")}), 1);
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().first().caption, QStringLiteral("だぶれなFB"));
        QCOMPARE(dialogs.shown().first().kind, widgets::MessageKind::Error);
        // The message carries the engine's text, which names the missing table.
        QVERIFY(dialogs.shown().first().text.contains(QStringLiteral("KAMOKU")));
        QCOMPARE(visibleWindows(), QStringList());
    }

private:
    // Books in these tests are created and opened the way TempHome does it, in the table folder of
    // the current home.
    QString tableDir() const { return m_home->tableDir(); }
    static db::ConnectionParams params(const QString& folder) { return TempHome::bookParams(folder); }
    static void createDatabase(const QString& folder) { TempHome::createBook(folder); }

    std::unique_ptr<TempHome> m_home;
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
