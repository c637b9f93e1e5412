#include "platform/text/Csv.h"

#include "platform/text/ShiftJis.h"

#include <QStringDecoder>

namespace platform {

QString Csv::record(const QStringList& fields)
{
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) out += QLatin1Char(',');
        const QString& field = fields.at(i);
        const bool quote = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"'))
                           || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))
                           || (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
        if (quote) {
            out += QLatin1Char('"');
            out += QString(field).replace(QLatin1Char('"'), QLatin1String("\"\""));
            out += QLatin1Char('"');
        } else {
            out += field;
        }
    }
    out += QLatin1String("\r\n");
    return out;
}

std::vector<Csv::Record> Csv::parse(const QString& text)
{
    std::vector<Record> records;
    Record current;
    QString field;
    bool inQuotes = false;
    bool quotedField = false;
    bool recordStarted = false;
    int line = 1;
    const qsizetype n = text.size();
    const auto endField = [&] {
        current.fields.append(field);
        field.clear();
        quotedField = false;
    };
    const auto endRecord = [&] {
        endField();
        // A line holding nothing at all is no record.
        if (current.fields.size() > 1 || !current.fields.front().isEmpty())
            records.push_back(std::move(current));
        current = Record{};
        recordStarted = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!recordStarted) {
            current.line = line;
            recordStarted = true;
        }
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (i + 1 >= n || text.at(i + 1) != QLatin1Char('\n'))))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && field.isEmpty() && !quotedField) {
            inQuotes = true;
            quotedField = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
            ++line;
            endRecord();
        } else {
            field += c;
        }
    }
    if (inQuotes) current.problem = QStringLiteral("引用符が閉じられていません");
    if (recordStarted) endRecord();
    return records;
}

QString Csv::decode(const QByteArray& bytes, Encoding* found)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (found) *found = Encoding::Utf8Bom;
        // The decoder keeps a byte-order mark as a character.
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    }
    if (found) *found = Encoding::ShiftJis;
    return ShiftJis::decode(bytes);
}

std::optional<QByteArray> Csv::encode(const QString& text, Encoding encoding)
{
    if (encoding == Encoding::Utf8Bom) return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    return ShiftJis::encode(text);
}

}  // namespace platform
