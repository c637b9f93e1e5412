#include "data/DataFolders.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

bool DataFolders::bookInUse(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

}  // namespace data
