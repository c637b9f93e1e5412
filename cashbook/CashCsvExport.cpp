/*
 * Writes the cash lines between two dates as one CSV text, built in memory record by record, then
 * encoded and saved in one step. Each KINSEN row gets its subject name from a hash filled
 * beforehand from CashSummary::subjects, and its amounts pass through amountText. The file is
 * touched only once the whole text encodes. When Shift_JIS cannot hold a character, the record
 * offsets kept while building find that record's date for the error, and the result reports zero
 * lines.
 */
#include "cashbook/CashCsvExport.h"

#include "cashbook/CashSummary.h"
#include "platform/db/Database.h"
#include "platform/db/DisplayFormat.h"
#include "platform/db/Statement.h"
#include "platform/files/SafeFile.h"
#include "platform/text/ShiftJis.h"

#include <QHash>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace cashbook {

namespace {

QString text(const db::Value& v)
{
    const auto* s = std::get_if<QString>(&v);
    return s ? *s : QString();
}

// "2026/12/13": QDate::toString with a format parses the format for every line.
QString dateText(const QDate& date)
{
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", date.year(), date.month(), date.day());
    return QString::fromLatin1(buffer, n);
}

}  // namespace

QString CashCsvExport::amountText(const QVariant& value)
{
    // An invalid or null amount gives an empty field rather than 0, so a line with no 入金 leaves
    // that column blank.
    if (!value.isValid() || value.isNull()) return {};
    return db::formatNumber(value.toDouble(), QStringLiteral("0.##"));
}

CashCsvExport::Result CashCsvExport::write(db::Database& database, const QDate& from, const QDate& to,
                                           platform::Csv::Encoding encoding, const QString& path)
{
    Result result;
    QString content = platform::Csv::record({QStringLiteral("年月日"), QStringLiteral("コード"), QStringLiteral("勘定科目"),
                                             QStringLiteral("摘要"), QStringLiteral("入金"), QStringLiteral("出金"),
                                             QStringLiteral("残高")});
    // Where each record starts, to name a line Shift_JIS cannot hold.
    std::vector<std::pair<qsizetype, QDate>> starts;
    // The subjects looked up here rather than joined: the join's index probe
    // for each line cost more than the lines' own read.
    QHash<QString, QString> subjects;
    for (const CashSummary::Subject& s : CashSummary::subjects(database)) subjects.insert(s.code, s.name);
    db::Statement select(database, QStringLiteral("SELECT \"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN, ZANDAKA FROM KINSEN "
                                                  "WHERE \"DATE\" BETWEEN ? AND ? ORDER BY \"DATE\""));
    select.select({from, to}, [&](db::Row&& row) {
        const QDate date = std::get<QDate>(row[0]);
        // Offsets are kept only for Shift_JIS, the encoding whose encode can fail here. Each
        // offset is the text's length before the record is appended, which is where that record
        // begins.
        if (encoding == platform::Csv::Encoding::ShiftJis) starts.emplace_back(content.size(), date);
        const QString code = text(row[1]).trimmed();
        // A code the hash does not hold gets an empty subject name.
        content += platform::Csv::record({dateText(date), code, subjects.value(code), text(row[2]),
                                          amountText(db::toVariant(row[3])), amountText(db::toVariant(row[4])),
                                          amountText(db::toVariant(row[5]))});
        ++result.lines;
    });
    database.transaction().commit();
    const std::optional<QByteArray> bytes = platform::Csv::encode(content, encoding);
    if (!bytes) {
        const qsizetype at = platform::ShiftJis::firstUnencodable(content);
        // upper_bound finds the first record starting after the bad character, so the one before
        // it holds it. With starts at 30 and 80 and the character at 95, it lands at the end and
        // the record at 80 is named. A character in the header row finds begin, so no date is
        // named.
        auto line = std::upper_bound(starts.begin(), starts.end(), at,
                                     [](qsizetype pos, const auto& start) { return pos < start.first; });
        const QString where = line == starts.begin() ? QString() : dateText(std::prev(line)->second) + QStringLiteral(" の行の");
        // A character outside the BMP is two UTF-16 units; taking both shows it whole in the
        // message.
        const QString ch = at >= 0 && content.at(at).isHighSurrogate() ? content.mid(at, 2) : content.mid(at, 1);
        result.error = QStringLiteral("%1「%2」はShift_JISで書けない文字です。\r\nUTF-8（BOM付き）で書き出してください。").arg(where, ch);
        result.lines = 0;
        return result;
    }
    // A failed save leaves its reason in result.error and reports no lines.
    if (!files::SafeFile::save(path, *bytes, &result.error)) result.lines = 0;
    return result;
}

}  // namespace cashbook
