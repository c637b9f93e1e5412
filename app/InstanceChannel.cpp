#include "app/InstanceChannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

namespace app {

InstanceChannel::InstanceChannel(const QString& bookPath, QObject* parent) : QObject(parent)
{
    const QString canonical = QFileInfo(bookPath).absoluteFilePath();
    const QByteArray id = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    m_name = folder + QStringLiteral("/dabrena-") + QString::fromLatin1(id);
    // Only this user may talk to the running program.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
}

bool InstanceChannel::askRunningToShow()
{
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
