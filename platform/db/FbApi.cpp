#include "platform/db/FbApi.h"

#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <cerrno>

namespace db::fb {

namespace {

// The embedded engine keeps its lock files in one folder for every user of
// the machine (/tmp/firebird), made by the first user and closed to the
// others; each user's engine gets a folder of that user's alone instead.
void useOwnLockFolder()
{
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) return;
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/DabrenaFB");
    const QString folder = base + QStringLiteral("/firebird");
    if (!QDir().mkpath(folder)) return;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

}  // namespace

Firebird::IMaster* master()
{
    static Firebird::IMaster* const m = [] {
        useOwnLockFolder();
        return Firebird::fb_get_master_interface();
    }();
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
    bool duplicate = false, conflict = false, login = false, io = false, damaged = false, held = false;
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
        held |= value == isc_already_opened;
        damaged |= value == isc_bad_db_format || value == isc_db_corrupt || value == isc_bug_check || value == isc_badpage
                   || value == isc_bad_checksum || value == isc_page_type_err || value == isc_no_crypt_plugin
                   || value == isc_decrypt_error;
    }
    using Kind = DbError::Kind;
    // The engine's own text follows a sentence a user can act on.
    if (held || (io && (osError == EWOULDBLOCK || osError == EAGAIN))) throw DbError(DbError::inUseMessage(message), first, Kind::InUse);
    if (io && osError != 0) throw DbError(DbError::storageMessage(osError, message), first, Kind::StorageRefused);
    if (damaged) throw DbError(DbError::damagedMessage(message), first, Kind::Damaged);
    const Kind kind = duplicate ? Kind::DuplicateKey
                      : conflict ? Kind::UpdateConflict
                      : login    ? Kind::LoginRefused
                                 : Kind::Other;
    throw DbError(message, first, kind);
}

}  // namespace db::fb
