// dabrena-backup: the backups of a daybook, from the command line.
//   dabrena-backup list [--book FOLDER | --folder BACKUPS]
//   dabrena-backup make [--book FOLDER] [--folder BACKUPS]
//   dabrena-backup restore BACKUP FOLDER [--force]

#include "data/BookBackup.h"
#include "data/DataFolders.h"
#include "data/Schema.h"
#include "platform/clock/Clock.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

const char* const kUsage =
    "使い方:\n"
    "  dabrena-backup list [--book データのフォルダ | --folder バックアップのフォルダ]\n"
    "  dabrena-backup make [--book データのフォルダ] [--folder バックアップのフォルダ]\n"
    "  dabrena-backup restore バックアップのファイル 戻し先のフォルダ [--force]\n";

// The value after `name`, taken out of `args`; `fallback` when it is not there.
QString option(QStringList& args, const QString& name, const QString& fallback, bool* bad)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0) return fallback;
    // A name given last with no value sets *bad and returns empty; only the first occurrence is
    // removed, so a repeated option stays in args and fails the usage check.
    if (at + 1 >= args.size()) {
        *bad = true;
        return {};
    }
    const QString value = args.at(at + 1);
    // Both the name and its value are removed, leaving only positional arguments for the count in
    // the usable check.
    args.remove(at, 2);
    return value;
}

QString megabytes(qint64 bytes)
{
    // Binary megabytes to one decimal: 1572864 bytes gives "1.5 MB".
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

}  // namespace

int main(int argc, char* argv[])
{
    const db::EngineGuard engine;  // the last to go: after every connection
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // A missing home folder ends the run before any default path is derived from it.
    if (const QString why = data::DataFolders::homeMissing(); !why.isEmpty()) {
        err << why << "\n";
        return 1;
    }
    QStringList args = app.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    bool bad = false;
    // Every --force is removed, wherever it stands; list and make refuse it below.
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    const QString folderGiven = option(args, QStringLiteral("--folder"), QString(), &bad);
    // --book names a folder; the database file name is appended, so book is always a file path.
    const QString book = QDir(option(args, QStringLiteral("--book"), data::DataFolders::defaultTableDir(), &bad))
                             .filePath(data::Schema::kDatabaseFileName);
    // Each book's copies in a folder of their own; the default book's in the backup folder itself.
    const QString folder = folderGiven.isEmpty() ? data::BookBackup::folderFor(book) : folderGiven;
    // list and make take no positional arguments, and restore exactly two; a named option left
    // without a value makes any command unusable.
    const bool usable = !bad && ((command == QLatin1String("list") && args.isEmpty() && !force)
                                 || (command == QLatin1String("make") && args.isEmpty() && !force)
                                 || (command == QLatin1String("restore") && args.size() == 2));
    if (!usable) {
        err << kUsage;
        return 2;
    }
    try {
        if (command == QLatin1String("list")) {
            // Each copy prints as its day in ISO form, 週 or 日 by its weekly flag, its size and its
            // path.
            for (const data::BookBackup::Copy& copy : data::BookBackup::list(folder, platform::Clock::today())) {
                out << copy.day.toString(Qt::ISODate) << (copy.weekly ? "  週  " : "  日  ") << megabytes(copy.bytes)
                    << "  " << QDir::toNativeSeparators(copy.path) << "\n";
            }
            return 0;
        }
        // The timer starts after argument handling, so the seconds shown cover only the make or
        // restore.
        QElapsedTimer timer;
        timer.start();
        if (command == QLatin1String("make")) {
            const data::BookBackup::Copy copy = data::BookBackup::make(book, folder, platform::Clock::today());
            out << "バックアップしました: " << QDir::toNativeSeparators(copy.path) << " (" << megabytes(copy.bytes)
                << ", " << timer.elapsed() / 1000.0 << " 秒)\n";
            return 0;
        }
        // The first positional argument is the backup file, the second the folder to restore into,
        // as in kUsage.
        const QString restored = data::BookBackup::restore(args.at(0), args.at(1), force);
        out << "戻しました: " << QDir::toNativeSeparators(restored) << " (" << timer.elapsed() / 1000.0 << " 秒)\n";
        return 0;
    } catch (const db::DbError& e) {
        err << e.message() << "\n";
        // The extra hint is given only for make when the engine reports the book in use.
        if (e.isInUse() && command == QLatin1String("make"))
            err << "プログラムで開いている間は、プログラムの「ファイル → バックアップ」でバックアップできます。\n";
        // Database errors end with 1, kept apart from the usage status 2.
        return 1;
    }
}
