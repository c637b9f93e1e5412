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

namespace {

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The index after the line break that ends the line holding `i` (the text's
// end when there is none).
qsizetype nextLine(const QString& text, qsizetype i)
{
    const qsizetype n = text.size();
    while (i < n && !isLineEnd(text.at(i))) ++i;
    if (i < n && text.at(i) == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
    return i < n ? i + 1 : n;
}

// The line breaks in text[from, to).
int breaksIn(const QString& text, qsizetype from, qsizetype to)
{
    int lines = 0;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (i + 1 >= to || text.at(i + 1) != QLatin1Char('\n')))) ++lines;
    }
    return lines;
}

}  // namespace

std::vector<Csv::Record> Csv::parse(const QString& text)
{
    std::vector<Record> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    while (i < n) {
        const qsizetype start = i;
        Record current;
        current.line = line;
        QString field;
        bool quoted = false;       // the field began with a quote
        bool inQuotes = false;
        bool spanned = false;      // a quoted field ran over a line break
        bool ended = false;        // the record reached its line break
        bool nul = false;
        while (i < n && current.problem.isEmpty() && !ended) {
            const QChar c = text.at(i);
            if (c.isNull()) {
                nul = true;
                current.problem = QStringLiteral("NUL文字が含まれています");
            } else if (inQuotes) {
                if (c == QLatin1Char('"') && i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else if (c == QLatin1Char('"')) {
                    inQuotes = false;
                } else {
                    spanned = spanned || isLineEnd(c);
                    field += c;
                }
            } else if (quoted && c != QLatin1Char(',') && !isLineEnd(c)) {
                current.problem = QStringLiteral("引用符の後に文字があります");
            } else if (c == QLatin1Char('"')) {
                if (!field.isEmpty()) current.problem = QStringLiteral("項目の途中に引用符があります");
                inQuotes = quoted = true;
            } else if (c == QLatin1Char(',')) {
                current.fields.append(std::exchange(field, {}));
                quoted = false;
            } else if (isLineEnd(c)) {
                if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
                ended = true;
            } else {
                field += c;
            }
            ++i;
        }
        if (current.problem.isEmpty() && inQuotes) current.problem = QStringLiteral("引用符が閉じられていません");
        if (current.problem.isEmpty()) {
            current.fields.append(field);
        } else {
            // A quote that ran over line breaks and then did not end its field
            // well was never closed on its own line: that line alone is the
            // row in error, and the rows after it are read as rows again.
            if (spanned && !nul)
                current.problem = QStringLiteral("引用符が閉じられていません");
            i = spanned ? nextLine(text, start) : nextLine(text, i - 1);
            current.fields = {text.mid(start, i - start).trimmed()};
        }
        line += breaksIn(text, start, i);
        // A line holding nothing at all is no record.
        if (!current.problem.isEmpty() || current.fields.size() > 1 || !current.fields.front().isEmpty())
            records.push_back(std::move(current));
    }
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
