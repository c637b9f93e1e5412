#pragma once

#include "platform/db/Value.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class Database;

using Row = std::vector<Value>;

// A prepared SQL statement. The text is always built from the program's own
// identifiers; every value travels as a bound parameter.
class Statement {
public:
    Statement(Database& database, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Runs a statement without a cursor. For one that returns a row (INSERT ...
    // RETURNING, a singleton SELECT) the row is returned, else an empty row.
    Row execute(const std::vector<Value>& params = {});

    // Opens a cursor and hands every row over in order.
    void select(const std::vector<Value>& params, const std::function<void(Row&&)>& onRow);

    // Rows touched by the last execute().
    quint64 affectedRows();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace db
