#pragma once

#include <QProcess>
#include <QString>

namespace testsupport {

// Switches a database file between "read_only" and "read_write" with gfix;
// the file must not be attached. Gives gfix's exit code.
inline int setDatabaseMode(const QString& path, const char* mode)
{
    return QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-mode"), QString::fromLatin1(mode),
                                                      QStringLiteral("-user"), QStringLiteral("SYSDBA"), path});
}

}  // namespace testsupport
