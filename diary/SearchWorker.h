#pragma once

#include "diary/BookSearch.h"
#include "platform/db/Database.h"

#include <QList>
#include <QObject>

#include <atomic>

namespace diary {

// The part of the runner that lives on its thread.
class SearchWorker : public QObject {
    Q_OBJECT
public:
    SearchWorker(const db::ConnectionParams& params, const std::atomic<int>& latest) : m_params(params), m_latest(latest) {}

    void run(int ticket, const QString& text, bool foldKana, quint64 bookVersion);
    // Reads the book's texts, or those changed since they were read, unless
    // those read are of `bookVersion`.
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

}  // namespace diary
