#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the data layer: the engine's own text, or one of ours for
// refusals the layer makes itself (a required field left empty, a vanished row).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, long engineCode = 0);

    QString message() const { return m_message; }
    // The engine's error code (isc_*), 0 for refusals of the layer itself.
    long engineCode() const { return m_engineCode; }
    // The engine refused a row whose key another row has already.
    bool isDuplicateKey() const;

private:
    QString m_message;
    long m_engineCode;
};

}  // namespace db
