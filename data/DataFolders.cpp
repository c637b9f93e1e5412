#include "data/DataFolders.h"

#include <QDir>

namespace data {

QString DataFolders::profileDir()
{
    const QString profile = qEnvironmentVariable("USERPROFILE");
    return profile.isEmpty() ? QDir::homePath() : profile;
}

QString DataFolders::defaultTableDir()
{
    return profileDir() + QStringLiteral("/Documents/DabrenaFB/Table");
}

QString DataFolders::defaultIniDir()
{
    return profileDir() + QStringLiteral("/Documents/DabrenaFB/INI");
}

QString DataFolders::defaultBackupDir()
{
    return profileDir() + QStringLiteral("/Documents/DabrenaFB/Backup");
}

}  // namespace data
