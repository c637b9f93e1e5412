#include "platform/widgets/AppInfo.h"

namespace widgets {

namespace {
QString g_title;
QString g_helpFile;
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

}  // namespace widgets
