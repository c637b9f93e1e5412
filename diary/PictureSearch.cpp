/*
 * Finds the nearest day with a picture in one query: the direction picks the comparison and the
 * sort order, and FIRST 1 keeps only the closest row.
 */
#include "diary/PictureSearch.h"

#include "platform/db/Statement.h"

namespace diary {

std::optional<QDate> PictureSearch::nearest(db::Database& database, const QDate& from, Direction direction)
{
    if (!from.isValid()) return std::nullopt;
    const bool later = direction == Direction::Later;
    // Later gives DATE > from in ascending order, earlier gives DATE < from in descending order;
    // the strict comparison leaves out `from` itself.
    db::Statement query(database, QStringLiteral("SELECT FIRST 1 \"DATE\" FROM JPDIARY WHERE \"DATE\" %1 ? "
                                                 "AND PICTURE IS NOT NULL ORDER BY \"DATE\" %2")
                                      .arg(later ? QStringLiteral(">") : QStringLiteral("<"),
                                           later ? QStringLiteral("ASC") : QStringLiteral("DESC")));
    std::optional<QDate> day;
    query.select({from}, [&](db::Row&& row) { day = std::get<QDate>(row[0]); });
    return day;
}

}  // namespace diary
