// The summary's totals against a small book made by hand: months and years,
// with and without a closing day, lines without a subject.

#include "cashbook/CashSummary.h"
#include "tests/support/TempDatabase.h"

#include <QTest>

using cashbook::CashSummary;

namespace {

// "subject:in/out" for each subject with anything, in column order.
QString row(const CashSummary::Table& t, std::size_t period)
{
    // Zero cells are skipped, so a period with nothing in it reads as an empty string in the
    // expected lists.
    QStringList cells;
    for (std::size_t s = 0; s < t.subjects.size(); ++s) {
        const CashSummary::Amount& a = t.cells[period][s];
        if (a.in != 0 || a.out != 0) cells << QStringLiteral("%1:%2/%3").arg(t.subjects[s].name).arg(a.in).arg(a.out);
    }
    return cells.join(QLatin1Char(' '));
}

}  // namespace

// The book is built once in initTestCase and only read by every test, so all of them share the
// same ten lines.
class TestCashSummary : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempDatabase> m_book;
    std::unique_ptr<db::Database> m_db;

    // Lines get no description, and nothing is committed here. initTestCase commits once after the
    // last line.
    void line(const char* date, const char* code, const db::Value& in, const db::Value& out)
    {
        m_db->execute(QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, NYUUKIN, SHUKKIN) VALUES (?, ?, ?, ?)"),
                      {QDate::fromString(QString::fromLatin1(date), Qt::ISODate), QString::fromLatin1(code), in, out});
    }

private slots:
    void initTestCase()
    {
        testsupport::shutdownEngineAtExit();
        m_book = std::make_unique<testsupport::TempDatabase>();
        m_db = m_book->connect();
        // Only codes 100 and 200 have subjects. Codes 999 and ---- have none, so their lines
        // gather under kNoSubject.
        m_db->execute(QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('100', '食費')"));
        m_db->execute(QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('200', '給与')"));
        // The 25th and 26th of December sit on either side of a 25th closing day. With that
        // closing day 2025-12-26 counts in January 2026 and 2026-12-26 in January 2027.
        line("2025-12-26", "100", {}, 900.0);
        line("2026-01-05", "100", {}, 1000.0);
        line("2026-01-25", "100", {}, 500.0);
        line("2026-01-26", "100", {}, 300.0);
        line("2026-02-10", "200", 200000.0, {});
        line("2026-02-10", "999", {}, 50.0);
        line("2026-03-01", "----", {}, 10.0);
        // A line with both amounts empty adds nothing to any total.
        line("2026-03-02", "100", {}, {});
        line("2026-12-25", "100", {}, 600.0);
        line("2026-12-26", "100", {}, 700.0);
        m_db->transaction().commit();
    }
    void cleanupTestCase()
    {
        m_db.reset();
        m_book.reset();
    }

    void monthsOfAYear_data()
    {
        QTest::addColumn<int>("closingDay");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("firstDay");
        QTest::addColumn<QString>("firstLabel");
        // January is 1000+500+300=1800. February holds the salary and the subjectless 50, March
        // the subjectless 10, and December 600+700=1300.
        QTest::newRow("month end") << CashSummary::kMonthEnd
                                   << QStringList{"食費:0/1800", "給与:200000/0 科目なし:0/50", "科目なし:0/10", "", "", "", "",
                                                  "", "", "", "", "食費:0/1300"}
                                   << "2026-01-01" << "1月";
        // January runs from 12/26 to 1/25 and takes 900+1000+500=2400. The 1/26 line moves to
        // February, and December, ending on 12/25, keeps only 600.
        QTest::newRow("closing on the 25th") << 25
                                             << QStringList{"食費:0/2400", "食費:0/300 給与:200000/0 科目なし:0/50",
                                                            "科目なし:0/10", "", "", "", "", "", "", "", "", "食費:0/600"}
                                             << "2025-12-26" << "1月（12/26〜1/25）";
    }
    void monthsOfAYear()
    {
        QFETCH(int, closingDay);
        QFETCH(QStringList, rows);
        QFETCH(QString, firstDay);
        QFETCH(QString, firstLabel);
        const CashSummary::Table t = CashSummary::months(*m_db, 2026, closingDay);
        QCOMPARE(t.periods.size(), std::size_t(12));
        QCOMPARE(t.periods.front().from, QDate::fromString(firstDay, Qt::ISODate));
        QCOMPARE(t.periods.front().label, firstLabel);
        QStringList got;
        for (std::size_t p = 0; p < t.periods.size(); ++p) got << row(t, p);
        QCOMPARE(got, rows);
        // Subjects by code, the lines without one gathered last.
        QCOMPARE(t.subjects.back().name, CashSummary::kNoSubject);
        QCOMPARE(t.subjects.back().code, QString());
        // The subjectless column totals 50 in February plus 10 in March, 60.
        QCOMPARE(t.subjectTotal(t.subjects.size() - 1).out, 60.0);
        double out = 0;
        for (const QString& r : rows)
            for (const QString& c : r.split(QLatin1Char(' '), Qt::SkipEmptyParts)) out += c.section(QLatin1Char('/'), 1).toDouble();
        QCOMPARE(t.total().out, out);
        QCOMPARE(t.total().in, 200000.0);
        // February's out is 300+50=350 with the 25th as closing day, and only 50 in the month-end
        // row.
        QCOMPARE(t.periodTotal(1).difference(), closingDay ? 200000.0 - 350 : 200000.0 - 50);
    }

    void yearsOfTheWholeBook_data()
    {
        QTest::addColumn<int>("closingDay");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<double>>("out");
        // At month end 2026 takes 1800+50+10+1300=3160 and 2025 only the 900. With the 25th, 2026
        // gains the 900 and loses the 700, giving 3360.
        QTest::newRow("month end") << CashSummary::kMonthEnd << QStringList{"2025年", "2026年"} << QList<double>{900, 3160};
        // A line after December's closing day counts in the next year.
        QTest::newRow("closing on the 25th") << 25 << QStringList{"2026年", "2027年"} << QList<double>{3360, 700};
    }
    void yearsOfTheWholeBook()
    {
        QFETCH(int, closingDay);
        QFETCH(QStringList, labels);
        QFETCH(QList<double>, out);
        const CashSummary::Table t = CashSummary::years(*m_db, closingDay);
        QStringList gotLabels;
        QList<double> gotOut;
        for (std::size_t p = 0; p < t.periods.size(); ++p) {
            gotLabels << t.periods[p].label;
            gotOut << t.periodTotal(p).out;
        }
        QCOMPARE(gotLabels, labels);
        QCOMPARE(gotOut, out);
    }

    void monthOfADay_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("closingDay");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        // A day on the closing day stays in its month, and a day after it moves to the next one.
        // After December's closing day the next month is January of the following year. A closing
        // day of 0 means the month end.
        QTest::newRow("on the closing day") << QDate(2026, 3, 25) << 25 << 2026 << 3;
        QTest::newRow("after it") << QDate(2026, 3, 26) << 25 << 2026 << 4;
        QTest::newRow("after December's") << QDate(2026, 12, 31) << 28 << 2027 << 1;
        QTest::newRow("closing on the 1st") << QDate(2026, 3, 2) << 1 << 2026 << 4;
        QTest::newRow("month end") << QDate(2026, 3, 31) << 0 << 2026 << 3;
    }
    void monthOfADay()
    {
        QFETCH(QDate, date);
        QFETCH(int, closingDay);
        QFETCH(int, year);
        QFETCH(int, month);
        QCOMPARE(CashSummary::monthOf(date, closingDay), std::make_pair(year, month));
        // monthStart and monthEnd of the month that monthOf gives must enclose the date, so the
        // three functions agree on every row.
        QVERIFY(CashSummary::monthStart(year, month, closingDay) <= date);
        QVERIFY(date <= CashSummary::monthEnd(year, month, closingDay));
    }
};

QTEST_MAIN(TestCashSummary)
#include "tst_cash_summary.moc"
