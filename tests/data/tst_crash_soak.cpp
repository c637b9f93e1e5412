// Nothing posted is lost to a crash: a helper process stores diary days, cash
// lines and pictures through the data module at random and is killed with
// SIGKILL at random moments; after each kill every post it had reported as
// done must be in the book byte for byte, and the engine's validation must
// find no damage. DABRENA_SOAK_KILLS sets how many kills (20 by default).
#include "platform/db/Services.h"
#include "platform/db/Statement.h"
#include "tests/support/TempHome.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QTextStream>

using testsupport::TempHome;

namespace {

QString hash(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// What the helpers reported as stored, key by key.
struct Reported {
    QMap<QString, QString> diaries;   // day -> hash of the text
    QMap<QString, QString> pictures;  // day -> hash of the bytes
    QMap<QString, double> lines;      // description -> money in

    void read(const QByteArray& output)
    {
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() != 3) continue;  // the last line, cut by the kill
            const QString key = QString::fromLatin1(parts[1]), value = QString::fromLatin1(parts[2]);
            if (parts[0] == "diary") diaries[key] = value;
            else if (parts[0] == "picture") pictures[key] = value;
            else if (parts[0] == "cash") lines[key] = value.toDouble();
        }
    }
    int count() const { return int(diaries.size() + pictures.size() + lines.size()); }
};

// The reported posts the book does not hold as reported.
QStringList lost(db::Database& database, const Reported& reported)
{
    QMap<QString, QString> diaries, pictures;
    QMap<QString, double> lines;
    db::Statement days(database, QStringLiteral("SELECT \"DATE\", DIARY, PICTURE FROM JPDIARY WHERE \"DATE\" >= '2100-01-01'"));
    days.select({}, [&](db::Row&& row) {
        const QString day = std::get<QDate>(row[0]).toString(Qt::ISODate);
        if (const auto* b = std::get_if<db::BlobRef>(&row[1])) diaries[day] = hash(database.readBlob(*b));
        if (const auto* b = std::get_if<db::BlobRef>(&row[2])) pictures[day] = hash(database.readBlob(*b));
    });
    db::Statement cash(database, QStringLiteral("SELECT TEKIYOU, NYUUKIN FROM KINSEN WHERE TEKIYOU STARTING WITH 'soak-'"));
    cash.select({}, [&](db::Row&& row) { lines[std::get<QString>(row[0])] = std::get<double>(row[1]); });
    QStringList missing;
    for (auto it = reported.diaries.begin(); it != reported.diaries.end(); ++it)
        if (diaries.value(it.key()) != it.value()) missing << QStringLiteral("diary ") + it.key();
    for (auto it = reported.pictures.begin(); it != reported.pictures.end(); ++it)
        if (pictures.value(it.key()) != it.value()) missing << QStringLiteral("picture ") + it.key();
    for (auto it = reported.lines.begin(); it != reported.lines.end(); ++it)
        if (!lines.contains(it.key()) || lines.value(it.key()) != it.value()) missing << QStringLiteral("cash ") + it.key();
    return missing;
}

}  // namespace

class TestCrashSoak : public QObject {
    Q_OBJECT

private slots:
    void everyReportedPostSurvivesAKill()
    {
        TempHome home;
        const QString folder = home.tableDir();
        TempHome::createBook(folder);
        const db::ConnectionParams params = TempHome::bookParams(folder);
        const int kills = qEnvironmentVariableIntValue("DABRENA_SOAK_KILLS") > 0
                              ? qEnvironmentVariableIntValue("DABRENA_SOAK_KILLS")
                              : 20;
        QRandomGenerator rng(20261213);
        Reported reported;
        int warned = 0;
        QElapsedTimer clock;
        clock.start();
        for (int kill = 0; kill < kills; ++kill) {
            QProcess helper;
            helper.start(QStringLiteral(DB_HELPER), {QStringLiteral("soak"), folder, QString::number(kill)});
            // Running once it has stored something; killed a random while later.
            QVERIFY2(helper.waitForReadyRead(30000), qPrintable(helper.readAllStandardError()));
            QTest::qWait(static_cast<int>(rng.bounded(400)));
            helper.kill();
            QVERIFY(helper.waitForFinished(30000));
            reported.read(helper.readAllStandardOutput());

            const db::Services::Validation validation = db::Services::validate(params);
            QVERIFY2(!validation.damaged, qPrintable(validation.report));
            if (!validation.report.isEmpty()) ++warned;
            db::Database database;
            database.open(params);
            const QStringList missing = lost(database, reported);
            QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u',')));
        }
        QTextStream(stdout) << kills << " kills, " << reported.count() << " posts reported, 0 lost, no damage ("
                            << warned << " with a warning), in " << clock.elapsed() << " ms\n";
        QVERIFY(reported.count() > kills);
    }
};

QTEST_MAIN(TestCrashSoak)
#include "tst_crash_soak.moc"
