#pragma once

#include <QDate>
#include <QString>

#include <vector>

namespace platform {

// Japan's public holidays and era years, computed from the rules rather than
// read from a table, so that any year works without an update.
class JapaneseCalendar {
public:
    struct Holiday {
        QDate date;
        QString name;
    };

    // Every public holiday of `year` in date order, with its name: the days of
    // the holiday law from its start on 20 July 1948, the one-off days, the
    // substitute holidays ("振替休日") and the citizens' holidays ("国民の休日").
    // The equinoxes come from the astronomical formula, which holds for
    // 1900 to 2099; other years have none.
    static std::vector<Holiday> holidays(int year);

    // The holiday's name, empty when `date` is no holiday.
    static QString holidayName(const QDate& date);

    // The vernal and autumnal equinox days of `year` (1900 to 2099; invalid otherwise).
    static QDate vernalEquinox(int year);
    static QDate autumnalEquinox(int year);

    // The year of `date` in the era it falls in: "令和8年", "令和元年",
    // "平成31年"; empty before the Meiji era (1868).
    static QString eraYear(const QDate& date);
    // The era year of a month, both when an era begins within it: "平成31年",
    // "昭和64年・平成元年".
    static QString eraYearOfMonth(int year, int month);

    // A date as banks and spreadsheets write it: "2026/12/13", "2026-12-13",
    // "2026.12.13", "20261213", "2026年12月13日", "R8.12.13", "令和8年12月13日",
    // "令和元年5月1日", in full-width digits too, a time after it ignored.
    // Invalid when the text is none of these or names no real day.
    static QDate parseDate(const QString& text);
};

}  // namespace platform
