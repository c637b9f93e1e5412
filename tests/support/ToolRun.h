#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// A command-line tool run to its end: its status (-1 when it crashed or hung)
// and what it wrote.
struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

// The tool runs with this process's environment; XDG_CONFIG_HOME is left out,
// so its settings are those under HOME, as for a user who never set it.
inline ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    ToolRun r;
    if (!tool.waitForFinished(120000)) return r;
    r.status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    r.out = QString::fromUtf8(tool.readAllStandardOutput());
    r.err = QString::fromUtf8(tool.readAllStandardError());
    return r;
}

}  // namespace testsupport
