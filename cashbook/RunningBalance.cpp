/*
 * Recomputes the stored running balance of every cash line. It walks the table's records from the
 * first, adding money in and taking away money out, and collects only the rows whose stored
 * balance differs. Those rows go to the table in one writeValues call that reports progress. The
 * cursor is moved to the first record before the walk and to the last record afterwards, also when
 * writing throws.
 */
#include "cashbook/RunningBalance.h"

#include "platform/db/Table.h"

#include <vector>

namespace cashbook {

namespace {

// An empty amount counts as 0.
long double amount(const db::Value& v)
{
    const auto* x = std::get_if<double>(&v);
    return x ? *x : 0.0L;
}

}  // namespace

int RunningBalance::recompute(db::Table& cashList, const Progress& progress)
{
    // The three fields are dereferenced without a check, so the table must have all of them.
    const db::Field& in = *cashList.fieldByName(QStringLiteral("NYUUKIN"));
    const db::Field& out = *cashList.fieldByName(QStringLiteral("SHUKKIN"));
    const db::Field& balance = *cashList.fieldByName(QStringLiteral("ZANDAKA"));
    // Settles a pending line by the cash lines' rules.
    cashList.first();

    std::vector<std::pair<int, db::Value>> changed;
    long double total = 0;
    for (int r = 0; r < cashList.recordCount(); ++r) {
        total = (total + amount(cashList.valueAt(r, in))) - amount(cashList.valueAt(r, out));
        // The sum stays in long double from row to row and only each stored copy is rounded, so
        // rounding does not build up. An unchanged row compares equal to its rounded value and
        // stays out of the list.
        const double stored = static_cast<double>(total);
        const db::Value old = cashList.valueAt(r, balance);
        const auto* x = std::get_if<double>(&old);
        // An old value that is not a double, such as an empty one, always counts as changed.
        if (!x || *x != stored) changed.emplace_back(r, stored);
    }
    const int count = static_cast<int>(changed.size());
    int written = 0;
    try {
        // An empty progress never stops the pass; otherwise its false return is handed to
        // writeValues as the stop signal.
        written = cashList.writeValues(balance, changed, [&](int done) { return !progress || progress(done, count); });
    } catch (...) {
        // Moving to the last record before rethrowing leaves the cursor where a finished pass
        // leaves it.
        cashList.last();
        throw;
    }
    cashList.last();
    return written;
}

}  // namespace cashbook
