/*
 * Sums the money in and out of cash lines by subject over months or years, where a closing day of
 * 1 to 28 moves a line into a later month. months and years both read the lines through sum, which
 * buckets them by counted (year, month) and by trimmed code. They then pass the buckets to
 * tabulate together with a function that maps each counted month to a period key. monthStart and
 * monthEnd give the days a counted month covers, and they agree with what monthOf assigns.
 */
#include "cashbook/CashSummary.h"

#include "platform/db/Database.h"
#include "platform/db/Statement.h"

#include <QHash>

#include <functional>
#include <map>

namespace cashbook {

namespace {

// Only 1 to 28 acts as a closing day. 28 is the largest day every month has, so QDate(year, month,
// closingDay) in monthEnd is valid for February too. Any other value, kMonthEnd's 0 among them,
// means calendar months.
bool closes(int closingDay)
{
    return closingDay >= 1 && closingDay <= 28;
}

// A cell holding no double, such as a null amount, adds 0 instead of dropping the line.
double number(const db::Value& v)
{
    const auto* d = std::get_if<double>(&v);
    return d ? *d : 0.0;
}

// byMonth is a std::map ordered by (year, month), so its first and last keys give the earliest and
// latest counted years, which years() spans.
struct Sums {
    std::map<std::pair<int, int>, QHash<QString, CashSummary::Amount>> byMonth;
    QHash<QString, QString> names;
};

// Sums by the month each line counts in and by code, over [from, to] (the
// whole book when `from` is invalid). The lines are read as they lie and
// summed here, which keeps the closing day's months out of the SQL: on a
// book of 110,000 lines it costs what the engine's own grouping costs (that
// sorts every line), the read itself being most of it.
Sums sum(db::Database& database, int closingDay, const QDate& from, const QDate& to)
{
    Sums sums;
    const QString range = from.isValid() ? QStringLiteral(" WHERE \"DATE\" BETWEEN ? AND ?") : QString();
    db::Statement select(database, QStringLiteral("SELECT \"DATE\", CODE, NYUUKIN, SHUKKIN FROM KINSEN%1").arg(range));
    std::vector<db::Value> params;
    if (from.isValid()) params = {from, to};
    // The month of the previous line and its sums, as lines come in date order mostly.
    QDate lastDate;
    QHash<QString, CashSummary::Amount>* month = nullptr;
    select.select(params, [&](db::Row&& row) {
        const auto* date = std::get_if<QDate>(&row[0]);
        if (!date) return;
        // monthOf runs once per run of equal dates. The cached pointer stays valid because
        // std::map does not move its nodes when others are inserted.
        if (*date != lastDate || !month) {
            const auto [y, m] = CashSummary::monthOf(*date, closingDay);
            month = &sums.byMonth[{y, m}];
            lastDate = *date;
        }
        const auto* code = std::get_if<QString>(&row[1]);
        // A line with no text code is summed under the empty code, and tabulate gathers it with
        // the other codes that have no subject.
        CashSummary::Amount& a = (*month)[code ? code->trimmed() : QString()];
        a.in += number(row[2]);
        a.out += number(row[3]);
    });
    database.transaction().commit();
    for (const CashSummary::Subject& s : CashSummary::subjects(database)) sums.names.insert(s.code, s.name);
    return sums;
}

// The table's columns and cells: one period for each key, the codes without a
// subject gathered into one column.
CashSummary::Table tabulate(const Sums& sums, std::vector<CashSummary::Period> periods,
                            const std::function<int(int year, int month)>& periodOf)
{
    CashSummary::Table table;
    table.periods = std::move(periods);
    std::map<int, std::size_t> index;
    for (std::size_t i = 0; i < table.periods.size(); ++i) index[table.periods[i].key] = i;
    std::map<QString, QHash<std::size_t, CashSummary::Amount>> byColumn;
    std::map<QString, QString> columnNames;
    bool unnamed = false;
    for (const auto& [month, codes] : sums.byMonth) {
        // For months() the key is the month number in the asked year and 0 for any other year. 0
        // matches no period, so those months are dropped.
        const auto at = index.find(periodOf(month.first, month.second));
        if (at == index.end()) continue;
        for (auto it = codes.begin(); it != codes.end(); ++it) {
            const auto name = sums.names.find(it.key());
            // Every code missing from the subjects folds into the empty column, so their amounts
            // add up in one cell per period.
            const QString column = name == sums.names.end() ? QString() : it.key();
            if (column.isEmpty()) unnamed = true;
            else columnNames[column] = name.value();
            byColumn[column][at->second] += it.value();
        }
    }
    // columnNames is ordered by code, so subjects come sorted by code, with the no-subject column
    // appended after them.
    for (const auto& [code, name] : columnNames) table.subjects.push_back({code, name});
    if (unnamed) table.subjects.push_back({QString(), CashSummary::kNoSubject});
    table.cells.assign(table.periods.size(), std::vector<CashSummary::Amount>(table.subjects.size()));
    for (std::size_t s = 0; s < table.subjects.size(); ++s) {
        const auto& amounts = byColumn[table.subjects[s].code];
        for (auto it = amounts.begin(); it != amounts.end(); ++it) table.cells[it.key()][s] = it.value();
    }
    return table;
}

}  // namespace

CashSummary::Amount CashSummary::Table::periodTotal(std::size_t period) const
{
    Amount a;
    for (const Amount& c : cells.at(period)) a += c;
    return a;
}

CashSummary::Amount CashSummary::Table::subjectTotal(std::size_t subject) const
{
    Amount a;
    for (const auto& row : cells) a += row.at(subject);
    return a;
}

CashSummary::Amount CashSummary::Table::total() const
{
    Amount a;
    for (std::size_t p = 0; p < periods.size(); ++p) a += periodTotal(p);
    return a;
}

std::vector<CashSummary::Subject> CashSummary::subjects(db::Database& database)
{
    std::vector<Subject> result;
    db::Statement select(database, QStringLiteral("SELECT CODE, KAMOKU FROM KAMOKU ORDER BY CODE"));
    select.select({}, [&](db::Row&& row) {
        const auto* code = std::get_if<QString>(&row[0]);
        const auto* name = std::get_if<QString>(&row[1]);
        if (code) result.push_back({code->trimmed(), name ? *name : QString()});
    });
    database.transaction().commit();
    return result;
}

std::pair<int, int> CashSummary::monthOf(const QDate& date, int closingDay)
{
    // With closing day 20, a line on March 21 has day 21 > 20 and counts in April. A line on March
    // 20 stays in March.
    if (!closes(closingDay) || date.day() <= closingDay) return {date.year(), date.month()};
    const QDate next = date.addMonths(1);
    return {next.year(), next.month()};
}

QDate CashSummary::monthStart(int year, int month, int closingDay)
{
    if (!closes(closingDay)) return QDate(year, month, 1);
    // Closing day 20, month 3: March 1, back to February 1, plus 20 days gives February 21, the
    // day after February's closing.
    return QDate(year, month, 1).addMonths(-1).addDays(closingDay);
}

QDate CashSummary::monthEnd(int year, int month, int closingDay)
{
    // Without a closing day, the first of the next month minus one day gives the month's last day,
    // such as February 29 in a leap year.
    if (!closes(closingDay)) return QDate(year, month, 1).addMonths(1).addDays(-1);
    return QDate(year, month, closingDay);
}

CashSummary::Table CashSummary::months(db::Database& database, int year, int closingDay)
{
    std::vector<Period> periods;
    for (int m = 1; m <= 12; ++m) {
        const QDate from = monthStart(year, m, closingDay);
        const QDate to = monthEnd(year, m, closingDay);
        // With a closing day a month is named with its days: "12月（11/26〜12/25）".
        const QString label = closes(closingDay) ? QStringLiteral("%1月（%2/%3〜%4/%5）")
                                                       .arg(m)
                                                       .arg(from.month())
                                                       .arg(from.day())
                                                       .arg(to.month())
                                                       .arg(to.day())
                                                 : QStringLiteral("%1月").arg(m);
        periods.push_back({m, label, from, to});
    }
    // The SQL range runs from January's start to December's end. With a closing day this begins in
    // December of the previous year, and those lines count as January.
    const Sums sums = sum(database, closingDay, periods.front().from, periods.back().to);
    return tabulate(sums, std::move(periods), [year](int y, int m) { return y == year ? m : 0; });
}

CashSummary::Table CashSummary::years(db::Database& database, int closingDay)
{
    const Sums sums = sum(database, closingDay, {}, {});
    std::vector<Period> periods;
    // An empty book gives no periods and an empty Table. Otherwise every year from the first
    // counted year to the last gets a column, even a year with no lines.
    if (!sums.byMonth.empty()) {
        const int first = sums.byMonth.begin()->first.first;
        const int last = sums.byMonth.rbegin()->first.first;
        for (int y = first; y <= last; ++y)
            periods.push_back({y, QStringLiteral("%1年").arg(y), monthStart(y, 1, closingDay), monthEnd(y, 12, closingDay)});
    }
    return tabulate(sums, std::move(periods), [](int y, int) { return y; });
}

}  // namespace cashbook
