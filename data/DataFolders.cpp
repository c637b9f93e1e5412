/*
 * Derives the default folders from the profile folder, and judges whether a book is open by trying
 * to hold it.
 */
#include "data/DataFolders.h"

#include "data/BookHold.h"

#include <QDir>
#include <QFileInfo>

namespace data {

QString DataFolders::profileDir()
{
    const QString profile = qEnvironmentVariable("USERPROFILE");
    return profile.isEmpty() ? qEnvironmentVariable("HOME") : profile;
}

QString DataFolders::homeMissing()
{
    if (!profileDir().isEmpty()) return {};
    return QStringLiteral("ホームフォルダがわかりません。環境変数 HOME を設定してから起動してください。");
}

QString DataFolders::defaultTableDir()
{
    // With no profile folder these paths would begin at "/Documents", which is why homeMissing
    // exists.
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
    // A missing file is never in use. An existing one that cannot be held counts as in use,
    // whatever the reason. The temporary hold is released at the end of the expression.
    return QFileInfo::exists(path) && !BookHold(path).held();
}

}  // namespace data
