#include "app/Startup.h"
#include "platform/widgets/AppInfo.h"
#include "data/DtmDabrena.h"
#include "data/Schema.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using testsupport::ScriptedDialogs;
using testsupport::TempHome;

namespace {

// Records, with each message, which windows were on screen when it showed.
class WatchingDialogs : public ScriptedDialogs {
public:
    QMessageBox::StandardButton message(QWidget* parent, const widgets::MessageRequest& request) override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) visibleAtMessage << w->objectName();
        }
        return ScriptedDialogs::message(parent, request);
    }
    QStringList visibleAtMessage;
};

QStringList visibleWindows()
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) names << w->objectName();
    }
    return names;
}

// Runs `step` once the main window is on screen, from the event loop.
void whenMainWindowShown(std::function<void()> step)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (!visibleWindows().contains(QStringLiteral("FormDabrena"))) return;
        timer->deleteLater();
        timer->stop();
        step();
    });
    timer->start(10);
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup() { m_home.reset(); }

    void missingDatabaseEndsAfterTheMessage()
    {
        WatchingDialogs dialogs;
        const int status = app::Startup::run({QStringLiteral("DabrenaFB")});
        QCOMPARE(status, 1);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("データベースをオープンできませんでした。\r\n終了します。")});
        QCOMPARE(dialogs.shown().first().kind, widgets::MessageKind::Warning);
        // The splash was up while the database opened; no window is left.
        QCOMPARE(dialogs.visibleAtMessage, QStringList{QStringLiteral("FormSplash")});
        QCOMPARE(visibleWindows(), QStringList());
        const QDir table(tableDir());
        QVERIFY(table.exists());
        QCOMPARE(table.entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        QVERIFY(!QDir(m_home->filePath(QStringLiteral("Documents/DabrenaFB/INI"))).exists());
        QVERIFY(!data::DtmDabrena);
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
            std::raise(SIGTERM);
        });
        const int status = app::Startup::run({QStringLiteral("DabrenaFB")});
        QCOMPARE(status, 0);
        QCOMPARE(seen, QStringList{QStringLiteral("FormDabrena")});
        QCOMPARE(dialogs.texts(), QStringList());
        QVERIFY(!data::DtmDabrena);

        db::Database database;
        database.open(params(tableDir()));
        db::Table diary(database, QStringLiteral("JPDIARY"));
        db::Field* weather = diary.addField(db::FieldType::String, QStringLiteral("W"), QStringLiteral("WEATHER"), 160);
        diary.open();
        QCOMPARE(diary.recordCount(), 1);
        QCOMPARE(weather->asString(), QStringLiteral("晴れ"));
    }

    void folderArgumentIsUsedAndHelpSitsBesideTheProgram()
    {
        QTemporaryDir other;
        const QString folder = other.filePath(QStringLiteral("book"));
        createDatabase(folder);
        ScriptedDialogs dialogs;
        const QString cwd = QDir::currentPath();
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
        QCOMPARE(databaseName, folder + QStringLiteral("/DABRENA.FDB"));
        QVERIFY(QFileInfo(tableDir()).isDir());
        QVERIFY(QDir(tableDir()).isEmpty());
        QCOMPARE(widgets::AppInfo::helpFile(), QCoreApplication::applicationDirPath() + QStringLiteral("/DabrenaFB.chm"));
        QCOMPARE(widgets::AppInfo::title(), QStringLiteral("だぶれなFB"));
    }

    void aLaterTableFailingShowsTheEnginesTextAndEnds()
    {
        QVERIFY(QDir().mkpath(tableDir()));
        {
            db::Database database;
            database.create(params(tableDir()), data::Schema::kPageSize, QStringLiteral("UTF8"));
            database.execute(QStringLiteral("CREATE TABLE JPDIARY (\"DATE\" DATE NOT NULL PRIMARY KEY, "
                                            "WEATHER VARCHAR(160), RECEIVED VARCHAR(320), SENT VARCHAR(320), "
                                            "DIARY BLOB SUB_TYPE TEXT, PICTURE BLOB)"));
        }
        ScriptedDialogs dialogs;
        QCOMPARE(app::Startup::run({QStringLiteral("DabrenaFB")}), 1);
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().first().caption, QStringLiteral("だぶれなFB"));
        QCOMPARE(dialogs.shown().first().kind, widgets::MessageKind::Error);
        QVERIFY(dialogs.shown().first().text.contains(QStringLiteral("KAMOKU")));
        QCOMPARE(visibleWindows(), QStringList());
    }

private:
    QString tableDir() const { return m_home->tableDir(); }
    static db::ConnectionParams params(const QString& folder) { return TempHome::bookParams(folder); }
    static void createDatabase(const QString& folder) { TempHome::createBook(folder); }

    std::unique_ptr<TempHome> m_home;
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
