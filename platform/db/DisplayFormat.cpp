/*
 * Renders dates and numbers by hand-parsed display patterns rather than by Qt's own format
 * strings. formatDate scans its pattern left to right, copying quoted literals and expanding runs
 * of y, m and d. formatNumber reads digit counts and grouping from the pattern, then builds text
 * from the rounded magnitude and puts the sign back.
 */
#include "platform/db/DisplayFormat.h"

#include <cmath>

namespace db {

namespace {

// Indexed by QDate::dayOfWeek() minus one, so Monday is first and Sunday last.
const char16_t* const kShortDayNames[] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};
const char16_t* const kLongDayNames[] = {u"月曜日", u"火曜日", u"水曜日", u"木曜日",
                                         u"金曜日", u"土曜日", u"日曜日"};

// Counts characters from pos that equal c ignoring case; c must be lower case. For "YYyy/mm" at
// pos 0 with 'y' it returns 4.
int runLength(const QString& s, int pos, QChar c)
{
    int n = 0;
    while (pos + n < s.size() && s[pos + n].toLower() == c) ++n;
    return n;
}

}  // namespace

QString formatDate(const QDate& date, const QString& pattern)
{
    if (!date.isValid()) return {};
    if (pattern.isEmpty()) return date.toString(QStringLiteral("yyyy/MM/dd"));
    QString out;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        // A quote starts a literal that runs to the next quote of the same kind; an unclosed quote
        // takes the rest of the pattern. For yyyy"年", 年 is copied and scanning resumes after the
        // closing quote.
        if (c == u'"' || c == u'\'') {
            const int end = pattern.indexOf(c, i + 1);
            const int stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar lc = c.toLower();
        if (lc == u'y') {
            const int n = runLength(pattern, i, u'y');
            // One or two y give a two-digit year (2024 becomes "24"); three or more give four
            // digits.
            out += n <= 2 ? QString::asprintf("%02d", date.year() % 100)
                          : QString::asprintf("%04d", date.year());
            i += n;
        } else if (lc == u'm') {
            const int n = runLength(pattern, i, u'm');
            out += n >= 2 ? QString::asprintf("%02d", date.month()) : QString::number(date.month());
            i += n;
        } else if (lc == u'd') {
            const int n = runLength(pattern, i, u'd');
            const int dow = date.dayOfWeek() - 1;
            // Four or more d give the long weekday name, three the short one, two a zero-padded
            // day and one the bare day.
            if (n >= 4)
                out += QString::fromUtf16(kLongDayNames[dow]);
            else if (n == 3)
                out += QString::fromUtf16(kShortDayNames[dow]);
            else
                out += n == 2 ? QString::asprintf("%02d", date.day()) : QString::number(date.day());
            i += n;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString formatNumber(double value, const QString& pattern)
{
    // With no pattern a number prints with up to 15 significant digits.
    if (pattern.isEmpty()) return QString::number(value, 'g', 15);
    const int dot = pattern.indexOf(u'.');
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    const bool grouping = intPart.contains(u',');
    // Only '0' sets a minimum count of integer digits. In the fraction, each '0' or '#' allows a
    // digit, but only '0' keeps a trailing zero.
    const int minInt = static_cast<int>(intPart.count(u'0'));
    const int maxFrac = static_cast<int>(fracPart.count(u'0') + fracPart.count(u'#'));
    const int minFrac = static_cast<int>(fracPart.count(u'0'));

    const double scale = std::pow(10.0, maxFrac);
    // Rounds the magnitude to maxFrac decimals. For "#,##0.0#" and -1234.567: maxFrac 2, rounded
    // 1234.57, frac "57", whole "1,234", result "-1,234.57".
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    // A pattern made only of '#' shows a value that rounds to zero as empty text.
    if (rounded == 0.0 && minInt == 0 && minFrac == 0) return {};

    QString digits = QString::number(rounded, 'f', maxFrac);
    QString whole = digits, frac;
    if (const int p = static_cast<int>(digits.indexOf(u'.')); p >= 0) {
        whole = digits.left(p);
        frac = digits.mid(p + 1);
    }
    while (frac.size() > minFrac && frac.endsWith(u'0')) frac.chop(1);
    // Drops a lone zero that no '0' requires, so 0.5 under "#.##" becomes ".5".
    if (whole == u"0" && minInt == 0) whole.clear();
    while (whole.size() < minInt) whole.prepend(u'0');
    if (grouping) {
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, u',');
    }
    QString out = (value < 0 ? QStringLiteral("-") : QString()) + whole;
    if (!frac.isEmpty()) out += u'.' + frac;
    return out;
}

}  // namespace db
