#pragma once

#include <QDate>
#include <QString>

#include <array>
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

private:
    struct Day {
        QDate day;
        QString texts[kFieldCount];
        QString folded[kFieldCount];
    };
    const QString& searched(const Day& day, int field, bool foldKana);

    std::vector<Day> m_days;
    // The texts with their kana folded too, made at the first search that asks for it.
    std::vector<std::array<QString, kFieldCount>> m_kanaFolded;
    bool m_loaded = false;
};

}  // namespace diary
