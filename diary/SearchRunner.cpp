/*
 * Runs the worker on its own thread and filters its reports by ticket. Each search raises
 * m_latest, which the worker also reads, so the worker stops reporting and any older ticket's
 * report is dropped here. The book version sent with each request lets the worker skip reading the
 * texts again.
 */
#include "diary/SearchRunner.h"

#include "diary/LookBack.h"
#include "diary/SearchWorker.h"
#include "platform/db/DbError.h"

namespace diary {

SearchRunner::SearchRunner(db::Database& book, const db::ConnectionParams& params, QObject* parent)
    : QObject(parent), m_book(book), m_worker(new SearchWorker(params, m_latest))
{
    qRegisterMetaType<diary::BookSearch::Hit>();
    m_thread.setObjectName(QStringLiteral("SearchRunner"));
    m_worker->moveToThread(&m_thread);
    connect(m_worker, &SearchWorker::hitsFound, this, [this](int ticket, const QList<BookSearch::Hit>& hits) {
        // Checked again on this thread, because a newer search may have been asked for after the
        // worker emitted.
        if (ticket == m_latest.load()) emit hitsFound(ticket, hits);
    });
    connect(m_worker, &SearchWorker::finished, this, [this](int ticket, int count, const QString& error) {
        if (ticket == m_latest.load()) emit finished(ticket, count, error);
    });
    m_thread.start();
}

SearchRunner::~SearchRunner()
{
    // -1 matches no ticket, so the worker's checks fail and it reports nothing more while the
    // thread is stopped.
    m_latest.store(-1);
    m_thread.quit();
    m_thread.wait();
    // The thread is gone: its connection closes here.
    delete m_worker;
}

bool SearchRunner::bookChangedSinceSearch() const
{
    return m_book.sharedServer() || LookBack::writesThrough(m_book) != m_searchedVersion;
}

quint64 SearchRunner::bookVersion()
{
    // Another program may change a server's book at any time: read it again.
    return LookBack::writesThrough(m_book) + (m_book.sharedServer() ? ++m_sharedRound : 0);
}

void SearchRunner::prepare()
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, version = bookVersion()] {
        try {
            worker->prepare(version);
        } catch (const db::DbError&) {
            // The search that follows reads again and says what went wrong.
        }
    });
}

int SearchRunner::search(const QString& text, bool foldKana)
{
    const quint64 version = bookVersion();
    m_searchedVersion = version;
    const int ticket = m_latest.load() + 1;
    m_latest.store(ticket);
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, ticket, text, foldKana, version] {
        worker->run(ticket, text, foldKana, version);
    });
    return ticket;
}

}  // namespace diary
