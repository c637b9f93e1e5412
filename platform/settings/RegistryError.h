#pragma once

#include <QString>

#include <stdexcept>

namespace settings {

// A failed read or write of the keyed store, with the text shown to the user.
class RegistryError : public std::runtime_error {
public:
    explicit RegistryError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace settings
