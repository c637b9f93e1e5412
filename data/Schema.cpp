#include "data/Schema.h"

#include "platform/db/DbError.h"
#include "platform/settings/PrivatePaths.h"

#include <QFileInfo>

namespace data {

void Schema::createTables(db::Database& database)
{
    static const char* const statements[] = {
        R"(CREATE TABLE JPDIARY (
             "DATE" DATE NOT NULL,
             WEATHER VARCHAR(160),
             RECEIVED VARCHAR(320),
             SENT VARCHAR(320),
             DIARY BLOB SUB_TYPE TEXT,
             PICTURE BLOB SUB_TYPE BINARY,
             CONSTRAINT PK_JPDIARY PRIMARY KEY ("DATE") USING INDEX RDB$PRIMARY4))",
        R"(CREATE TABLE KAMOKU (
             CODE CHAR(16) NOT NULL,
             KAMOKU VARCHAR(80) NOT NULL))",
        R"(CREATE UNIQUE INDEX PK_KAMOKU ON KAMOKU (CODE))",
        R"(CREATE TABLE KINSEN (
             "DATE" DATE NOT NULL,
             CODE CHAR(16) NOT NULL,
             TEKIYOU VARCHAR(120),
             NYUUKIN DOUBLE PRECISION,
             SHUKKIN DOUBLE PRECISION,
             ZANDAKA DOUBLE PRECISION))",
        R"(CREATE INDEX DATE_NDX ON KINSEN ("DATE"))",
    };
    for (const char* sql : statements) {
        database.execute(QString::fromUtf8(sql));
        // Each definition must be committed before a later one can refer to it.
        database.transaction().commit();
    }
}

void Schema::createDatabaseFile(const db::ConnectionParams& params)
{
    if (QFileInfo::exists(params.database))
        throw db::DbError(QStringLiteral("%1 は既にあります。上書きはしません。").arg(params.database));
    db::Database database;
    database.create(params, kPageSize, QStringLiteral("UTF8"));
    try {
        createTables(database);
        database.close();
        // The engine makes the file readable by its group too; a diary is its owner's alone.
        if (!database.sharedServer()) settings::PrivatePaths::restrictFile(params.database);
    } catch (const db::DbError&) {
        // A file without its tables is of no use to anyone: take it away again.
        database.drop();
        throw;
    }
}

}  // namespace data
