#pragma once

#include "cashbook/CsvMapping.h"
#include "platform/text/Csv.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace cashbook {

// "金銭をCSVから読み込む": the lines of a bank's or card company's CSV file
// into the cash book, all in one transaction or none.
class CashCsvImport {
public:
    struct Line {
        int fileLine = 0;
        QDate date;
        QString description;
        std::optional<double> in;
        std::optional<double> out;
        QString code;
        // A line of the book has the same amount within three days and a
        // description alike: `bookDate`, `bookDescription`.
        bool duplicate = false;
        QDate bookDate;
        QString bookDescription;
        // Stored by store(); duplicates start unchosen.
        bool chosen = true;

        // "帳簿の2026/12/10「ケーキ」と同じようです" for a duplicate.
        QString likeText() const;
    };
    struct Refused {
        int fileLine = 0;
        QString reason;
    };
    struct Plan {
        std::vector<Line> lines;
        std::vector<Refused> refused;
    };
    // What an import stored, for taking it back.
    struct Stored {
        struct Row {
            QByteArray key;  // RDB$DB_KEY
            Line line;
        };
        std::vector<Row> rows;
        std::vector<QDate> madeDays;
    };
    struct Undone {
        int removed = 0;
        int kept = 0;  // changed since the import: left in the book
    };

    static constexpr int kDuplicateDays = 3;
    static constexpr int kDescriptionLength = 120;

    // The records of a file, Shift_JIS or UTF-8 as its bytes show. False, with
    // the reason, when it cannot be read.
    static bool readFile(const QString& path, std::vector<platform::Csv::Record>& records, QString* error,
                         platform::Csv::Encoding* found = nullptr);

    // The lines `mapping` reads from `records` and the rows it cannot read,
    // each with its line of the file and why.
    static Plan plan(const std::vector<platform::Csv::Record>& records, const CsvMapping& mapping);

    // Flags the lines the book seems to hold already: a line of the same
    // amount within kDuplicateDays days whose description is alike, each line
    // of the book answering for one line of the file at most. Flagged lines
    // are unchosen.
    static void flagDuplicates(db::Database& database, Plan& plan);

    // Stores the chosen lines with a diary day for each date that has none,
    // and commits; on any failure nothing is stored and the error is thrown.
    static Stored store(db::Database& database, const std::vector<Line>& lines);

    // Removes what `stored` added: lines still as they were stored, and the
    // days it made that hold nothing now, but for `keepDay`.
    static Undone undo(db::Database& database, const Stored& stored, const QDate& keepDay = {});

    // "1,234", "-1,234", "△1,234", "(1,234)", "¥1,234", "1234円", full-width
    // digits. Nothing for an empty text; false in `ok` for one that is no amount.
    static std::optional<double> parseAmount(const QString& text, bool* ok);

    // Two descriptions read as the same line: once widths, case and kana are
    // folded and spaces and punctuation dropped, equal, one holding the other,
    // or sharing most of their pairs of characters. Two empty ones are alike.
    static bool alike(const QString& a, const QString& b);
};

}  // namespace cashbook
