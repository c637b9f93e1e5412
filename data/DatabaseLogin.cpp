/*
 * Builds the sign-in parameters: a fixed user name, and a password taken from the first source
 * that gives one.
 */
#include "data/DatabaseLogin.h"

#include "platform/settings/Registry.h"
#include "platform/settings/RegistryError.h"

namespace data {

QString DatabaseLogin::userName()
{
    return QStringLiteral("SYSDBA");
}

QString DatabaseLogin::password()
{
    const QString fromEnvironment = qEnvironmentVariable("ISC_PASSWORD");
    // An ISC_PASSWORD set to an empty string counts as unset.
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    try {
        settings::Registry registry;
        // A missing key or value falls through to the default below.
        if (registry.openKey(kSettingsKey, false) && registry.valueExists(kPasswordValue)) {
            return registry.readString(kPasswordValue);
        }
    } catch (const settings::RegistryError&) {
        // A value of the wrong type counts as not set.
    }
    return QStringLiteral("pondlight");
}

db::ConnectionParams DatabaseLogin::params(const QString& database)
{
    db::ConnectionParams params;
    params.database = database;
    params.user = userName();
    params.password = password();
    return params;
}

}  // namespace data
