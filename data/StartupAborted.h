#pragma once

#include <QString>

#include <stdexcept>

namespace data {

// Start-up cannot go on. Carries the message the user is to see before the
// program ends with a non-zero status; the program shows it as a warning box.
class StartupAborted : public std::runtime_error {
public:
    explicit StartupAborted(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}

    QString text() const { return m_text; }

private:
    QString m_text;
};

}  // namespace data
