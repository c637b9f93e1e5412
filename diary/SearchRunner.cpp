#include "diary/SearchRunner.h"

#include "platform/db/DbError.h"

namespace diary {

// The part of the runner that lives on its thread.
class SearchWorker : public QObject {
    Q_OBJECT
public:
    SearchWorker(const db::ConnectionParams& params, const std::atomic<int>& latest) : m_params(params), m_latest(latest) {}

    void run(int ticket, const QString& text, bool foldKana, quint64 bookVersion);
    // Reads the book's texts unless those read are of `bookVersion`.
    void prepare(quint64 bookVersion);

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
        prepare(bookVersion);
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

void SearchWorker::prepare(quint64 bookVersion)
{
    if (m_search.isLoaded() && m_loadedVersion == bookVersion) return;
    if (!m_database.isOpen()) m_database.open(m_params);
    try {
        m_search.load(m_database);
    } catch (const db::DbError&) {
        // Nothing held open after a failure: the next search attaches afresh.
        m_database.close();
        throw;
    }
    m_loadedVersion = bookVersion;
    // An idle transaction left open would keep the old versions of every row
    // the program rewrites from being collected.
    m_database.transaction().commit();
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

bool SearchRunner::bookChangedSinceSearch() const
{
    return m_book.sharedServer() || m_book.changeCount(QStringLiteral("JPDIARY")) +
                                            m_book.changeCount(QStringLiteral("KINSEN")) != m_searchedVersion;
}

quint64 SearchRunner::bookVersion()
{
    // Another program may change a server's book at any time: read it again.
    return m_book.changeCount(QStringLiteral("JPDIARY")) + m_book.changeCount(QStringLiteral("KINSEN")) +
           (m_book.sharedServer() ? ++m_sharedRound : 0);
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

#include "SearchRunner.moc"
