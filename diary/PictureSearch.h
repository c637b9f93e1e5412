#pragma once

#include <QDate>

#include <optional>

namespace db {
class Database;
}

namespace diary {

// The nearest day before or after a day that has a stored picture, the day
// itself not examined, no wrap-around; the database is asked once instead
// of each day being read in turn.
class PictureSearch {
public:
    enum class Direction { Earlier, Later };

    static std::optional<QDate> nearest(db::Database& database, const QDate& from, Direction direction);
};

}  // namespace diary
