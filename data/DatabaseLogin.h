#pragma once

#include "platform/db/Database.h"

#include <QString>

namespace data {

// The account the program signs in to the database with. The password is a
// setting, never part of the program's text shown or logged anywhere: the
// environment's ISC_PASSWORD (for a server), else the value "Password" under
// the settings key below, else the account's long-standing default.
class DatabaseLogin {
public:
    static inline const QString kSettingsKey = QStringLiteral("Software\\Morlith\\DabrenaFB\\Database");
    static inline const QString kPasswordValue = QStringLiteral("Password");

    static QString userName();
    static QString password();
    // The parameters for signing in to `database` as this account.
    static db::ConnectionParams params(const QString& database);
};

}  // namespace data
