#pragma once

#include <functional>

namespace db {
class Table;
}

namespace cashbook {

// "残高再計算": the running balance ZANDAKA of every cash line.
class RunningBalance {
public:
    // Reports how many of `total` balances are written; false stops the pass.
    using Progress = std::function<bool(int written, int total)>;

    // Walks the lines of `cashList` in the table's own order (by DATE, lines
    // of a day in the database's order), whatever order or filter a grid shows:
    // from 0, money in added and money out taken away, carried in extended
    // precision and stored rounded to double. Only lines whose stored balance
    // differs are written, all made durable together. A pending line is
    // settled first; afterwards the last line is current. An error ends the
    // pass where it happened and is thrown: the lines before it keep their new
    // balance. Returns the number of lines written.
    static int recompute(db::Table& cashList, const Progress& progress = {});
};

}  // namespace cashbook
