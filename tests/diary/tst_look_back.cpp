// Looking back: the marks of a month's days and the same day of earlier years,
// read from a real book.

#include "diary/LookBack.h"
#include "platform/db/Database.h"
#include "tests/support/TempDatabase.h"

#include <QTest>

using diary::LookBack;

namespace {

// Builds one diary row. A missing weather or text becomes NULL, and picture stores a short fixed
// blob instead of NULL. Texts are inserted without quote doubling.
QString day(const char* date, const char* weather = nullptr, const char* text = nullptr, bool picture = false)
{
    return QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER, DIARY, PICTURE) VALUES ('%1', %2, %3, %4)")
        .arg(QLatin1String(date),
             weather ? QStringLiteral("'%1'").arg(QString::fromUtf8(weather)) : QStringLiteral("NULL"),
             text ? QStringLiteral("'%1'").arg(QString::fromUtf8(text)) : QStringLiteral("NULL"),
             picture ? QStringLiteral("x'FFD8FFD9'") : QStringLiteral("NULL"));
}

QString line(const char* date, const char* in, const char* out)
{
    // in and out go into the SQL as given, so callers pass either a number or NULL.
    return QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, NYUUKIN, SHUKKIN) VALUES ('%1', '100', %2, %3)")
        .arg(QLatin1String(date), QLatin1String(in), QLatin1String(out));
}

}  // namespace

class TestLookBack : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_book = std::make_unique<testsupport::TempDatabase>();
        m_db = m_book->connect();
    }
    void cleanup()
    {
        m_db.reset();
        m_book.reset();
    }

    void eachKindOfDayIsMarkedWithinTheMonthOnly()
    {
        // 2026-11-30 and 2027-01-01 lie outside the month. 2026-12-05 has weather and an empty
        // text, and the expected map gives it no mark.
        for (const QString& sql : {day("2026-11-30", nullptr, "前の月"), day("2026-12-01", nullptr, "本文だけ"),
                                   day("2026-12-02", nullptr, nullptr, true), line("2026-12-03", "NULL", "500"),
                                   day("2026-12-04", "晴れ", "全部", true), line("2026-12-04", "1000", "NULL"),
                                   day("2026-12-05", "曇り", ""), day("2026-12-31", nullptr, "大晦日"),
                                   line("2027-01-01", "NULL", "100")}) {
            m_db->execute(sql);
        }
        // The marks of a day are OR-ed together; 2026-12-04 has text, a picture and a cash line,
        // so it carries all three.
        const std::map<int, int> expected{{1, LookBack::Text},
                                          {2, LookBack::Picture},
                                          {3, LookBack::Cash},
                                          {4, LookBack::Text | LookBack::Picture | LookBack::Cash},
                                          {31, LookBack::Text}};
        QCOMPARE(LookBack::monthMarks(*m_db, 2026, 12), expected);
        // A month with no rows gives an empty map, not a map of zero marks.
        QCOMPARE(LookBack::monthMarks(*m_db, 2026, 2), (std::map<int, int>{}));
    }

    void theSameDayOfEarlierYearsNewestFirst()
    {
        const QString longText = QString(200, QChar(u'あ'));
        for (const QString& sql : {day("2010-12-13", "雪"), day("2019-12-14", "別の日", "違う"),
                                   day("2020-12-13", nullptr, nullptr, true), day("2025-12-13", "晴れ", "去年の今日"),
                                   line("2025-12-13", "1000", "NULL"), line("2025-12-13", "NULL", "300"),
                                   line("2025-12-13", "NULL", "200"), day("2026-12-13", "今日", "今日の日記"),
                                   day("2024-12-13", nullptr, longText.toUtf8().constData())}) {
            m_db->execute(sql);
        }
        const std::vector<LookBack::Memory> memories = LookBack::onThisDay(*m_db, QDate(2026, 12, 13));
        QStringList days;
        for (const auto& m : memories) days << m.day.toString(Qt::ISODate);
        // 2019-12-14 is another day and 2026-12-13 is the day itself, so both are left out. The
        // rest come newest first.
        QCOMPARE(days, (QStringList{"2025-12-13", "2024-12-13", "2020-12-13", "2010-12-13"}));
        QCOMPARE(memories[0].weather, QStringLiteral("晴れ"));
        QCOMPARE(memories[0].opening, QStringLiteral("去年の今日"));
        // 2025-12-13 has one line of 1000 in and lines of 300 and 200 out, giving moneyOut 500.
        QCOMPARE(memories[0].moneyIn, 1000.0);
        QCOMPARE(memories[0].moneyOut, 500.0);
        QVERIFY(!memories[0].hasPicture);
        // The 200-character text is cut to the first kOpeningLength characters.
        QCOMPARE(memories[1].opening, longText.left(LookBack::kOpeningLength));
        QVERIFY(memories[2].hasPicture);
        // 2010-12-13 has no cash lines, so its money out is 0.
        QCOMPARE(memories[3].moneyOut, 0.0);
    }

    void leapDaysShowOnTheTwentyEighthOfOtherYears_data()
    {
        QTest::addColumn<QDate>("on");
        QTest::addColumn<QStringList>("expected");
        // 2027 has no 29 February, so its 28th shows 2024-02-29 as well, listed just before
        // 2024-02-28.
        QTest::newRow("28th, no 29th this year") << QDate(2027, 2, 28)
                                                 << QStringList{"2026-02-28", "2024-02-29", "2024-02-28"};
        // In a leap year the 28th shows only earlier 28ths, because the 29th has a day of its own.
        QTest::newRow("28th of a leap year") << QDate(2028, 2, 28) << QStringList{"2026-02-28", "2024-02-28"};
        QTest::newRow("29th") << QDate(2028, 2, 29) << QStringList{"2024-02-29"};
    }

    void leapDaysShowOnTheTwentyEighthOfOtherYears()
    {
        QFETCH(QDate, on);
        QFETCH(QStringList, expected);
        for (const QString& sql : {day("2024-02-28", "晴れ"), day("2024-02-29", "雨"), day("2026-02-28", "曇り")})
            m_db->execute(sql);
        QStringList days;
        for (const auto& m : LookBack::onThisDay(*m_db, on)) days << m.day.toString(Qt::ISODate);
        QCOMPARE(days, expected);
    }

    void anEmptyBookHasNothingToRecall()
    {
        // With no rows at all, both queries return empty containers instead of failing.
        QVERIFY(LookBack::onThisDay(*m_db, QDate(2026, 12, 13)).empty());
        QVERIFY(LookBack::monthMarks(*m_db, 2026, 12).empty());
    }

private:
    std::unique_ptr<testsupport::TempDatabase> m_book;
    std::unique_ptr<db::Database> m_db;
};

QTEST_MAIN(TestLookBack)
#include "tst_look_back.moc"
