#include "cashbook/RunningBalance.h"
#include "data/TableObjects.h"
#include "platform/db/Statement.h"
#include "tests/support/TempDatabase.h"

#include <QProcess>

#include <map>

#include <optional>
#include <QTest>

namespace {

// A cash book of `lines` lines over a year, amounts in and out by turns.
void fill(db::Database& database, int lines)
{
    database.execute(QStringLiteral(
                         "EXECUTE BLOCK (N INT = ?) AS DECLARE i INT = 0; BEGIN WHILE (:i < :N) DO BEGIN "
                         "INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN) VALUES ("
                         "DATEADD(MOD(:i * 7, 365) DAY TO DATE '2024-01-01'), '100', 'x', "
                         "IIF(MOD(:i, 3) = 0, :i * 10 + 0.25, NULL), IIF(MOD(:i, 3) = 0, NULL, :i)); i = :i + 1; END END"),
                     {db::Value(static_cast<double>(lines))});
}

QList<double> column(db::Database& database, const char* sql)
{
    QList<double> values;
    db::Statement s(database, QString::fromLatin1(sql));
    s.select({}, [&](db::Row&& row) {
        values << (std::holds_alternative<double>(row.front()) ? std::get<double>(row.front()) : -0.5);
    });
    return values;
}

}  // namespace

class TestRunningBalance : public QObject {
    Q_OBJECT

private slots:
    void balancesInDateOrderAndOnlyChangesAreWritten_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("a few lines, written in one round") << 500;
        // So many empty balances are written every other line first.
        QTest::newRow("many empty balances, written in two rounds") << 2501;
    }

    void balancesInDateOrderAndOnlyChangesAreWritten()
    {
        QFETCH(int, lines);
        testsupport::TempDatabase file;
        auto database = file.connect();
        fill(*database, lines);
        auto cash = data::makeIBTableKinsenItiran(*database, nullptr);
        cash->open();
        QCOMPARE(cashbook::RunningBalance::recompute(*cash), lines);
        // Every balance is the sum of the lines up to it in the table's order.
        long double total = 0;
        for (int r = 0; r < cash->recordCount(); ++r) {
            const auto in = cash->valueAt(r, *cash->fieldByName(QStringLiteral("NYUUKIN")));
            const auto out = cash->valueAt(r, *cash->fieldByName(QStringLiteral("SHUKKIN")));
            total = (total + (std::holds_alternative<double>(in) ? std::get<double>(in) : 0))
                    - (std::holds_alternative<double>(out) ? std::get<double>(out) : 0);
            QCOMPARE(std::get<double>(cash->valueAt(r, *cash->fieldByName(QStringLiteral("ZANDAKA")))),
                     static_cast<double>(total));
        }
        QCOMPARE(cash->currentRow(), cash->recordCount() - 1);
        // And in date order, read from the book itself: among each day's lines
        // one (the day's last) holds all money in less all money out up to
        // that day, whatever order the table keeps.
        struct Day {
            long double net = 0;
            QList<double> balances;
        };
        std::map<QDate, Day> days;
        db::Statement book(*database, QStringLiteral("SELECT \"DATE\", NYUUKIN, SHUKKIN, ZANDAKA FROM KINSEN"));
        const auto amount = [](const db::Value& v) { return std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0; };
        book.select({}, [&](db::Row&& row) {
            Day& day = days[std::get<QDate>(row[0])];
            day.net += static_cast<long double>(amount(row[1])) - amount(row[2]);
            day.balances << amount(row[3]);
        });
        long double upTo = 0;
        for (const auto& [date, day] : days) {
            upTo += day.net;
            QVERIFY2(day.balances.contains(static_cast<double>(upTo)), qPrintable(date.toString(Qt::ISODate)));
        }
        auto fresh = data::makeIBTableKinsenItiran(*database, nullptr);
        fresh->open();
        for (int r = 0; r < lines; ++r) {
            QCOMPARE(std::get<double>(fresh->valueAt(r, *fresh->fieldByName(QStringLiteral("ZANDAKA")))),
                     std::get<double>(cash->valueAt(r, *cash->fieldByName(QStringLiteral("ZANDAKA")))));
        }
        // Nothing changed: nothing written. One line changed: it and those after it.
        QCOMPARE(cashbook::RunningBalance::recompute(*cash), 0);
        cash->first();
        cash->next();
        cash->edit();
        cash->fieldByName(QStringLiteral("SHUKKIN"))->setAsFloat(123456);
        cash->post();
        QCOMPARE(cashbook::RunningBalance::recompute(*cash), lines - 1);
    }

    void aKilledPassLosesNoAmount_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("firstRoundKept");
        // 4,000 empty balances are written in two rounds, every other line first.
        QTest::newRow("killed in the first round") << 25 << false;
        QTest::newRow("killed in the second round") << 75 << true;
    }

    void aKilledPassLosesNoAmount()
    {
        QFETCH(int, percent);
        QFETCH(bool, firstRoundKept);
        testsupport::TempDatabase file;
        QList<double> in, out;
        {
            auto database = file.connect();
            fill(*database, 4000);
            in = column(*database, "SELECT NYUUKIN FROM KINSEN ORDER BY RDB$DB_KEY");
            out = column(*database, "SELECT SHUKKIN FROM KINSEN ORDER BY RDB$DB_KEY");
        }
        QProcess helper;
        helper.start(QStringLiteral(DB_HELPER), {QStringLiteral("balance"), file.path(), QString::number(percent)});
        QVERIFY(helper.waitForReadyRead(60000));
        QCOMPARE(helper.readLine().trimmed(), QByteArray("writing"));
        helper.kill();
        QVERIFY(helper.waitForFinished(30000));

        auto database = file.connect();
        QCOMPARE(column(*database, "SELECT NYUUKIN FROM KINSEN ORDER BY RDB$DB_KEY"), in);
        QCOMPARE(column(*database, "SELECT SHUKKIN FROM KINSEN ORDER BY RDB$DB_KEY"), out);
        // A round is one transaction: the first one's balances survive whole
        // once it is done, the one cut short leaves none.
        QCOMPARE(column(*database, "SELECT COUNT(*) FROM KINSEN WHERE ZANDAKA IS NOT NULL"),
                 QList<double>{firstRoundKept ? 2000.0 : 0.0});
        // And what survived is right.
        auto cash = data::makeIBTableKinsenItiran(*database, nullptr);
        cash->open();
        const auto stored = [&](int r, const char* name) {
            const db::Value v = cash->valueAt(r, *cash->fieldByName(QString::fromLatin1(name)));
            return std::holds_alternative<double>(v) ? std::optional<double>(std::get<double>(v)) : std::nullopt;
        };
        long double total = 0;
        for (int r = 0; r < cash->recordCount(); ++r) {
            total = (total + stored(r, "NYUUKIN").value_or(0)) - stored(r, "SHUKKIN").value_or(0);
            if (const auto balance = stored(r, "ZANDAKA")) QCOMPARE(*balance, static_cast<double>(total));
        }
    }
};

QTEST_MAIN(TestRunningBalance)
#include "tst_running_balance.moc"
