#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

namespace app {

// One running program per book: a second start on the same book asks the
// first to come to the front and ends, instead of failing on a book that is
// open in front of the user. The channel is a local socket in a folder of
// the user's alone, named after the book's path; without such a folder
// there is no channel and every start opens the book itself.
class InstanceChannel : public QObject {
public:
    explicit InstanceChannel(const QString& bookPath, QObject* parent = nullptr);

    // True when a program runs on this book and was asked to show itself.
    bool askRunningToShow();
    // From now on, each later start on this book calls `show`.
    void listen(std::function<void()> show);
    // Later starts no longer find this program.
    void stopListening() { m_server.close(); }

private:
    QString m_name;
    QLocalServer m_server;
};

}  // namespace app
