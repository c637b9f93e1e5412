#pragma once

#include "platform/text/Csv.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}

namespace cashbook {

// "金銭をCSVに書き出す": the cash lines of a range of days as a CSV file a
// spreadsheet opens: 年月日, コード, 勘定科目, 摘要, 入金, 出金, 残高.
class CashCsvExport {
public:
    struct Result {
        int lines = 0;
        QString error;  // empty when the file was written
    };

    // Lines from `from` to `to`, both included, in date order (the lines of a
    // day in the book's order). The file is replaced only once it is whole.
    // A character Shift_JIS cannot hold writes nothing and names the line.
    // Database errors are thrown.
    static Result write(db::Database& database, const QDate& from, const QDate& to, platform::Csv::Encoding encoding,
                        const QString& path);

    // An amount as the file holds it: no separators, no decimals for whole
    // yen, empty for none.
    static QString amountText(const QVariant& value);
};

}  // namespace cashbook
