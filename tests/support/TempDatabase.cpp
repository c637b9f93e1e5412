#include "tests/support/TempDatabase.h"

#include "data/Schema.h"

#include <QDir>

namespace testsupport {

TempDatabase::TempDatabase()
{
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
