#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the data layer: the engine's own text, or one of ours for
// refusals the layer makes itself (a required field left empty, a vanished row).
class DbError : public std::runtime_error {
public:
    // What kind of refusal it was, for callers that answer some differently.
    enum class Kind {
        Other,
        DuplicateKey,     // a row whose key another row has already
        UpdateConflict,   // another connection changed or is changing the row
        LoginRefused,     // a server refused the user name or password
        StorageRefused,   // the book's file could not be written: no space, read-only, gone
        InUse,            // another process holds the book's file
        Damaged,          // the book's file is damaged or no database at all
    };

    explicit DbError(const QString& message, long engineCode = 0, Kind kind = Kind::Other);

    QString message() const { return m_message; }
    // The engine's error code (isc_*), 0 for refusals of the layer itself.
    long engineCode() const { return m_engineCode; }
    Kind kind() const { return m_kind; }
    bool isDuplicateKey() const { return m_kind == Kind::DuplicateKey; }
    bool isUpdateConflict() const { return m_kind == Kind::UpdateConflict; }
    bool isLoginRefused() const { return m_kind == Kind::LoginRefused; }
    bool isStorageRefused() const { return m_kind == Kind::StorageRefused; }
    bool isInUse() const { return m_kind == Kind::InUse; }
    bool isDamaged() const { return m_kind == Kind::Damaged; }

    // What a user is told when the book's file cannot be written for the
    // system error `osError` (errno); `detail` follows it.
    static QString storageMessage(int osError, const QString& detail);
    // What a user is told when another process holds the book's file, or
    // when the file is damaged; the engine's text `detail` follows.
    static QString inUseMessage(const QString& detail);
    static QString damagedMessage(const QString& detail);

private:
    QString m_message;
    long m_engineCode;
    Kind m_kind;
};

}  // namespace db
