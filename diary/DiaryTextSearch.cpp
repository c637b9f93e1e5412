/*
 * Finds the nearest day in one direction whose diary, received or sent text contains a given text,
 * using one query that returns at most one row. The direction picks both the date comparison and
 * the sort order, so the first row in that order is the closest matching day. The two selected
 * POSITION columns then tell which field matched first.
 */
#include "diary/DiaryTextSearch.h"

#include "platform/db/Statement.h"

namespace diary {

std::optional<DiaryTextSearch::Hit> DiaryTextSearch::nearest(db::Database& database, const QDate& from,
                                                             const QString& text, Direction direction)
{
    // An empty text returns no hit without querying the database.
    if (text.isEmpty()) return std::nullopt;
    const bool down = direction == Direction::Down;
    // POSITION compares code points under the columns' binary UTF8 collation:
    // exact and case-sensitive, no wildcards. A day without a current day to
    // start from is searched from the first or last day.
    const QString sql = QStringLiteral(
                            "SELECT FIRST 1 \"DATE\", POSITION(CAST(? AS VARCHAR(8191)) IN DIARY), "
                            "POSITION(CAST(? AS VARCHAR(8191)) IN RECEIVED) FROM JPDIARY "
                            "WHERE (CAST(? AS DATE) IS NULL OR \"DATE\" %1 ?) AND "
                            "(POSITION(CAST(? AS VARCHAR(8191)) IN DIARY) > 0 OR POSITION(CAST(? AS VARCHAR(8191)) IN RECEIVED) > 0 "
                            "OR POSITION(CAST(? AS VARCHAR(8191)) IN SENT) > 0) ORDER BY \"DATE\" %2")
                            .arg(down ? QStringLiteral(">") : QStringLiteral("<"),
                                 down ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    // An invalid start day binds NULL, which makes the CAST(? AS DATE) IS NULL test true, so every
    // day qualifies; the same value fills both date placeholders.
    const db::Value day = from.isValid() ? db::Value(from) : db::Value(std::monostate{});
    db::Statement query(database, sql);
    std::optional<Hit> hit;
    // Values follow the placeholders in order: two texts for the selected positions, two days for
    // the date test, three texts for the WHERE.
    query.select({text, text, day, day, text, text, text}, [&](db::Row&& row) {
        // A position that is not a double, such as NULL, counts as 0.
        const auto position = [](const db::Value& v) { return std::holds_alternative<double>(v) ? std::get<double>(v) : 0; };
        // Sent is kept only when neither earlier position is positive; the WHERE has already
        // required one of the three fields to match. For example, positions 0 and 3 give Received.
        Field field = Field::Sent;
        if (position(row[1]) > 0) field = Field::Diary;
        else if (position(row[2]) > 0) field = Field::Received;
        hit = Hit{std::get<QDate>(row[0]), field};
    });
    return hit;
}

}  // namespace diary
