#pragma once

#include "data/BookBackup.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QThread;

namespace data {

// One backup of a book made on a thread of its own while the program goes on
// working: the engine's service reads a consistent snapshot of the book.
// Progress is the part of the book's size written so far.
class BackgroundBackup : public QObject {
    Q_OBJECT
public:
    explicit BackgroundBackup(QObject* parent = nullptr);
    // Waits for a backup under way: the engine must not outlive its caller.
    ~BackgroundBackup() override;

    void start(const QString& bookPath, const QString& folder, const QDate& day);
    bool isRunning() const;

signals:
    void progress(int percent);
    // `error` is empty when the copy was made.
    void finished(const QString& path, qint64 bytes, const QString& error);

private:
    void poll();
    void done();

    std::unique_ptr<QThread> m_thread;
    QTimer m_poll;
    QString m_part;
    qint64 m_bookBytes = 0;
    BookBackup::Copy m_copy;
    QString m_error;
};

}  // namespace data
