/*
 * Answers the look-back reads with parameterized queries on the diary table JPDIARY and the cash
 * table KINSEN. These reads are the marks of each day of a month, the same day in earlier years
 * with an opening excerpt and money totals, and one day's picture blob. Both tables' change
 * counters are summed so that callers can tell when cached results are stale.
 */
#include "diary/LookBack.h"

#include "platform/db/Database.h"
#include "platform/db/Statement.h"

namespace diary {

namespace {

// NULL reads as 0 and as empty text.
double number(const db::Value& v)
{
    return db::toVariant(v).toDouble();
}

}  // namespace

std::map<int, int> LookBack::monthMarks(db::Database& database, int year, int month)
{
    const QDate first(year, month, 1);
    // The range runs from the first day to the last; for example, year 2024 and month 2 give 1 to
    // 29 February.
    const std::vector<db::Value> range{first, first.addMonths(1).addDays(-1)};
    std::map<int, int> marks;
    // The diary's key and the lines' date index bound both queries to the month.
    db::Statement days(database, QStringLiteral(
        "SELECT EXTRACT(DAY FROM \"DATE\"), CASE WHEN CHAR_LENGTH(DIARY) > 0 THEN 1 ELSE 0 END, "
        "CASE WHEN PICTURE IS NOT NULL THEN 1 ELSE 0 END FROM JPDIARY WHERE \"DATE\" BETWEEN ? AND ?"));
    days.select(range, [&](db::Row&& row) {
        // The bits combine, so text plus picture gives 3; a day with neither gets no entry.
        const int mark = (number(row[1]) > 0 ? Text : 0) | (number(row[2]) > 0 ? Picture : 0);
        if (mark) marks[static_cast<int>(number(row[0]))] |= mark;
    });
    db::Statement lines(database, QStringLiteral(
        "SELECT DISTINCT EXTRACT(DAY FROM \"DATE\") FROM KINSEN WHERE \"DATE\" BETWEEN ? AND ?"));
    // Any cash line ORs in Cash, creating an entry for a day that has no diary mark.
    lines.select(range, [&](db::Row&& row) { marks[static_cast<int>(number(row[0]))] |= Cash; });
    return marks;
}

std::vector<LookBack::Memory> LookBack::onThisDay(db::Database& database, const QDate& day)
{
    std::vector<Memory> memories;
    if (!day.isValid()) return memories;
    // When the table is empty, MIN gives NULL and firstYear stays at the day's year, so the loop
    // never runs and the result is empty.
    int firstYear = day.year();
    db::Statement oldest(database, QStringLiteral("SELECT MIN(\"DATE\") FROM JPDIARY"));
    oldest.select({}, [&](db::Row&& row) {
        if (const auto* d = std::get_if<QDate>(&row[0])) firstYear = d->year();
    });
    // The same day of each earlier year, as keys of the diary: no scan.
    const bool leapDayToo = day.month() == 2 && day.day() == 28 && !QDate::isLeapYear(day.year());
    std::vector<db::Value> days;
    for (int year = day.year() - 1; year >= firstYear; --year) {
        const QDate same(year, day.month(), day.day());
        // QDate rejects 29 February of a common year, so a leap day is only looked up in leap
        // years.
        if (same.isValid()) days.emplace_back(same);
        if (leapDayToo && QDate::isLeapYear(year)) days.emplace_back(QDate(year, 2, 29));
    }
    if (days.empty()) return memories;
    QStringList marks;
    // One placeholder per collected day, so the IN list matches the number of bound values.
    for (size_t i = 0; i < days.size(); ++i) marks << QStringLiteral("?");
    db::Statement query(database, QStringLiteral(
        "SELECT d.\"DATE\", d.WEATHER, CAST(SUBSTRING(d.DIARY FROM 1 FOR %1) AS VARCHAR(%1)), "
        "CASE WHEN d.PICTURE IS NOT NULL THEN 1 ELSE 0 END, "
        "(SELECT SUM(k.NYUUKIN) FROM KINSEN k WHERE k.\"DATE\" = d.\"DATE\"), "
        "(SELECT SUM(k.SHUKKIN) FROM KINSEN k WHERE k.\"DATE\" = d.\"DATE\") "
        "FROM JPDIARY d WHERE d.\"DATE\" IN (%2) ORDER BY d.\"DATE\" DESC")
        .arg(kOpeningLength)
        .arg(marks.join(QStringLiteral(", "))));
    // Requested days without a JPDIARY row simply produce no row; a sum over no cash lines is NULL
    // and reads as 0.
    query.select(days, [&](db::Row&& row) {
        memories.push_back({std::get<QDate>(row[0]), db::toVariant(row[1]).toString(),
                            db::toVariant(row[2]).toString(), number(row[3]) > 0, number(row[4]), number(row[5])});
    });
    return memories;
}

QByteArray LookBack::pictureOf(db::Database& database, const QDate& day)
{
    QByteArray bytes;
    db::Statement query(database, QStringLiteral("SELECT PICTURE FROM JPDIARY WHERE \"DATE\" = ?"));
    query.select({day}, [&](db::Row&& row) {
        // A NULL picture is not a BlobRef and leaves the bytes empty.
        if (const auto* ref = std::get_if<db::BlobRef>(&row[0])) bytes = database.readBlob(*ref);
    });
    return bytes;
}

quint64 LookBack::writesThrough(const db::Database& database)
{
    // The sum rises when either table's counter rises.
    return database.changeCount(QStringLiteral("JPDIARY")) + database.changeCount(QStringLiteral("KINSEN"));
}

}  // namespace diary
