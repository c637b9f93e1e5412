#include "platform/db/DbError.h"

namespace db {

DbError::DbError(const QString& message, long engineCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_engineCode(engineCode)
{
}

}  // namespace db
