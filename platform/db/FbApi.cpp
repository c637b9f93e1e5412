#include "platform/db/FbApi.h"

#include "platform/db/DbError.h"

#include <QString>

namespace db::fb {

Firebird::IMaster* master()
{
    static Firebird::IMaster* const m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    return master()->getUtilInterface();
}

Status::Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}

Status::~Status()
{
    m_status->dispose();
}

void rethrow(const Firebird::FbException& e)
{
    char text[2048];
    const unsigned n = util()->formatStatus(text, sizeof text, e.getStatus());
    const QString message = QString::fromUtf8(text, static_cast<int>(n)).trimmed();

    // Every engine code of the vector, and the system's error number when the
    // engine passes one on.
    long first = 0;
    bool duplicate = false, conflict = false, login = false, io = false;
    int osError = 0;
    const intptr_t* v = e.getStatus()->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t type = *v++;
        if (type == isc_arg_cstring) {
            v += 2;
            continue;
        }
        const intptr_t value = *v++;
        if (type == isc_arg_unix) osError = static_cast<int>(value);
        if (type != isc_arg_gds) continue;
        if (first == 0) first = static_cast<long>(value);
        duplicate |= value == isc_unique_key_violation || value == isc_no_dup;
        conflict |= value == isc_update_conflict;
        login |= value == isc_login;
        io |= value == isc_io_error;
    }
    using Kind = DbError::Kind;
    if (io && osError != 0) throw DbError(DbError::storageMessage(osError, message), first, Kind::StorageRefused);
    const Kind kind = duplicate ? Kind::DuplicateKey
                      : conflict ? Kind::UpdateConflict
                      : login    ? Kind::LoginRefused
                                 : Kind::Other;
    throw DbError(message, first, kind);
}

}  // namespace db::fb
