#include "platform/calendar/JapaneseCalendar.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace platform {

namespace {

// The holiday law took effect on 20 July 1948; the substitute holiday came
// with its amendment of 12 April 1973, the citizens' holiday with that of
// 27 December 1985, and substitutes that skip further holidays in 2007.
const QDate kLawStart(1948, 7, 20);
const QDate kSubstituteStart(1973, 4, 12);
const QDate kCitizensStart(1985, 12, 27);
constexpr int kLongerSubstituteFrom = 2007;

// The `n`th (1-based) Monday of a month.
QDate nthMonday(int year, int month, int n)
{
    const QDate first(year, month, 1);
    const int toMonday = (Qt::Monday - first.dayOfWeek() + 7) % 7;
    return first.addDays(toMonday + 7 * (n - 1));
}

// The equinox day by the usual approximation: the mean tropical year from a
// 1980 epoch, less the leap days since.
QDate equinox(int year, int month, double epoch1980, double epochBefore)
{
    if (year < 1900 || year > 2099) return {};
    const double years = year - 1980;
    // Whole leap-day steps counted towards zero, as the formula is stated.
    const double day = year >= 1980 ? epoch1980 + 0.242194 * years - std::trunc(years / 4.0)
                                     : epochBefore + 0.242194 * years - std::trunc((year - 1983) / 4.0);
    return QDate(year, month, static_cast<int>(std::floor(day)));
}

// The days named by the law for `year`, before substitutes and citizens' days.
std::map<QDate, QString> namedDays(int year)
{
    std::map<QDate, QString> days;
    const auto add = [&](const QDate& d, const QString& name) {
        if (d.isValid() && d >= kLawStart) days[d] = name;
    };
    add(QDate(year, 1, 1), QStringLiteral("元日"));
    add(year >= 2000 ? nthMonday(year, 1, 2) : QDate(year, 1, 15), QStringLiteral("成人の日"));
    if (year >= 1967) add(QDate(year, 2, 11), QStringLiteral("建国記念の日"));
    if (year >= 2020) add(QDate(year, 2, 23), QStringLiteral("天皇誕生日"));
    add(JapaneseCalendar::vernalEquinox(year), QStringLiteral("春分の日"));
    if (year <= 1988) add(QDate(year, 4, 29), QStringLiteral("天皇誕生日"));
    else if (year <= 2006) add(QDate(year, 4, 29), QStringLiteral("みどりの日"));
    else add(QDate(year, 4, 29), QStringLiteral("昭和の日"));
    add(QDate(year, 5, 3), QStringLiteral("憲法記念日"));
    if (year >= 2007) add(QDate(year, 5, 4), QStringLiteral("みどりの日"));
    add(QDate(year, 5, 5), QStringLiteral("こどもの日"));
    // The Olympic years moved three holidays to the days of the games.
    if (year == 2020) add(QDate(2020, 7, 23), QStringLiteral("海の日"));
    else if (year == 2021) add(QDate(2021, 7, 22), QStringLiteral("海の日"));
    else if (year >= 2003) add(nthMonday(year, 7, 3), QStringLiteral("海の日"));
    else if (year >= 1996) add(QDate(year, 7, 20), QStringLiteral("海の日"));
    if (year == 2020) add(QDate(2020, 8, 10), QStringLiteral("山の日"));
    else if (year == 2021) add(QDate(2021, 8, 8), QStringLiteral("山の日"));
    else if (year >= 2016) add(QDate(year, 8, 11), QStringLiteral("山の日"));
    if (year >= 2003) add(nthMonday(year, 9, 3), QStringLiteral("敬老の日"));
    else if (year >= 1966) add(QDate(year, 9, 15), QStringLiteral("敬老の日"));
    add(JapaneseCalendar::autumnalEquinox(year), QStringLiteral("秋分の日"));
    if (year == 2020) add(QDate(2020, 7, 24), QStringLiteral("スポーツの日"));
    else if (year == 2021) add(QDate(2021, 7, 23), QStringLiteral("スポーツの日"));
    else if (year >= 2020) add(nthMonday(year, 10, 2), QStringLiteral("スポーツの日"));
    else if (year >= 2000) add(nthMonday(year, 10, 2), QStringLiteral("体育の日"));
    else if (year >= 1966) add(QDate(year, 10, 10), QStringLiteral("体育の日"));
    add(QDate(year, 11, 3), QStringLiteral("文化の日"));
    add(QDate(year, 11, 23), QStringLiteral("勤労感謝の日"));
    if (year >= 1989 && year <= 2018) add(QDate(year, 12, 23), QStringLiteral("天皇誕生日"));

    // Days of the imperial house made holidays by laws of their own.
    static const struct {
        int y, m, d;
        const char* name;
    } oneOff[] = {
        {1959, 4, 10, "皇太子明仁親王の結婚の儀"}, {1989, 2, 24, "昭和天皇の大喪の礼"},
        {1990, 11, 12, "即位礼正殿の儀"},         {1993, 6, 9, "皇太子徳仁親王の結婚の儀"},
        {2019, 5, 1, "天皇の即位の日"},           {2019, 10, 22, "即位礼正殿の儀"},
    };
    for (const auto& day : oneOff) {
        if (day.y == year) add(QDate(day.y, day.m, day.d), QString::fromUtf8(day.name));
    }
    return days;
}

}  // namespace

QDate JapaneseCalendar::vernalEquinox(int year)
{
    return equinox(year, 3, 20.8431, 20.8357);
}

QDate JapaneseCalendar::autumnalEquinox(int year)
{
    return equinox(year, 9, 23.2488, 23.2588);
}

std::vector<JapaneseCalendar::Holiday> JapaneseCalendar::holidays(int year)
{
    std::map<QDate, QString> days = namedDays(year);
    const auto isNamed = [&](const QDate& d) { return days.count(d) > 0; };

    // No holiday falls late enough in December for either rule below to
    // reach into the next year.
    std::map<QDate, QString> extra;
    // A holiday on a Sunday gives the next day that is no holiday (before
    // 2007: the Monday, unless it is one).
    for (const auto& [sunday, name] : days) {
        if (sunday.dayOfWeek() != Qt::Sunday || sunday < kSubstituteStart) continue;
        QDate next = sunday.addDays(1);
        if (year >= kLongerSubstituteFrom) {
            while (isNamed(next)) next = next.addDays(1);
        } else if (isNamed(next)) {
            continue;
        }
        extra[next] = QStringLiteral("振替休日");
    }
    // A day between two holidays that is neither a holiday nor a Sunday.
    for (const auto& [d, name] : days) {
        const QDate between = d.addDays(1);
        if (between < kCitizensStart || isNamed(between) || extra.count(between)) continue;
        if (between.dayOfWeek() != Qt::Sunday && isNamed(between.addDays(1))) extra[between] = QStringLiteral("国民の休日");
    }
    days.insert(extra.begin(), extra.end());

    std::vector<Holiday> list;
    list.reserve(days.size());
    for (const auto& [d, name] : days) list.push_back({d, name});
    return list;
}

QString JapaneseCalendar::holidayName(const QDate& date)
{
    if (!date.isValid()) return {};
    for (const Holiday& h : holidays(date.year())) {
        if (h.date == date) return h.name;
    }
    return {};
}

namespace {

struct Era {
    QDate start;
    const char* name;
    char letter;
};

// Newest first.
const Era kEras[] = {
    {QDate(2019, 5, 1), "令和", 'R'}, {QDate(1989, 1, 8), "平成", 'H'}, {QDate(1926, 12, 25), "昭和", 'S'},
    {QDate(1912, 7, 30), "大正", 'T'},  {QDate(1868, 10, 23), "明治", 'M'},
};

}  // namespace

QString JapaneseCalendar::eraYear(const QDate& date)
{
    for (const Era& era : kEras) {
        if (date >= era.start) {
            const int n = date.year() - era.start.year() + 1;
            return QString::fromUtf8(era.name) + (n == 1 ? QStringLiteral("元") : QString::number(n)) + QStringLiteral("年");
        }
    }
    return {};
}

QDate JapaneseCalendar::parseDate(const QString& text)
{
    // Full-width digits and signs, and the era ligatures such as "㋿", to their plain forms.
    QString s = text.normalized(QString::NormalizationForm_KC).trimmed();
    static const QRegularExpression time(QStringLiteral("\\s+\\d{1,2}:\\d{2}(:\\d{2})?$"));
    s.remove(time);
    s.remove(QLatin1Char(' '));
    static const QRegularExpression western(QStringLiteral("^(\\d{4})([/.\\-]|年)(\\d{1,2})([/.\\-]|月)(\\d{1,2})日?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression japanese(
        QStringLiteral("^(令和|平成|昭和|大正|明治|[RHSTMrhstm])(\\d{1,2}|元)([/.\\-]|年)(\\d{1,2})([/.\\-]|月)(\\d{1,2})日?$"));
    if (const QRegularExpressionMatch m = western.match(s); m.hasMatch()) {
        // The separators pair up: "2026/12/13", "2026年12月13日", not "2026/12月13".
        const bool kanji = m.captured(2) == QStringLiteral("年");
        if (kanji != (m.captured(4) == QStringLiteral("月")) || (!kanji && m.captured(2) != m.captured(4))) return {};
        return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(5).toInt());
    }
    if (const QRegularExpressionMatch m = compact.match(s); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QRegularExpressionMatch m = japanese.match(s);
    if (!m.hasMatch()) return {};
    const bool kanji = m.captured(3) == QStringLiteral("年");
    if (kanji != (m.captured(5) == QStringLiteral("月")) || (!kanji && m.captured(3) != m.captured(5))) return {};
    const QString eraName = m.captured(1);
    for (const Era& era : kEras) {
        if (eraName != QString::fromUtf8(era.name) && eraName.toUpper() != QLatin1Char(era.letter)) continue;
        const int n = m.captured(2) == QStringLiteral("元") ? 1 : m.captured(2).toInt();
        if (n < 1) return {};
        const QDate date(era.start.year() + n - 1, m.captured(4).toInt(), m.captured(6).toInt());
        // A day before the era began is no day of it; one after its end is
        // kept, as some programs went on counting the old era for a while.
        return date.isValid() && date >= era.start ? date : QDate();
    }
    return {};
}

QString JapaneseCalendar::eraYearOfMonth(int year, int month)
{
    const QDate first(year, month, 1);
    const QString atFirst = eraYear(first);
    const QString atLast = eraYear(first.addMonths(1).addDays(-1));
    return atFirst == atLast || atFirst.isEmpty() ? atLast : atFirst + QStringLiteral("・") + atLast;
}

}  // namespace platform
