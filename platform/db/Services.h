#pragma once

#include "platform/db/Database.h"

#include <QString>

namespace db {

// The engine's own maintenance through its service manager, on a database no
// connection holds open.
class Services {
public:
    struct Validation {
        QString report;        // what the engine found, in its own words; empty when nothing
        bool damaged = false;  // errors in a table or an index, or no validation possible
    };

    // The engine's validation of every table's pages, records, blobs and
    // indexes (the service's validate action). Pages a killed process had
    // taken and not yet used are not its business and not damage.
    static Validation validate(const ConnectionParams& params);
};

}  // namespace db
