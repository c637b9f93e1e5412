#pragma once

namespace Firebird {
class ITransaction;
}

namespace db {

class Database;

// The connection's one transaction: read committed, record versions, no wait.
// It starts on first use; each change the tables post is made durable at once
// with commit-retaining, a write of many rows ends it with a full commit (a
// retained transaction keeps the old versions of what it replaced from being
// collected), and closing the connection commits.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_handle != nullptr; }
    void start();
    void commit();
    void commitRetaining();
    void rollback();

    // The engine's transaction, started if it is not yet.
    Firebird::ITransaction* handle();

private:
    Database& m_database;
    Firebird::ITransaction* m_handle = nullptr;
};

}  // namespace db
