#include "diary/SearchRunner.h"

#include "platform/db/DbError.h"

namespace diary {

// The part of the runner that lives on its thread.
class SearchWorker : public QObject {
    Q_OBJECT
public:
    SearchWorker(const db::ConnectionParams& params, const std::atomic<int>& latest) : m_params(params), m_latest(latest) {}

    void run(int ticket, const QString& text, bool foldKana, quint64 bookVersion);

signals:
    void hitsFound(int ticket, const QList<diary::BookSearch::Hit>& hits);
    void finished(int ticket, int count, const QString& error);

private:
    db::ConnectionParams m_params;
    const std::atomic<int>& m_latest;
    db::Database m_database;
    BookSearch m_search;
    quint64 m_loadedVersion = 0;
};

void SearchWorker::run(int ticket, const QString& text, bool foldKana, quint64 bookVersion)
{
    const auto current = [&] { return ticket == m_latest.load(); };
    if (!current()) return;
    try {
        if (!m_search.isLoaded() || m_loadedVersion != bookVersion) {
            if (!m_database.isOpen()) m_database.open(m_params);
            // What other connections stored since the last read is seen afresh.
            m_database.transaction().commit();
            m_search.load(m_database);
            m_loadedVersion = bookVersion;
        }
        const int count = m_search.search(
            text, foldKana, SearchRunner::kFirstBatch,
            [&](std::vector<BookSearch::Hit>&& hits) {
                if (current()) emit hitsFound(ticket, QList<BookSearch::Hit>(hits.begin(), hits.end()));
            },
            current);
        if (current()) emit finished(ticket, count, QString());
    } catch (const db::DbError& e) {
        if (current()) emit finished(ticket, 0, e.message());
    }
}

SearchRunner::SearchRunner(db::Database& book, const db::ConnectionParams& params, QObject* parent)
    : QObject(parent), m_book(book), m_worker(new SearchWorker(params, m_latest))
{
    qRegisterMetaType<diary::BookSearch::Hit>();
    m_thread.setObjectName(QStringLiteral("SearchRunner"));
    m_worker->moveToThread(&m_thread);
    connect(m_worker, &SearchWorker::hitsFound, this, [this](int ticket, const QList<BookSearch::Hit>& hits) {
        if (ticket == m_latest.load()) emit hitsFound(ticket, hits);
    });
    connect(m_worker, &SearchWorker::finished, this, [this](int ticket, int count, const QString& error) {
        if (ticket == m_latest.load()) emit finished(ticket, count, error);
    });
    m_thread.start();
}

SearchRunner::~SearchRunner()
{
    m_latest.store(-1);
    m_thread.quit();
    m_thread.wait();
    // The thread is gone: its connection closes here.
    delete m_worker;
}

int SearchRunner::search(const QString& text, bool foldKana)
{
    // Another program may change a server's book at any time: read it again.
    const quint64 version = m_book.changeCount(QStringLiteral("JPDIARY")) + m_book.changeCount(QStringLiteral("KINSEN")) +
                            (m_book.sharedServer() ? ++m_sharedRound : 0);
    const int ticket = m_latest.load() + 1;
    m_latest.store(ticket);
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, ticket, text, foldKana, version] {
        worker->run(ticket, text, foldKana, version);
    });
    return ticket;
}

}  // namespace diary

#include "SearchRunner.moc"
