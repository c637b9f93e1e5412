#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace db {
class Database;
}

namespace diary {

// The search list's search: every day whose texts hold a text, newest first.
// The book's texts are read once into memory, folded for matching (see
// TextFold), and searched there: a search then costs a pass over a few
// megabytes instead of a read of the whole book.
class BookSearch {
public:
    // Where a day's hit was found, in the order the fields are examined.
    enum class Field { Diary, Weather, Received, Sent, Description };
    static QString fieldName(Field field);

    struct Hit {
        QDate day;
        Field field = Field::Diary;
        // A piece of the field's text around the match, on one line.
        QString snippet;
        int matchStart = 0;
        int matchLength = 0;
    };

    // Reads every day's weather, post, diary text and cash-line descriptions.
    void load(db::Database& database);
    // Reads again only the days whose rows were written or deleted since the
    // last read, found by the engine's record versions and each day's number
    // of lines; reads everything when nothing is held yet. Either call should
    // run in a transaction of its own: the threshold it notes is the oldest
    // transaction still active at its start.
    void refresh(db::Database& database);
    bool isLoaded() const { return m_loaded; }

    // Hands the hits over newest first, in batches: the first one as soon as
    // `firstBatch` days are found, so a list can show them while the rest are
    // sought. `keepGoing` is asked between days; false stops the search.
    // Returns the number of days found. Substrings match; an empty text finds
    // nothing.
    int search(const QString& text, bool foldKana, int firstBatch,
               const std::function<void(std::vector<Hit>&&)>& onHits, const std::function<bool()>& keepGoing = {});

    // The first match of `text` in `inText` as [start, start + length) of `inText`,
    // or start -1.
    static std::pair<int, int> find(const QString& inText, const QString& text, bool foldKana);

    static constexpr int kFieldCount = 5;
    // More changed days than this are read in one pass over the book.
    static constexpr size_t kDayByDayLimit = 1000;

private:
    struct Day {
        QDate day;
        QString texts[kFieldCount];
        QString folded[kFieldCount];
        // The folded texts with their kana folded too, made at the first search that asks for it.
        QString kana[kFieldCount];
        // What the day held when read, to notice deletions.
        bool diaryRow = false;
        int lines = 0;
    };
    void fold(Day& day) const;
    void foldKanaOfAll();

    std::vector<Day> m_days;
    // Rows of transactions numbered from here on may not have been seen by the last read.
    double m_unseenFrom = 0;
    bool m_kanaFolded = false;
    bool m_loaded = false;
};

}  // namespace diary
