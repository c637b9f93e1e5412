#pragma once

#include <QString>

namespace data {

// Where a user's daybook lives when no folder is named: under the profile
// folder (USERPROFILE where it is set, else HOME).
class DataFolders {
public:
    static QString profileDir();
    static QString defaultTableDir();
    static QString defaultIniDir();
    static QString defaultBackupDir();
    // Whether a running program holds the book file: the engine keeps a book
    // it has open locked against other processes.
    static bool bookInUse(const QString& path);
};

}  // namespace data
