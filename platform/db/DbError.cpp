#include "platform/db/DbError.h"

namespace db {

DbError::DbError(const QString& message, long engineCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_engineCode(engineCode)
{
}

bool DbError::isDuplicateKey() const
{
    // isc_unique_key_violation, isc_no_dup
    return m_engineCode == 335544665 || m_engineCode == 335544349;
}

}  // namespace db
