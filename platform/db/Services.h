#pragma once

#include "platform/db/Database.h"

#include <QString>

namespace db {

// The engine's own maintenance through its service manager, on a database no
// connection holds open.
class Services {
public:
    struct Validation {
        QString report;        // the engine's own words; empty when it found nothing
        bool damaged = false;  // errors, not only warnings (an orphan page left by a crash)
    };

    // A full validation of every page and record, as `gfix -v -full` does.
    static Validation validate(const ConnectionParams& params);
};

}  // namespace db
