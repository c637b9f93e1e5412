/*
 * Runs BookBackup::make on a worker thread and reports progress from the main thread. A timer
 * measures the growing part file every 200 ms. When the thread finishes, the stored copy or error
 * message goes out in one signal.
 */
#include "data/BackgroundBackup.h"

#include "platform/db/DbError.h"

#include <QFileInfo>
#include <QThread>

namespace data {

BackgroundBackup::BackgroundBackup(QObject* parent) : QObject(parent)
{
    m_poll.setInterval(200);
    connect(&m_poll, &QTimer::timeout, this, &BackgroundBackup::poll);
}

BackgroundBackup::~BackgroundBackup()
{
    // Blocks until the worker ends, because the worker writes into this object's members.
    if (m_thread) m_thread->wait();
}

bool BackgroundBackup::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void BackgroundBackup::start(const QString& bookPath, const QString& folder, const QDate& day)
{
    // A second start while one is running is ignored.
    if (isRunning()) return;
    m_part = BookBackup::partPath(folder, day);
    m_bookBytes = QFileInfo(bookPath).size();
    m_error.clear();
    m_thread.reset(QThread::create([this, bookPath, folder, day] {
        try {
            // Set on the worker thread and read only in done, after the thread's finished signal.
            m_copy = BookBackup::make(bookPath, folder, day);
        } catch (const db::DbError& e) {
            m_error = e.message();
        }
    }));
    connect(m_thread.get(), &QThread::finished, this, &BackgroundBackup::done);
    m_thread->start();
    m_poll.start();
    emit progress(0);
}

void BackgroundBackup::poll()
{
    if (m_bookBytes <= 0) return;
    // The copy holds no indexes and no free pages, so it ends below the book's size.
    const qint64 written = QFileInfo(m_part).size();
    // For example, 50 MB written of a 200 MB book gives 25; the value is capped at 99, so only
    // done reports 100, and only on success.
    emit progress(static_cast<int>(std::min<qint64>(99, written * 100 / m_bookBytes)));
}

void BackgroundBackup::done()
{
    m_poll.stop();
    if (m_error.isEmpty()) emit progress(100);
    emit finished(m_copy.path, m_copy.bytes, m_error);
}

}  // namespace data
