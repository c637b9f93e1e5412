#pragma once

#include "platform/db/Database.h"

#include <QString>

namespace data {

// The three tables of a daybook file: JPDIARY (one row a day), KAMOKU (account
// subjects) and KINSEN (cash lines).
class Schema {
public:
    static constexpr int kPageSize = 8192;
    static inline const QString kDatabaseFileName = QStringLiteral("DABRENA.FDB");

    // Creates the tables and indexes in an open, empty database.
    static void createTables(db::Database& database);

    // Creates a new database file with the tables. An existing file is never
    // touched: that is an error.
    static void createDatabaseFile(const db::ConnectionParams& params);
};

}  // namespace data
