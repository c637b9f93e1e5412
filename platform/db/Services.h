#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <functional>

namespace db {

// The engine's own maintenance through its service manager.
class Services {
public:
    struct Validation {
        QString report;        // what the engine found, in its own words; empty when nothing
        bool damaged = false;  // errors in a table or an index, or no validation possible
    };

    // Each line the service reports as it works.
    using Progress = std::function<void(const QString& line)>;

    // The engine's validation of every table's pages, records, blobs and
    // indexes (the service's validate action), on a database no connection
    // holds open. Pages a killed process had taken and not yet used are not
    // its business and not damage.
    static Validation validate(const ConnectionParams& params);

    // The engine's backup of the database into `backupFile` (a file of the
    // machine the engine runs on), from one consistent snapshot: connections
    // may go on working meanwhile. Throws a DbError when it fails; the file
    // may then be incomplete.
    static void backup(const ConnectionParams& params, const QString& backupFile, const Progress& progress = {});

    // Makes the database `target.database` from `backupFile`. An existing
    // file is an error unless `replace`. Throws a DbError when it fails.
    static void restore(const QString& backupFile, const ConnectionParams& target, bool replace,
                        const Progress& progress = {});
};

}  // namespace db
