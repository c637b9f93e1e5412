/*
 * expand scans the text for each "[" with a later "]", copies what lies between spans as it is and
 * hands the inside to evaluate. evaluate resolves Date and Page, matched case-insensitively, from
 * the context, and otherwise splits at the first dot into dataset and field for the context's
 * lookup.
 */
#include "platform/report/TextExpression.h"

#include "platform/db/DisplayFormat.h"

namespace report {

namespace {

QString evaluate(const QString& expression, const QString& displayFormat, const TextExpression::Context& context)
{
    const QString e = expression.trimmed();
    if (e.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) {
        return context.printDate.toString(QStringLiteral("yyyy/MM/dd"));
    }
    if (e.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0) return QString::number(context.page);
    const qsizetype dot = e.indexOf(QLatin1Char('.'));
    // With no dot, a leading dot or no lookup set, the expression comes back in its brackets,
    // untrimmed: "[Total]" prints as "[Total]".
    if (dot <= 0 || !context.field) return QLatin1Char('[') + expression + QLatin1Char(']');
    QString field = e.mid(dot + 1).trimmed();
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"'))) {
        field = field.mid(1, field.size() - 2);
    }
    const TextExpression::Value v = context.field(e.left(dot).trimmed(), field);
    // Only a numeric value with a display format goes through formatNumber; any other value prints
    // its text.
    if (v.number && !displayFormat.isEmpty()) return db::formatNumber(*v.number, displayFormat);
    return v.text;
}

}  // namespace

QString TextExpression::expand(const QString& text, const QString& displayFormat, const Context& context)
{
    QString out;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        // With no "[" left, or a "[" never closed, the loop stops and the rest is copied
        // unchanged.
        if (close < 0) break;
        out += QStringView(text).mid(from, open - from);
        out += evaluate(text.mid(open + 1, close - open - 1), displayFormat, context);
        from = close + 1;
    }
    out += QStringView(text).mid(from);
    return out;
}

}  // namespace report
