#include "diary/SearchWorker.h"

#include "diary/SearchRunner.h"
#include "platform/db/DbError.h"

namespace diary {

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
        m_search.refresh(m_database);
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

}  // namespace diary
