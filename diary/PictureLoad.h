#pragma once

#include <QString>

#include <functional>

namespace db {
class Field;
class Table;
}

namespace diary {

class TFormGazouSize;

// The day's picture from a file, and its clearing. Neither posts: the change
// stays pending on the diary's current day.
class PictureLoad {
public:
    // The open dialog's filter: every kind the program reads, then each alone.
    static QString filter();

    // Reads `path` by its extension, shows its size in `sizeForm` and stores it
    // as the user chooses there: the file's own bytes, or a JPEG scaled down to
    // the save width. Cancel there drops every pending change of the day.
    // Throws imaging::ImagingError or db::DbError; the picture then stays as it
    // was and the day stays in edit.
    static void load(db::Table& diary, db::Field& picture, const QString& path, TFormGazouSize& sizeForm);

    // Empties the picture after the user said yes; false when they did not.
    static bool clear(db::Table& diary, db::Field& picture, const std::function<bool(const QString&)>& ask);
};

}  // namespace diary
