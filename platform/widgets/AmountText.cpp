/*
 * Reads a typed amount into a double and words the message for one that cannot be read. parse()
 * accepts full-width forms, several dash characters as minus, comma grouping in threes and a
 * decimal part, gives no value for blank text, and refuses amounts with more than 15 significant
 * digits.
 */
#include "platform/widgets/AmountText.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace widgets {

bool AmountText::parse(const QString& text, std::optional<double>& value)
{
    // Full-width digits, comma, point and minus become their plain forms.
    QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    for (QChar minus : {QChar(0x2212), QChar(0x2010), QChar(0x2011), QChar(0x2012), QChar(0x2013), QChar(0x2014)})
        t.replace(minus, QLatin1Char('-'));
    if (t.isEmpty()) {
        value.reset();
        return true;
    }
    static const QRegularExpression amount(
        QStringLiteral("^([+-]?)(\\d{1,3}(?:,\\d{3})+|\\d+)?(?:\\.(\\d+))?$"));
    const QRegularExpressionMatch m = amount.match(t);
    // A sign or point alone matches the pattern but holds no digits, so it is refused.
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0)) return false;
    QString whole = m.captured(2).remove(QLatin1Char(','));
    QString fraction = m.captured(3);
    // A double keeps 15 significant digits; more would be stored otherwise than typed.
    QString digits = whole + fraction;
    while (digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    // Example: 0012.500 gives digits 0012500, then 12500, then 125 after the fraction's trailing
    // zeros go; zeros of the whole part still count.
    while (fraction.endsWith(QLatin1Char('0')) && digits.endsWith(QLatin1Char('0'))) {
        fraction.chop(1);
        digits.chop(1);
    }
    if (digits.size() > 15) return false;
    bool ok = false;
    // The C locale reads the point as the decimal separator whatever the user's locale.
    const double number = QLocale::c().toDouble(
        m.captured(1) + (whole.isEmpty() ? QStringLiteral("0") : whole) + (fraction.isEmpty() ? QString() : u'.' + fraction), &ok);
    if (!ok || !std::isfinite(number)) return false;
    value = number;
    return true;
}

QString AmountText::refusal(const QString& column, const QString& text)
{
    return QStringLiteral("「%1」に入力された '%2' は金額として読めません。\r\n"
                          "数字で入力してください（例: 1000、1,000、-250、12.5）。")
        .arg(column, text);
}

}  // namespace widgets
