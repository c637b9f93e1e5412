#pragma once

#include "platform/db/Services.h"

#include <QDate>
#include <QString>

#include <vector>

namespace data {

// Copies of a book made by the engine's backup service, one file a day in a
// backup folder ("DABRENA-2026-12-13.fbk"). The newest 7 up to today are kept,
// and of the older ones the newest of each of the 4 weeks before them; copies
// dated after today are kept as well.
class BookBackup {
public:
    static constexpr int kDaily = 7;
    static constexpr int kWeekly = 4;

    struct Copy {
        QString path;
        QDate day;
        qint64 bytes = 0;
        bool weekly = false;  // kept as its week's copy, beyond the daily ones
    };

    // Where the copies of the book `bookPath` go: the backup folder for the
    // book in the default data folder, a folder of its own in it for any other.
    static QString folderFor(const QString& bookPath);
    // No copy of `day` in `folder` yet.
    static bool due(const QString& folder, const QDate& day);

    static QString fileName(const QDate& day);
    // Where a backup of `day` is written until it is complete.
    static QString partPath(const QString& folder, const QDate& day);

    // The copies in `folder` that the rule keeps on `today`, newest first.
    static std::vector<Copy> list(const QString& folder, const QDate& today);

    // Backs the book `bookPath` up into `folder` (made when missing, the
    // owner's alone) as the copy of `day`, replacing an earlier copy of that
    // day only once the new one is complete, then removes the copies the rule
    // no longer keeps. The book is only read. Throws a DbError.
    static Copy make(const QString& bookPath, const QString& folder, const QDate& day,
                     const db::Services::Progress& progress = {});

    // Removes the copies the rule no longer keeps on `today`.
    static void prune(const QString& folder, const QDate& today);

    // The file a backup of `bookPath` under way (by another program, at its
    // close) is writing, or empty when none is running.
    static QString backupUnderWay(const QString& bookPath);

    // Removes what a killed backup into `folder` or a killed restore of
    // `bookPath` left; what a backup or restore under way writes stays.
    static void removeLeftovers(const QString& bookPath, const QString& folder);

    // Where a restore makes the book `bookPath` until it is whole.
    static QString restoringPath(const QString& bookPath);

    // Makes `targetFolder`/DABRENA.FDB from `backupFile`. An existing book is
    // replaced only with `force`, never while a program has it open, and only
    // once the restored one is complete. Throws a DbError.
    static QString restore(const QString& backupFile, const QString& targetFolder, bool force,
                           const db::Services::Progress& progress = {});
};

}  // namespace data
