#pragma once

#include <QString>

namespace data {

// Where a user's daybook lives when no folder is named: under the profile
// folder (USERPROFILE where it is set, else HOME).
class DataFolders {
public:
    // Empty when neither is set.
    static QString profileDir();
    // What a user is told when there is no profile folder to keep a book in,
    // empty when there is one. Without it the folders would be made at the
    // file system's root.
    static QString homeMissing();
    static QString defaultTableDir();
    static QString defaultIniDir();
    static QString defaultBackupDir();
    // Whether a running program holds the book file: the engine keeps a book
    // it has open locked against other processes.
    static bool bookInUse(const QString& path);
};

}  // namespace data
