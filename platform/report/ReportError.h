#pragma once

#include <QString>

#include <stdexcept>

namespace report {

// A layout that cannot be read or prepared, or a file that cannot be written;
// the message is meant for the user.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace report
