#include "app/InstanceChannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

// A folder of this user's alone for the socket: the runtime folder (which
// the toolkit checks), else one under the temporary folder, made 0700 and
// taken only when this user owns it and nobody else may enter it. Empty when
// there is none: a shared, guessable place would let another user answer.
QString privateFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) return runtime;
    const QString folder = QDir::tempPath() + QStringLiteral("/dabrena-") + QString::number(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    ::mkdir(path.constData(), 0700);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        return {};
    return folder;
}

}  // namespace

InstanceChannel::InstanceChannel(const QString& bookPath, QObject* parent) : QObject(parent)
{
    const QString canonical = QFileInfo(bookPath).absoluteFilePath();
    const QByteArray id = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    const QString folder = privateFolder();
    if (!folder.isEmpty()) m_name = folder + QStringLiteral("/dabrena-") + QString::fromLatin1(id);
    // Only this user may talk to the running program.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
}

bool InstanceChannel::askRunningToShow()
{
    if (m_name.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(1000)) return false;
    socket.write("show\n");
    socket.waitForBytesWritten(1000);
    // Answered once the running program has read it.
    socket.waitForReadyRead(2000);
    return true;
}

void InstanceChannel::listen(std::function<void()> show)
{
    if (m_name.isEmpty()) return;
    // A socket left by a program that crashed answers nobody: take its place.
    if (!m_server.listen(m_name)) {
        QLocalServer::removeServer(m_name);
        m_server.listen(m_name);
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this, show] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [socket, show] {
                if (!socket->readAll().contains("show")) return;
                show();
                socket->write("shown\n");
                socket->flush();
            });
        }
    });
}

}  // namespace app
