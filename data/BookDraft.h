#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace data {

// A cash line as the user sees it while typing it.
struct DraftLine {
    QString code;
    QString description;
    std::optional<double> moneyIn;
    std::optional<double> moneyOut;

    bool operator==(const DraftLine&) const = default;
};

// What was being typed into a day and not yet stored: kept in a file beside
// the book a few seconds after typing stops, so that a crash or a power cut
// does not take it. The file is the owner's alone and replaced whole.
struct BookDraft {
    QDate day;

    bool hasDiary = false;
    QString weather;
    QString received;
    QString sent;
    QString diary;

    bool hasLine = false;
    // A line being added, or one of the day's stored lines being changed,
    // found again by what it held before.
    bool lineIsNew = true;
    DraftLine line;
    DraftLine lineBefore;

    bool isEmpty() const { return !hasDiary && !hasLine; }

    // The draft file of the book in `tableDir`.
    static QString fileFor(const QString& tableDir);

    // False when the file could not be written; an earlier draft then stays.
    bool save(const QString& path) const;

    enum class LoadResult { Loaded, None, Unreadable };
    // Reads the draft at `path`; None when there is no file.
    static LoadResult load(const QString& path, BookDraft& draft);
};

}  // namespace data
