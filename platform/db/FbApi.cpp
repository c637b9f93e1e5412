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
    const intptr_t* errors = e.getStatus()->getErrors();
    const long code = (errors && errors[0] == isc_arg_gds) ? static_cast<long>(errors[1]) : 0;
    throw DbError(QString::fromUtf8(text, static_cast<int>(n)).trimmed(), code);
}

}  // namespace db::fb
