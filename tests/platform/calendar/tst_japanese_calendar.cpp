// Japan's public holidays and era years against the calendars of years whose
// every holiday is known, substitutes and citizens' holidays included.

#include "platform/calendar/JapaneseCalendar.h"

#include <QTest>

using platform::JapaneseCalendar;

// Each slot checks one part of JapaneseCalendar against fixed expectations, so a changed holiday
// rule or era boundary shows up as a differing row.
class TestJapaneseCalendar : public QObject {
    Q_OBJECT

private slots:
    // Each row holds a year and its complete holiday list in date order, each entry written as
    // MM-dd, a space and the name, the same text everyHolidayOfTheYear rebuilds.
    void everyHolidayOfTheYear_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QStringList>("expected");
        // The first year lists only three holidays, all from late September on; 1948-01-01 is no
        // holiday, as ordinaryDaysHaveNoName also checks.
        QTest::newRow("1948, the law's first year") << 1948 << QStringList{"09-23 秋分の日", "11-03 文化の日", "11-23 勤労感謝の日"};
        // 1973-04-29 and 1973-09-23 fell on Sundays, so each is followed by a 振替休日 on the Monday.
        QTest::newRow("1973, the first substitute")
            << 1973
            << QStringList{"01-01 元日",       "01-15 成人の日",   "02-11 建国記念の日", "03-21 春分の日",
                           "04-29 天皇誕生日", "04-30 振替休日",   "05-03 憲法記念日",   "05-05 こどもの日",
                           "09-15 敬老の日",   "09-23 秋分の日",   "09-24 振替休日",     "10-10 体育の日",
                           "11-03 文化の日",   "11-23 勤労感謝の日"};
        // 1989 has Sunday holidays moved to the Monday (01-02, 01-16), a one-off day in February,
        // 04-29 under a new name, and 05-04 as a holiday because it lies between two holidays.
        QTest::newRow("1989, a change of era")
            << 1989
            << QStringList{"01-01 元日",          "01-02 振替休日",   "01-15 成人の日",       "01-16 振替休日",
                           "02-11 建国記念の日",  "02-24 昭和天皇の大喪の礼", "03-21 春分の日", "04-29 みどりの日",
                           "05-03 憲法記念日",    "05-04 国民の休日", "05-05 こどもの日",     "09-15 敬老の日",
                           "09-23 秋分の日",      "10-10 体育の日",   "11-03 文化の日",       "11-23 勤労感謝の日",
                           "12-23 天皇誕生日"};
        // In 1998 05-03 fell on a Sunday, so 05-04 is a substitute, and that name must win over
        // the day-between-holidays rule.
        QTest::newRow("1998, a Monday substitute before a citizens' day")
            << 1998
            << QStringList{"01-01 元日",         "01-15 成人の日",   "02-11 建国記念の日", "03-21 春分の日",
                           "04-29 みどりの日",   "05-03 憲法記念日", "05-04 振替休日",     "05-05 こどもの日",
                           "07-20 海の日",       "09-15 敬老の日",   "09-23 秋分の日",     "10-10 体育の日",
                           "11-03 文化の日",     "11-23 勤労感謝の日", "12-23 天皇誕生日"};
        // 04-30 and 05-02 lie between holidays and become 国民の休日, 05-04 keeps its own name, and
        // Sunday 05-05 pushes a substitute to 05-06.
        QTest::newRow("2019, the enthronement")
            << 2019
            << QStringList{"01-01 元日",       "01-14 成人の日",     "02-11 建国記念の日", "03-21 春分の日",
                           "04-29 昭和の日",   "04-30 国民の休日",   "05-01 天皇の即位の日", "05-02 国民の休日",
                           "05-03 憲法記念日", "05-04 みどりの日",   "05-05 こどもの日",   "05-06 振替休日",
                           "07-15 海の日",     "08-11 山の日",       "08-12 振替休日",     "09-16 敬老の日",
                           "09-23 秋分の日",   "10-14 体育の日",     "10-22 即位礼正殿の儀", "11-03 文化の日",
                           "11-04 振替休日",   "11-23 勤労感謝の日"};
        // The 2020 and 2021 rows pin the summer holidays to their moved dates, and neither year
        // has a sports day in October.
        QTest::newRow("2020, the games moved three days")
            << 2020
            << QStringList{"01-01 元日",       "01-13 成人の日",   "02-11 建国記念の日", "02-23 天皇誕生日",
                           "02-24 振替休日",   "03-20 春分の日",   "04-29 昭和の日",     "05-03 憲法記念日",
                           "05-04 みどりの日", "05-05 こどもの日", "05-06 振替休日",     "07-23 海の日",
                           "07-24 スポーツの日", "08-10 山の日",   "09-21 敬老の日",     "09-22 秋分の日",
                           "11-03 文化の日",   "11-23 勤労感謝の日"};
        QTest::newRow("2021, and again")
            << 2021
            << QStringList{"01-01 元日",       "01-11 成人の日",   "02-11 建国記念の日", "02-23 天皇誕生日",
                           "03-20 春分の日",   "04-29 昭和の日",   "05-03 憲法記念日",   "05-04 みどりの日",
                           "05-05 こどもの日", "07-22 海の日",     "07-23 スポーツの日", "08-08 山の日",
                           "08-09 振替休日",   "09-20 敬老の日",   "09-23 秋分の日",     "11-03 文化の日",
                           "11-23 勤労感謝の日"};
        QTest::newRow("2024")
            << 2024
            << QStringList{"01-01 元日",       "01-08 成人の日",   "02-11 建国記念の日", "02-12 振替休日",
                           "02-23 天皇誕生日", "03-20 春分の日",   "04-29 昭和の日",     "05-03 憲法記念日",
                           "05-04 みどりの日", "05-05 こどもの日", "05-06 振替休日",     "07-15 海の日",
                           "08-11 山の日",     "08-12 振替休日",   "09-16 敬老の日",     "09-22 秋分の日",
                           "09-23 振替休日",   "10-14 スポーツの日", "11-03 文化の日",   "11-04 振替休日",
                           "11-23 勤労感謝の日"};
        // 09-22 is a holiday only because it falls between 09-21 and 09-23.
        QTest::newRow("2026, a citizens' day in September")
            << 2026
            << QStringList{"01-01 元日",       "01-12 成人の日",   "02-11 建国記念の日", "02-23 天皇誕生日",
                           "03-20 春分の日",   "04-29 昭和の日",   "05-03 憲法記念日",   "05-04 みどりの日",
                           "05-05 こどもの日", "05-06 振替休日",   "07-20 海の日",       "08-11 山の日",
                           "09-21 敬老の日",   "09-22 国民の休日", "09-23 秋分の日",     "10-12 スポーツの日",
                           "11-03 文化の日",   "11-23 勤労感謝の日"};
    }

    void everyHolidayOfTheYear()
    {
        QFETCH(int, year);
        QFETCH(QStringList, expected);
        QStringList got;
        // Each holiday must fall in the year asked for, and rebuilding the expected text lets one
        // QCOMPARE check order, dates and names together.
        for (const auto& h : JapaneseCalendar::holidays(year)) {
            QCOMPARE(h.date.year(), year);
            got << h.date.toString(QStringLiteral("MM-dd ")) + h.name;
        }
        QCOMPARE(got, expected);
        // left(5) gives the MM-dd and mid(6) the name. For "04-30 振替休日" in 1973, the date read
        // back is 1973-04-30, and holidayName must name it, so the single-date lookup agrees with
        // the yearly list.
        for (const QString& day : expected) {
            const QDate date = QDate::fromString(QString::number(year) + QLatin1Char('-') + day.left(5), Qt::ISODate);
            QCOMPARE(JapaneseCalendar::holidayName(date), day.mid(6));
        }
    }

    // A plain day, a day whose holiday name belongs only to earlier years, a day before the first
    // holidays and an invalid QDate all give a null name.
    void ordinaryDaysHaveNoName()
    {
        QCOMPARE(JapaneseCalendar::holidayName(QDate(2026, 12, 13)), QString());
        QCOMPARE(JapaneseCalendar::holidayName(QDate(2019, 12, 23)), QString());
        QCOMPARE(JapaneseCalendar::holidayName(QDate(1948, 1, 1)), QString());
        QCOMPARE(JapaneseCalendar::holidayName(QDate()), QString());
    }

    // The rows span the years the equinox computation accepts. 2100 lies outside it, so both
    // equinoxes come back invalid and are not extrapolated.
    void equinoxesOfTheFormulasRange_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("vernal");
        QTest::addColumn<QDate>("autumnal");
        QTest::newRow("1900") << 1900 << QDate(1900, 3, 21) << QDate(1900, 9, 23);
        QTest::newRow("1979") << 1979 << QDate(1979, 3, 21) << QDate(1979, 9, 24);
        QTest::newRow("2012") << 2012 << QDate(2012, 3, 20) << QDate(2012, 9, 22);
        // The vernal equinox can fall as early as the 19th.
        QTest::newRow("2096, a vernal equinox on the 19th") << 2096 << QDate(2096, 3, 19) << QDate(2096, 9, 22);
        QTest::newRow("2099") << 2099 << QDate(2099, 3, 20) << QDate(2099, 9, 23);
        QTest::newRow("2100, beyond the formula") << 2100 << QDate() << QDate();
    }

    void equinoxesOfTheFormulasRange()
    {
        QFETCH(int, year);
        QFETCH(QDate, vernal);
        QFETCH(QDate, autumnal);
        QCOMPARE(JapaneseCalendar::vernalEquinox(year), vernal);
        QCOMPARE(JapaneseCalendar::autumnalEquinox(year), autumnal);
    }

    // The rows sit on both sides of each era boundary. An era's first year is written 元年, not 1,
    // and a date before the earliest era gives an empty string.
    void eraYears_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("era");
        QTest::newRow("last day of Heisei") << QDate(2019, 4, 30) << "平成31年";
        QTest::newRow("first day of Reiwa") << QDate(2019, 5, 1) << "令和元年";
        QTest::newRow("today") << QDate(2026, 12, 13) << "令和8年";
        QTest::newRow("last day of Showa") << QDate(1989, 1, 7) << "昭和64年";
        QTest::newRow("first day of Heisei") << QDate(1989, 1, 8) << "平成元年";
        QTest::newRow("first day of Showa") << QDate(1926, 12, 25) << "昭和元年";
        QTest::newRow("Taisho") << QDate(1920, 6, 1) << "大正9年";
        QTest::newRow("before Meiji") << QDate(1868, 1, 1) << "";
    }

    void eraYears()
    {
        QFETCH(QDate, date);
        QFETCH(QString, era);
        QCOMPARE(JapaneseCalendar::eraYear(date), era);
    }

    // 1989-01 holds the last days of one era and the first of the next, so both are named, joined
    // by ・. 2019-05 names only the new era because it began on the month's first day.
    void eraYearOfAMonthNamesBothErasWhenOneBegins()
    {
        QCOMPARE(JapaneseCalendar::eraYearOfMonth(2019, 4), QStringLiteral("平成31年"));
        QCOMPARE(JapaneseCalendar::eraYearOfMonth(2019, 5), QStringLiteral("令和元年"));
        QCOMPARE(JapaneseCalendar::eraYearOfMonth(1989, 1), QStringLiteral("昭和64年・平成元年"));
        QCOMPARE(JapaneseCalendar::eraYearOfMonth(2026, 12), QStringLiteral("令和8年"));
    }

    // Every accepted spelling of 2026-12-13 maps to the same date: era letters in either case and
    // zero-padded, with a trailing time ignored. Mixed separators, a two-digit year, words and
    // empty text give an invalid date.
    void datesAsBanksWriteThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        const QDate d(2026, 12, 13);
        QTest::newRow("slashes") << "2026/12/13" << d;
        QTest::newRow("hyphens") << "2026-12-13" << d;
        QTest::newRow("dots") << "2026.12.13" << d;
        QTest::newRow("no leading zeros") << "2026/1/5" << QDate(2026, 1, 5);
        QTest::newRow("eight digits") << "20261213" << d;
        QTest::newRow("kanji") << "2026年12月13日" << d;
        QTest::newRow("full-width") << "２０２６／１２／１３" << d;
        QTest::newRow("with a time") << "2026/12/13 09:41" << d;
        QTest::newRow("era letter") << "R8.12.13" << d;
        QTest::newRow("era letter, zero-padded") << "R08/12/13" << d;
        QTest::newRow("era letter, lower case") << "r8.12.13" << d;
        QTest::newRow("era name") << "令和8年12月13日" << d;
        QTest::newRow("era ligature") << "㋿8年12月13日" << d;
        QTest::newRow("first year") << "令和元年5月1日" << QDate(2019, 5, 1);
        QTest::newRow("last day of Heisei") << "H31.4.30" << QDate(2019, 4, 30);
        QTest::newRow("Showa") << "S64.1.7" << QDate(1989, 1, 7);
        // The era in R1 began on 05-01, so 04-30 of that era year is refused rather than carried
        // into the previous era.
        QTest::newRow("before its era began") << "R1.4.30" << QDate();
        QTest::newRow("no such day") << "2026/2/30" << QDate();
        QTest::newRow("mixed separators") << "2026/12-13" << QDate();
        QTest::newRow("two-digit year") << "26/12/13" << QDate();
        QTest::newRow("words") << "取引日" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void datesAsBanksWriteThem()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(platform::JapaneseCalendar::parseDate(text), date);
    }
};

QTEST_MAIN(TestJapaneseCalendar)
#include "tst_japanese_calendar.moc"
