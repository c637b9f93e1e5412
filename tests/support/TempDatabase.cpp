#include "tests/support/TempDatabase.h"

#include "data/Schema.h"
#include "platform/db/DbError.h"

#include <QDir>

namespace testsupport {

void shutdownEngineAtExit()
{
    // Made at the first call: its end comes before the leak checker's, which
    // was set up when the program started.
    static const struct EngineStop {
        ~EngineStop()
        {
            try {
                db::Database::shutdownEngine();
            } catch (const db::DbError&) {
                // Nothing more to stop at the program's end.
            }
        }
    } stop;
}

TempDatabase::TempDatabase()
{
    shutdownEngineAtExit();
    data::Schema::createDatabaseFile(params());
}

QString TempDatabase::path() const
{
    return QDir(m_dir.path()).filePath(data::Schema::kDatabaseFileName);
}

db::ConnectionParams TempDatabase::params() const
{
    db::ConnectionParams p;
    p.database = path();
    p.user = QStringLiteral("SYSDBA");
    return p;
}

std::unique_ptr<db::Database> TempDatabase::connect() const
{
    auto database = std::make_unique<db::Database>();
    database->open(params());
    return database;
}

}  // namespace testsupport
