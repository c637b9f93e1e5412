/*
 * Gives one test a throwaway home. The constructor saves HOME, then points HOME, the settings
 * store and the clock at the temporary folder and a fixed date. The destructor resets the clock
 * and the store and restores the saved HOME. The static helpers make daybook files in any folder.
 */
#include "tests/support/TempHome.h"
#include "tests/support/TempDatabase.h"

#include "data/Schema.h"
#include "platform/clock/Clock.h"
#include "platform/settings/Registry.h"

#include <QDir>

namespace testsupport {

TempHome::TempHome(const QDate& today) : m_oldHome(qgetenv("HOME"))
{
    // Called before any database is opened here, so the engine is stopped at program exit.
    shutdownEngineAtExit();
    qputenv("HOME", m_dir.path().toUtf8());
    qunsetenv("USERPROFILE");
    qunsetenv("ISC_PASSWORD");
    settings::Registry::setStorePath(m_dir.filePath(QStringLiteral("config/registry.json")));
    platform::Clock::setToday(today);
}

TempHome::~TempHome()
{
    platform::Clock::reset();
    settings::Registry::setStorePath({});
    // m_oldHome was read in the initialiser list, before the constructor body replaced HOME.
    qputenv("HOME", m_oldHome);
}

QString TempHome::tableDir() const
{
    return m_dir.filePath(QStringLiteral("Documents/DabrenaFB/Table"));
}

db::ConnectionParams TempHome::bookParams(const QString& folder)
{
    db::ConnectionParams p;
    p.database = QDir(folder).filePath(data::Schema::kDatabaseFileName);
    p.user = QStringLiteral("SYSDBA");
    return p;
}

void TempHome::createBook(const QString& folder)
{
    QDir().mkpath(folder);
    data::Schema::createDatabaseFile(bookParams(folder));
}

}  // namespace testsupport
