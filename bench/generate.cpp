// dabrena-bench-generate FOLDER [--pictures N] [--lines N] [--until DAY]:
// writes a 30-year book (1995-01-01 to 2024-12-31, or the 30 years up to DAY:
// 10,958 days with diary text, 110,000 cash lines or N spread evenly over the
// days, 40 subjects, optionally N photo-like JPEGs of 3 to 6 megapixels) into
// FOLDER/DABRENA.FDB.

#include "bench/BenchSupport.h"
#include "data/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineGuard.h"
#include "platform/db/Statement.h"
#include "platform/imaging/JpegCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

// Fills a newly created book with generated data. main reads the options, creates the database
// file and inserts the subjects. It then walks from the start day to the end day, writing one
// diary row per day and enough cash rows to keep the running total on its even share. diaryText
// builds each day's text from a fixed phrase list, drawing from the same generator as everything
// else. The fixed seed means equal options draw the same sequence of numbers. Bad options exit
// with 2 before anything is written, and a database error exits with 1.
QString diaryText(QRandomGenerator& rng, const QDate& d)
{
    static const QStringList phrases = {
        QStringLiteral("朝から良い天気だった。"), QStringLiteral("駅前の本屋で新刊を買った。"),
        QStringLiteral("夕方、近所を散歩した。"), QStringLiteral("仕事が忙しく帰りが遅くなった。"),
        QStringLiteral("友人から手紙が届いた。"), QStringLiteral("庭の梅が咲き始めた。"),
        QStringLiteral("夕食は鍋にした。"),       QStringLiteral("雨で一日家にいた。"),
    };
    // The date leads the text, followed by a CRLF, for example "2024/12/31" and then the phrases.
    QString text = d.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("\r\n");
    // bounded(20) yields 0 to 19, so a day gets 5 to 24 phrases, each picked with bounded(size),
    // which gives an index from 0 to 7.
    const int n = 5 + static_cast<int>(rng.bounded(20));
    for (int i = 0; i < n; ++i) text += phrases[static_cast<int>(rng.bounded(phrases.size()))];
    return text;
}

}  // namespace

int main(int argc, char* argv[])
{
    const db::EngineGuard engine;  // the last to go: after every connection
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments().mid(1);
    // Once a flag with a value is found, both are removed from args, so only the folder should
    // remain. A value that is not a number, or is negative, gives -1, which the usage check
    // rejects. A flag given last with no value is left in args and also fails that check.
    const auto option = [&args](const QString& name, int fallback) {
        const qsizetype i = args.indexOf(name);
        if (i < 0 || i + 1 >= args.size()) return fallback;
        bool ok = false;
        const int n = args[i + 1].toInt(&ok);
        args.remove(i, 2);
        return ok && n >= 0 ? n : -1;
    };
    const int pictures = option(QStringLiteral("--pictures"), 0);
    const int lineCount = option(QStringLiteral("--lines"), 110000);
    QDate end(2024, 12, 31);
    // An unparsable date gives an invalid QDate, which the usage check turns into exit code 2.
    if (const qsizetype i = args.indexOf(QStringLiteral("--until")); i >= 0 && i + 1 < args.size()) {
        end = QDate::fromString(args[i + 1], Qt::ISODate);
        args.remove(i, 2);
    }
    if (args.size() != 1 || pictures < 0 || lineCount < 0 || !end.isValid()) {
        QTextStream(stderr) << "usage: dabrena-bench-generate FOLDER [--pictures N] [--lines N] [--until YYYY-MM-DD]\n";
        return 2;
    }
    QDir().mkpath(args[0]);
    db::ConnectionParams params;
    params.database = QDir(args[0]).filePath(data::Schema::kDatabaseFileName);
    params.user = QStringLiteral("SYSDBA");
    QElapsedTimer timer;
    timer.start();
    try {
        data::Schema::createDatabaseFile(params);
        db::Database database;
        database.open(params);
        // The fixed seed makes reruns with the same options draw the same numbers.
        QRandomGenerator rng(20231210);
        {
            // The codes are 100, 110, … 490. Cash lines draw 100 + bounded(40) * 10 from the same
            // set, so every line's code names a subject.
            db::Statement subject(database, QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES (?, ?)"));
            for (int i = 0; i < 40; ++i)
                subject.execute({QString::number(100 + i * 10), QStringLiteral("勘定科目その%1").arg(i + 1)});
        }
        // With the default end of 2024-12-31, start is 1995-01-01 and days = 10,957 + 1 = 10,958,
        // which is 30 * 365 plus 8 leap days.
        const QDate start = end.addYears(-30).addDays(1);
        const int days = static_cast<int>(start.daysTo(end)) + 1;
        db::Statement diary(database, QStringLiteral(
            "INSERT INTO JPDIARY (\"DATE\", WEATHER, RECEIVED, SENT, DIARY, PICTURE) VALUES (?, ?, ?, ?, ?, ?)"));
        db::Statement cash(database, QStringLiteral(
            "INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN) VALUES (?, ?, ?, ?, ?)"));
        static const QStringList weathers = {QStringLiteral("晴れ"), QStringLiteral("曇り"),
                                             QStringLiteral("雨"), QStringLiteral("晴れ時々曇り")};
        int lines = 0;
        for (int i = 0; i < days; ++i) {
            const QDate d = start.addDays(i);
            db::Value picture = std::monostate{};
            // Pictures fall on every (days / pictures + 1)-th day, starting with day 0. For
            // example, 100 pictures over 10,958 days gives a step of 110, on days 0, 110, …
            // 10,890.
            if (pictures > 0 && i % (days / pictures + 1) == 0) {
                // A photo-like JPEG of 3 to 6 megapixels, landscape or portrait.
                const int w = 2000 + static_cast<int>(rng.bounded(1000)), h = w * 3 / 4;
                const bool portrait = rng.bounded(4) == 0;
                picture = imaging::JpegCodec::encode(bench::photo(portrait ? h : w, portrait ? w : h, rng.generate()));
            }
            // Weather cycles through the four entries by day index; RECEIVED is set on every 7th
            // day and SENT on every 11th, and other days get an empty db::Value.
            diary.execute({d, weathers[i % weathers.size()], i % 7 == 0 ? db::Value(QStringLiteral("はがき")) : db::Value(),
                           i % 11 == 0 ? db::Value(QStringLiteral("小包")) : db::Value(), diaryText(rng, d), picture});
            // Spread the lines evenly over the days (10 or 11 a day by default).
            const int target = static_cast<int>(static_cast<qint64>(lineCount) * (i + 1) / days);
            for (; lines < target; ++lines) {
                // One line in ten is income at ten times the amount; amounts are 100 to 10,000 in
                // steps of 100.
                const bool in = rng.bounded(10) == 0;
                const double amount = 100.0 * (1 + rng.bounded(100));
                cash.execute({d, QString::number(100 + rng.bounded(40) * 10), QStringLiteral("買い物 %1").arg(lines),
                              in ? db::Value(amount * 10) : db::Value(), in ? db::Value() : db::Value(amount)});
            }
        }
        // The database is closed before the time is read, so the figure includes the close.
        database.close();
        out << "wrote " << days << " days, " << lines << " cash lines, " << pictures << " pictures to "
            << params.database << " in " << timer.elapsed() << " ms\n";
    } catch (const db::DbError& e) {
        QTextStream(stderr) << "failed: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
