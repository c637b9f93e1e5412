#include "platform/settings/PrivatePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace settings {

namespace {

constexpr QFile::Permissions kFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kFile = QFile::ReadOwner | QFile::WriteOwner;

}  // namespace

bool PrivatePaths::makeFolder(const QString& path)
{
    const QString target = QDir::cleanPath(QDir(path).absolutePath());
    // The levels that are missing, outermost first.
    QStringList missing;
    for (QString level = target; !QFileInfo::exists(level); level = QFileInfo(level).absolutePath()) {
        missing.prepend(level);
        if (QFileInfo(level).absolutePath() == level) break;
    }
    for (const QString& level : missing) {
        if (!QDir().mkdir(level, kFolder) && !QFileInfo(level).isDir()) return false;
        // The umask may have taken bits away, never added any: set them plainly.
        QFile::setPermissions(level, kFolder);
    }
    return QFileInfo(target).isDir();
}

bool PrivatePaths::restrictFile(const QString& path)
{
    return QFile::setPermissions(path, kFile);
}

bool PrivatePaths::restrictFile(QFileDevice& file)
{
    return file.setPermissions(kFile);
}

}  // namespace settings
