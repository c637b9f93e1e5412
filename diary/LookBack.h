#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <map>
#include <vector>

namespace db {
class Database;
}

namespace diary {

// What looking back over the book reads: which days of a month hold
// something, and the same day of the earlier years. Each is a few keyed
// queries, never a walk over the diary table.
class LookBack {
public:
    enum Mark { Text = 1, Picture = 2, Cash = 4 };

    // The marks of each day of the month that has any, by day of the month.
    static std::map<int, int> monthMarks(db::Database& database, int year, int month);

    struct Memory {
        QDate day;
        QString weather;
        // The first lines of the diary text.
        QString opening;
        bool hasPicture = false;
        double moneyIn = 0;
        double moneyOut = 0;
    };
    // The same month and day of every earlier year that has a record, newest
    // first. On 28 February of a year without a 29th, earlier 29ths show too.
    static std::vector<Memory> onThisDay(db::Database& database, const QDate& day);
    // The day's picture as stored; empty when it has none.
    static QByteArray pictureOf(db::Database& database, const QDate& day);
    // Grows with every write to the diary or the cash lines through the
    // connection; other connections to a server's book are not counted.
    static quint64 writesThrough(const db::Database& database);
    // How much of the diary text a memory holds.
    static constexpr int kOpeningLength = 120;
};

}  // namespace diary
