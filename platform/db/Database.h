#pragma once

#include "platform/db/Transaction.h"
#include "platform/db/Value.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace Firebird {
class IAttachment;
}

namespace db {

struct ConnectionParams {
    // A file path for the embedded engine, or "host:/path" for a server.
    QString database;
    QString user;
    QString password;
    QString charset = QStringLiteral("UTF8");
};

// One attachment to a Firebird database and its one transaction.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void open(const ConnectionParams& params);
    // Commits the transaction and detaches; safe to call when closed.
    void close();
    bool isOpen() const { return m_attachment != nullptr; }
    QString databaseName() const { return m_params.database; }

    Transaction& transaction() { return m_transaction; }

    // Creates a new, empty database file and leaves it attached. Fails when
    // the file exists.
    void create(const ConnectionParams& params, int pageSize, const QString& defaultCharset);

    // Deletes the attached database file and detaches.
    void drop();

    // Runs one statement that returns no rows (DDL or DML) in the transaction.
    void execute(const QString& sql, const std::vector<Value>& params = {});

    QByteArray readBlob(BlobRef ref);
    BlobRef writeBlob(const QByteArray& bytes);

    Firebird::IAttachment* attachment() const;

private:
    void attach(const ConnectionParams& params, bool create, int pageSize, const QString& charset);

    ConnectionParams m_params;
    Firebird::IAttachment* m_attachment = nullptr;
    Transaction m_transaction{*this};
};

}  // namespace db
