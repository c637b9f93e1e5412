#pragma once

#include "platform/db/Table.h"

#include <memory>

namespace db {
class Database;
class DataSource;
}

namespace data {

// The one declaration of each table object of the data module: table, order,
// fields with their names, sizes, required flags, labels and formats, and the
// master link or lookup source. The program, the tests and the benchmarks all
// build their table objects here, so they run the same thing.
std::unique_ptr<db::Table> makeIBTableDiary(db::Database& database);
std::unique_ptr<db::Table> makeIBTableKamoku(db::Database& database);
std::unique_ptr<db::Table> makeIBTableKamokuItiran(db::Database& database);
// `master` (the diary's source) makes it show the master day's lines only;
// without `kamoku` the subject lookup stays empty.
std::unique_ptr<db::Table> makeIBTableKinsen(db::Database& database, db::DataSource* master, db::Table* kamoku);
std::unique_ptr<db::Table> makeIBTableKinsenItiran(db::Database& database, db::Table* kamokuItiran);

}  // namespace data
