#include "platform/db/EngineGuard.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

namespace db {

EngineGuard::~EngineGuard()
{
    try {
        Database::shutdownEngine();
    } catch (const DbError&) {
        // The program ends either way; nothing is left to tell.
    }
}

}  // namespace db
