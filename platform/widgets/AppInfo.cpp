/*
 * Holds application-wide strings in file-scope variables that AppInfo's static methods read and
 * write, and locates the guide page; each value stays empty until its setter is called.
 */
#include "platform/widgets/AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace widgets {

namespace {
QString g_title;
QString g_helpFile;
QString g_guideFile;
QString g_programName;
}  // namespace

QString AppInfo::title()
{
    return g_title;
}

void AppInfo::setTitle(const QString& title)
{
    g_title = title;
}

QString AppInfo::helpFile()
{
    return g_helpFile;
}

void AppInfo::setHelpFile(const QString& path)
{
    g_helpFile = path;
}

QString AppInfo::guideFile()
{
    return g_guideFile;
}

void AppInfo::setGuideFile(const QString& path)
{
    g_guideFile = path;
}

QString AppInfo::findGuide(const QString& programFolder)
{
    const QDir folder(programFolder);
    const QStringList places{folder.filePath(QStringLiteral("guide/index.html")),
                             folder.filePath(QStringLiteral("../share/dabrena/guide/index.html"))};
    for (const QString& place : places) {
        // The first place that exists is returned cleaned, so bin/../share/... becomes share/...;
        // when neither exists, the first place is returned as built.
        if (QFileInfo::exists(place)) return QDir::cleanPath(place);
    }
    return places.first();
}

QString AppInfo::programName()
{
    // Once setProgramName has set an empty name, this falls back to the file name again:
    // /x/report.exe gives report.
    if (!g_programName.isEmpty()) return g_programName;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void AppInfo::setProgramName(const QString& name)
{
    g_programName = name;
}

}  // namespace widgets
