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
};

}  // namespace data
