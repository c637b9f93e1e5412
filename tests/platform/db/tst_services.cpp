// The engine's validation through its service manager, on real files.
#include "platform/db/Services.h"
#include "tests/support/TempDatabase.h"

#include <QFile>
#include <QTest>

class TestServices : public QObject {
    Q_OBJECT

private slots:
    // Five thousand lines are written through one EXECUTE BLOCK so that the file spans many pages.
    // A sound file must validate with an empty report and no damage flag.
    void validationFindsNothingInASoundBookAndTellsDamage()
    {
        testsupport::TempDatabase file;
        {
            auto database = file.connect();
            database->execute(QStringLiteral(
                "EXECUTE BLOCK AS DECLARE i INT = 0; BEGIN WHILE (:i < 5000) DO BEGIN "
                "INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU) VALUES (DATEADD(:i DAY TO DATE '2020-01-01'), '100', "
                "'xxxxxxxxxxxxxxxxxxxx'); i = :i + 1; END END"));
        }
        const db::Services::Validation sound = db::Services::validate(file.params());
        QCOMPARE(sound.report, QString());
        QVERIFY(!sound.damaged);

        // Scribble over the middle of every other page near the end, where the lines went.
        QFile f(file.path());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Pages are taken as 8192 bytes, and 400 bytes at offset 300 are overwritten on every
        // second page among the last 40. Validation must then flag damage with "ERRORS found".
        const qint64 pages = f.size() / 8192;
        for (qint64 page = pages - 40; page < pages; page += 2) {
            f.seek(page * 8192 + 300);
            f.write(QByteArray(400, '\x5a'));
        }
        f.close();
        const db::Services::Validation damaged = db::Services::validate(file.params());
        QVERIFY2(damaged.damaged, qPrintable(damaged.report));
        QVERIFY(damaged.report.contains(QStringLiteral("ERRORS found")));
    }
};

QTEST_MAIN(TestServices)
#include "tst_services.moc"
