/*
 * Starts a private Firebird server for tests. start() checks for the server program and isql-fb
 * and picks a loopback port. It then builds a temporary root that links to the engine's files and
 * holds its own firebird.conf. It runs isql-fb against that root to create the security database
 * and the SYSDBA account, then launches the server and polls the port until it accepts.
 * environment() aims both tools at the same root, and the destructor stops the server.
 */
#include "tests/support/FirebirdServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace testsupport {

namespace {

// Where the distribution keeps the engine's own files (plug-ins, character
// sets, messages): /usr/lib/<triplet>/firebird/<series>.
QString engineRoot()
{
    const QDir lib(QStringLiteral("/usr/lib"));
    for (const QString& triplet : lib.entryList({QStringLiteral("*-linux-gnu*")}, QDir::Dirs)) {
        const QDir firebird(lib.filePath(triplet + QStringLiteral("/firebird")));
        // Series are listed in reverse name order, so the highest-named one that has a plugins
        // folder is picked.
        for (const QString& series : firebird.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
            if (QFileInfo::exists(firebird.filePath(series + QStringLiteral("/plugins"))))
                return firebird.filePath(series);
        }
    }
    return {};
}

quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    // Port 0 lets the system choose. The probe stops listening when it goes, leaving that number
    // for the server, and 0 comes back if listening failed.
    return probe.serverPort();
}

}  // namespace

FirebirdServer::FirebirdServer(const QString& password) : m_password(password) {}

FirebirdServer::~FirebirdServer()
{
    // Nothing to stop when the server never started or has already exited.
    if (m_server.state() == QProcess::NotRunning) return;
    // Asks the server to end first, and kills it only if it has not gone within 5 seconds.
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

QString FirebirdServer::program()
{
    // Installed, or the package unpacked by scripts/setup without installing its service.
    const QStringList candidates = {
        qEnvironmentVariable("DABRENA_FIREBIRD_SERVER"),
        QStringLiteral("/usr/sbin/firebird"),
        QStringLiteral(DABRENA_UNPACKED_FIREBIRD_SERVER),
    };
    for (const QString& c : candidates) {
        // The first non-empty executable candidate wins, so the environment variable takes
        // precedence over both fixed paths.
        if (!c.isEmpty() && QFileInfo(c).isExecutable()) return c;
    }
    return {};
}

QProcessEnvironment FirebirdServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), m_root.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_root.filePath(QStringLiteral("lock")));
    // These are dropped so the tools get the user only from their arguments and the password only
    // from the script, not from the caller's environment.
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    return env;
}

bool FirebirdServer::run(const QString& programPath, const QString& input, QString* why)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    // Merged channels let the failure message below show the tool's errors along with its output.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The script, with the password, goes on standard input, never on a command line.
    p.start(programPath, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    p.write(input.toUtf8());
    p.closeWriteChannel();
    // A run that takes more than 30 seconds fails as well as one that exits non-zero.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *why = QStringLiteral("%1: %2").arg(programPath, QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

bool FirebirdServer::available(QString* why)
{
    if (program().isEmpty()) {
        *why = QStringLiteral("no Firebird server program (scripts/setup unpacks one)");
        return false;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty()) {
        *why = QStringLiteral("no isql-fb");
        return false;
    }
    return true;
}

bool FirebirdServer::start(QString* why)
{
    if (!available(why)) return false;
    const QString server = program();
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    m_port = freePort();
    const QDir root(m_root.path());
    root.mkpath(QStringLiteral("lock"));
    root.mkpath(QStringLiteral("data"));
    for (const QString& name : {QStringLiteral("plugins"), QStringLiteral("intl"), QStringLiteral("firebird.msg"),
                                QStringLiteral("plugins.conf")}) {
        QFile::link(engineRoot() + QLatin1Char('/') + name, root.filePath(name));
    }
    const QString security = root.filePath(QStringLiteral("security3.fdb"));
    QFile conf(root.filePath(QStringLiteral("firebird.conf")));
    if (!conf.open(QIODevice::WriteOnly)) {
        *why = conf.errorString();
        return false;
    }
    // Both %1 become the port, so port 40123 gives RemoteServicePort = 40123 and IpcName =
    // dabrena_test_40123, keeping servers on different ports apart.
    conf.write(QStringLiteral("RemoteServicePort = %1\n"
                              "RemoteBindAddress = 127.0.0.1\n"
                              "SecurityDatabase = %2\n"
                              "IpcName = dabrena_test_%1\n"
                              "ServerMode = Super\n"
                              "AuthServer = Srp\n"
                              "UserManager = Srp\n")
                   .arg(m_port)
                   .arg(security)
                   .toUtf8());
    conf.close();

    // The account, made through the embedded engine under the same root.
    const QString script = QStringLiteral("CREATE DATABASE '%1';\n"
                                          "CREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\n"
                                          "COMMIT;\n")
                               .arg(security, m_password);
    // This runs before the server exists, so isql-fb works through the embedded engine on the
    // files under the root.
    if (!run(isql, script, why)) return false;

    m_server.setProcessEnvironment(environment());
    // Ends with the test, even one that crashes.
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Errors go to the test's own stderr, while standard output is kept for the failure message at
    // the end of start().
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(server, {});
    if (!m_server.waitForStarted(10000)) {
        *why = m_server.errorString();
        return false;
    }
    // Tries to connect for up to 15 seconds, each attempt waiting 500 ms with 100 ms between them,
    // and gives up early if the server process has exited.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(500)) return true;
        if (m_server.state() == QProcess::NotRunning) break;
        QThread::msleep(100);
    }
    *why = QStringLiteral("the server did not listen on port %1: %2")
               .arg(m_port)
               .arg(QString::fromLocal8Bit(m_server.readAllStandardOutput()));
    return false;
}

QString FirebirdServer::folder() const
{
    return m_root.filePath(QStringLiteral("data"));
}

QString FirebirdServer::remoteFolder() const
{
    // With port 40123 and a data folder of /tmp/r/data this gives "localhost/40123:/tmp/r/data".
    return QStringLiteral("localhost/%1:%2").arg(m_port).arg(folder());
}

}  // namespace testsupport
