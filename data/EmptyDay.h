#pragma once

#include <QDate>

namespace db {
class Database;
}

namespace data {

// A diary day that holds nothing: no weather, post, text or picture, and no
// cash line under it.
class EmptyDay {
public:
    // Removes `day`'s record when it holds nothing; true when it did. Commits nothing.
    static bool remove(db::Database& database, const QDate& day);
};

}  // namespace data
