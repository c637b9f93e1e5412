#pragma once

#include "diary/BookSearch.h"
#include "platform/db/Database.h"

#include <QList>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

Q_DECLARE_METATYPE(diary::BookSearch::Hit)

namespace diary {

class SearchWorker;

// Runs the search list's searches on a thread of its own, with a connection
// of its own, so that typing never waits for one. A new search makes the one
// under way stop; only the newest search reports.
class SearchRunner : public QObject {
    Q_OBJECT
public:
    // `book` is the program's connection: how to sign in to the book, and
    // whether it changed since the texts were read.
    explicit SearchRunner(db::Database& book, const db::ConnectionParams& params, QObject* parent = nullptr);
    // Waits for a search under way.
    ~SearchRunner() override;

    // Reads the book's texts ahead of the searches, unless they are read and
    // the book has not changed since: the first search then runs at once.
    void prepare();
    // Starts a search; returns its number, which the signals carry.
    int search(const QString& text, bool foldKana);
    // Whether the book may have changed since the last search was asked for.
    bool bookChangedSinceSearch() const;
    // The search under way stops and reports nothing.
    void cancel() { m_latest.fetch_add(1); }
    // The number of the newest search asked for.
    int latest() const { return m_latest.load(); }

    // How many days the first report of a search holds at most: a screenful.
    static constexpr int kFirstBatch = 40;

signals:
    // Some of the newest search's hits, in order after those reported before.
    void hitsFound(int ticket, const QList<diary::BookSearch::Hit>& hits);
    // The newest search is done: `count` days found, or `error` said.
    void finished(int ticket, int count, const QString& error);

private:
    quint64 bookVersion();

    db::Database& m_book;
    quint64 m_sharedRound = 0;
    quint64 m_searchedVersion = 0;
    std::atomic<int> m_latest{0};
    QThread m_thread;
    // Lives on m_thread; deleted once that has stopped.
    SearchWorker* m_worker = nullptr;
};

}  // namespace diary
