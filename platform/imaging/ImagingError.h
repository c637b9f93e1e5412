#pragma once

#include <QString>

#include <stdexcept>

namespace imaging {

// A picture that cannot be read, written or turned; the message is for the user.
class ImagingError : public std::runtime_error {
public:
    explicit ImagingError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace imaging
