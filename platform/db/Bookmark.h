#pragma once

#include <QByteArray>

namespace db {

// A remembered row: the row's database key. Freeing one is letting it go out
// of scope.
struct Bookmark {
    QByteArray key;
    bool isValid() const { return !key.isEmpty(); }
};

}  // namespace db
