#include "cashbook/RunningBalance.h"
#include "data/TableObjects.h"
#include "platform/db/Statement.h"
#include "tests/support/TempDatabase.h"

#include <QProcess>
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
    void balancesInDateOrderAndOnlyChangesAreWritten()
    {
        testsupport::TempDatabase file;
        auto database = file.connect();
        fill(*database, 500);
        auto cash = data::makeIBTableKinsenItiran(*database, nullptr);
        cash->open();
        QCOMPARE(cashbook::RunningBalance::recompute(*cash), 500);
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
        // What was held is what was stored.
        auto fresh = data::makeIBTableKinsenItiran(*database, nullptr);
        fresh->open();
        QCOMPARE(std::get<double>(fresh->valueAt(499, *fresh->fieldByName(QStringLiteral("ZANDAKA")))),
                 static_cast<double>(total));
        // Nothing changed: nothing written. One line changed: it and those after it.
        QCOMPARE(cashbook::RunningBalance::recompute(*cash), 0);
        cash->first();
        cash->next();
        cash->edit();
        cash->fieldByName(QStringLiteral("SHUKKIN"))->setAsFloat(123456);
        cash->post();
        QCOMPARE(cashbook::RunningBalance::recompute(*cash), 499);
    }

    void aKilledPassLosesNoAmount()
    {
        testsupport::TempDatabase file;
        QList<double> in, out;
        {
            auto database = file.connect();
            fill(*database, 4000);
            in = column(*database, "SELECT NYUUKIN FROM KINSEN ORDER BY RDB$DB_KEY");
            out = column(*database, "SELECT SHUKKIN FROM KINSEN ORDER BY RDB$DB_KEY");
        }
        QProcess helper;
        helper.start(QStringLiteral(DB_HELPER), {QStringLiteral("balance"), file.path()});
        QVERIFY(helper.waitForReadyRead(60000));
        QCOMPARE(helper.readLine().trimmed(), QByteArray("writing"));
        helper.kill();
        QVERIFY(helper.waitForFinished(30000));

        auto database = file.connect();
        QCOMPARE(column(*database, "SELECT NYUUKIN FROM KINSEN ORDER BY RDB$DB_KEY"), in);
        QCOMPARE(column(*database, "SELECT SHUKKIN FROM KINSEN ORDER BY RDB$DB_KEY"), out);
        // The pass is one transaction: none of its balances survived it.
        QCOMPARE(column(*database, "SELECT COUNT(*) FROM KINSEN WHERE ZANDAKA IS NOT NULL"), QList<double>{0});
    }
};

QTEST_MAIN(TestRunningBalance)
#include "tst_running_balance.moc"
