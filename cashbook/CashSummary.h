#pragma once

#include <QDate>
#include <QString>

#include <vector>

namespace db {
class Database;
}

namespace cashbook {

// "集計": money in and out of the cash lines by period and by subject. With
// a closing day (締め日) of 1 to 28 a month runs from the day after the
// previous month's closing day to its own: a line on the 26th with a closing
// day of 25 counts in the next month, and in the next year after December's.
class CashSummary {
public:
    static constexpr int kMonthEnd = 0;

    struct Amount {
        double in = 0;
        double out = 0;
        double difference() const { return in - out; }
        Amount& operator+=(const Amount& o)
        {
            in += o.in;
            out += o.out;
            return *this;
        }
    };
    struct Subject {
        QString code;  // empty: the lines whose code has no subject
        QString name;
    };
    struct Period {
        int key = 0;   // the month (1 to 12) or the year
        QString label;
        QDate from;
        QDate to;
    };
    struct Table {
        std::vector<Period> periods;
        // The subjects with lines in the periods, by code; the lines without one last.
        std::vector<Subject> subjects;
        // cells[period][subject]
        std::vector<std::vector<Amount>> cells;

        Amount periodTotal(std::size_t period) const;
        Amount subjectTotal(std::size_t subject) const;
        Amount total() const;
    };

    // The twelve months of `year`, all of them whether they have lines or not.
    static Table months(db::Database& database, int year, int closingDay);
    // Every year from the first line's to the last's.
    static Table years(db::Database& database, int closingDay);

    // Every subject of the book, by code.
    static std::vector<Subject> subjects(db::Database& database);

    // The year and month a line of `date` counts in.
    static std::pair<int, int> monthOf(const QDate& date, int closingDay);
    static QDate monthStart(int year, int month, int closingDay);
    static QDate monthEnd(int year, int month, int closingDay);

    static inline const QString kNoSubject = QStringLiteral("科目なし");
};

}  // namespace cashbook
