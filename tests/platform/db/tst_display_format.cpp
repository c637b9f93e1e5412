/*
 * Checks db::formatNumber and db::formatDate with table rows, each giving a value, a pattern and
 * the exact text expected. With "#,###" numbers are grouped by thousands and rounded to whole
 * units, so 1234.5 gives "1,235"; zero, and 0.4 which rounds to it, show as empty text. "0.00"
 * fixes two decimals, and an empty pattern prints the plain value. In date patterns, literal text
 * goes in double quotes, mm is the month, and ddd and dddd give short and long Japanese weekdays.
 * An invalid date gives empty text.
 */
#include "platform/db/DisplayFormat.h"

#include <QtTest>

class TstDisplayFormat : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void dates_data();
    void dates();
};

void TstDisplayFormat::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    const QString money = QStringLiteral("#,###");
    QTest::newRow("thousands") << 1000000.0 << money << "1,000,000";
    QTest::newRow("zero is empty") << 0.0 << money << "";
    QTest::newRow("negative") << -5.0 << money << "-5";
    QTest::newRow("negative thousands") << -1234567.0 << money << "-1,234,567";
    QTest::newRow("rounded") << 1234.5 << money << "1,235";
    QTest::newRow("below one half") << 0.4 << money << "";
    QTest::newRow("three digits") << 999.0 << money << "999";
    QTest::newRow("fixed decimals") << 3.14159 << "0.00" << "3.14";
    QTest::newRow("no pattern") << 1234.5 << "" << "1234.5";
}

void TstDisplayFormat::numbers()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(db::formatNumber(value, pattern), text);
}

void TstDisplayFormat::dates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    // Here mm stands for the month, not minutes, as the padded row 2024-01-05 → "01" shows.
    const QString diary = QStringLiteral("yyyy\"年\"mm\"月\"dd\"日 (\"ddd\")\"");
    QTest::newRow("diary day") << QDate(2023, 12, 10) << diary << "2023年12月10日 (日)";
    QTest::newRow("padded") << QDate(2024, 1, 5) << diary << "2024年01月05日 (金)";
    QTest::newRow("long weekday") << QDate(2024, 1, 1) << "dddd" << "月曜日";
    QTest::newRow("invalid is empty") << QDate() << diary << "";
}

void TstDisplayFormat::dates()
{
    QFETCH(QDate, date);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(db::formatDate(date, pattern), text);
}

QTEST_GUILESS_MAIN(TstDisplayFormat)
#include "tst_display_format.moc"
