#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A Firebird server of the distribution's package, started for one test on
// 127.0.0.1 with its own port, configuration, lock folder and security
// database in a temporary root: no service of the machine is touched. The
// account SYSDBA gets `password`. Stopped when it goes.
class FirebirdServer {
public:
    explicit FirebirdServer(const QString& password);
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // The server's program, or empty when the machine has none.
    static QString program();
    // Whether the machine has the server and isql-fb; if not, says which is missing.
    static bool available(QString* why);

    // Starts it; on failure says why in `why`.
    bool start(QString* why);

    // A folder on the server's machine for books, and its name as a client gives it.
    QString folder() const;
    QString remoteFolder() const;

private:
    bool run(const QString& program, const QString& input, QString* why);
    QProcessEnvironment environment() const;

    QString m_password;
    QTemporaryDir m_root;
    QProcess m_server;
    quint16 m_port = 0;
};

}  // namespace testsupport
