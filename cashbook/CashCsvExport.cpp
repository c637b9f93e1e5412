#include "cashbook/CashCsvExport.h"

#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/text/ShiftJis.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace cashbook {

namespace {

QString text(const db::Value& v)
{
    const auto* s = std::get_if<QString>(&v);
    return s ? *s : QString();
}

}  // namespace

QString CashCsvExport::amountText(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return {};
    const double v = value.toDouble();
    if (std::abs(v) < 1e15 && v == std::floor(v)) return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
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
    db::Statement select(database, QStringLiteral(
                                       "SELECT k.\"DATE\", k.CODE, s.KAMOKU, k.TEKIYOU, k.NYUUKIN, k.SHUKKIN, k.ZANDAKA "
                                       "FROM KINSEN k LEFT JOIN KAMOKU s ON s.CODE = k.CODE "
                                       "WHERE k.\"DATE\" BETWEEN ? AND ? ORDER BY k.\"DATE\""));
    select.select({from, to}, [&](db::Row&& row) {
        const QDate date = std::get<QDate>(row[0]);
        if (encoding == platform::Csv::Encoding::ShiftJis) starts.emplace_back(content.size(), date);
        content += platform::Csv::record({date.toString(QStringLiteral("yyyy/MM/dd")), text(row[1]).trimmed(),
                                          text(row[2]), text(row[3]), amountText(db::toVariant(row[4])),
                                          amountText(db::toVariant(row[5])), amountText(db::toVariant(row[6]))});
        ++result.lines;
    });
    database.transaction().commit();
    const std::optional<QByteArray> bytes = platform::Csv::encode(content, encoding);
    if (!bytes) {
        const qsizetype at = platform::ShiftJis::firstUnencodable(content);
        auto line = std::upper_bound(starts.begin(), starts.end(), at,
                                     [](qsizetype pos, const auto& start) { return pos < start.first; });
        const QString where = line == starts.begin() ? QString()
                                                     : std::prev(line)->second.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" の行の");
        const QString ch = at >= 0 && content.at(at).isHighSurrogate() ? content.mid(at, 2) : content.mid(at, 1);
        result.error = QStringLiteral("%1「%2」はShift_JISで書けない文字です。\r\nUTF-8（BOM付き）で書き出してください。").arg(where, ch);
        result.lines = 0;
        return result;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        result.error = QStringLiteral("%1 に書き込めません。\r\n%2").arg(QDir::toNativeSeparators(path), file.errorString());
        result.lines = 0;
    }
    return result;
}

}  // namespace cashbook
