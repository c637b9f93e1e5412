#pragma once

#include "platform/db/Transaction.h"
#include "platform/db/Value.h"

#include <QByteArray>
#include <QHash>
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
    const ConnectionParams& params() const { return m_params; }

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

    // A count that grows whenever rows of `table` may have changed through
    // this connection: a statement writing that table, or one whose target the
    // layer cannot tell. Equal counts mean unchanged rows, unless other
    // connections share the database (sharedServer()).
    quint64 changeCount(const QString& table) const;
    // Called for each statement run that changes rows: `table` in upper case,
    // or empty when it could be any.
    void noteChange(const QString& table);
    // A count that grows with every statement run that changes rows, of any table.
    quint64 changeTotal() const { return m_total; }
    // A server database ("host:/path") that other connections may change.
    bool sharedServer() const;
    // Throws a DbError of kind StorageRefused when a local book's file is no
    // longer where it was opened: the engine would go on writing to a file
    // that is gone when the program ends.
    void requireFile() const;
    // Whether a database name reaches a server rather than a local file.
    static bool namesServer(const QString& name);
    // Stops the engine's threads in this process; for the end of a process,
    // once every connection is closed.
    static void shutdownEngine();

private:
    void attach(const ConnectionParams& params, bool create, int pageSize, const QString& charset);

    ConnectionParams m_params;
    quint64 m_anyChange = 0;
    quint64 m_total = 0;
    QHash<QString, quint64> m_changes;
    Firebird::IAttachment* m_attachment = nullptr;
    Transaction m_transaction{*this};
};

}  // namespace db
