#include "data/BookBackup.h"

#include "data/BookHold.h"
#include "data/DataFolders.h"
#include "data/DatabaseLogin.h"
#include "data/Schema.h"
#include "platform/db/DbError.h"
#include "platform/settings/PrivatePaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <cstdio>
#include <sys/stat.h>

namespace data {

namespace {

const QRegularExpression kName(QStringLiteral("^DABRENA-(\\d{4}-\\d{2}-\\d{2})\\.fbk$"));

// Every copy in the folder, newest first.
std::vector<BookBackup::Copy> allCopies(const QString& folder)
{
    std::vector<BookBackup::Copy> copies;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("DABRENA-*.fbk")}, QDir::Files)) {
        const auto match = kName.match(info.fileName());
        if (!match.hasMatch()) continue;
        const QDate day = QDate::fromString(match.captured(1), Qt::ISODate);
        if (day.isValid()) copies.push_back({info.absoluteFilePath(), day, info.size(), false});
    }
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.day > b.day; });
    return copies;
}

// The files of backups into `folder` that are being written, or were when
// their run was killed.
QFileInfoList partsIn(const QString& folder)
{
    return QDir(folder).entryInfoList({QStringLiteral("DABRENA-*.fbk.part")}, QDir::Files);
}

// The week a day belongs to, as one number.
int weekOf(const QDate& day)
{
    int year = 0;
    const int week = day.weekNumber(&year);
    return year * 100 + week;
}

void replaceFile(const QString& from, const QString& to)
{
    // rename() puts the new file in place in one step: the old one stays until then.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(from);
        throw db::DbError(QStringLiteral("%1 を置き換えられませんでした。").arg(QDir::toNativeSeparators(to)));
    }
}

}  // namespace

QString BookBackup::folderFor(const QString& bookPath)
{
    const QString backups = DataFolders::defaultBackupDir();
    const QFileInfo book(bookPath);
    if (book.absoluteFilePath() == QFileInfo(QDir(DataFolders::defaultTableDir()).filePath(Schema::kDatabaseFileName)).absoluteFilePath())
        return backups;
    // Two books must never share one day's file.
    const QByteArray id = QCryptographicHash::hash(book.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return QDir(backups).filePath(book.absoluteDir().dirName() + u'-' + QString::fromLatin1(id));
}

bool BookBackup::due(const QString& folder, const QDate& day)
{
    return !QFileInfo::exists(QDir(folder).filePath(fileName(day)));
}

QString BookBackup::fileName(const QDate& day)
{
    return QStringLiteral("DABRENA-%1.fbk").arg(day.toString(Qt::ISODate));
}

QString BookBackup::partPath(const QString& folder, const QDate& day)
{
    return QDir(folder).filePath(fileName(day) + QStringLiteral(".part"));
}

std::vector<BookBackup::Copy> BookBackup::list(const QString& folder, const QDate& today)
{
    std::vector<Copy> kept;
    QSet<int> dailyWeeks;
    QSet<int> weeks;
    for (Copy& copy : allCopies(folder)) {
        // Dated ahead of the clock (set ahead once, or another machine's):
        // kept, and never counted against today's and the days before.
        if (copy.day > today) {
            kept.push_back(std::move(copy));
            continue;
        }
        const int week = weekOf(copy.day);
        if (static_cast<int>(kept.size()) < kDaily) {
            dailyWeeks.insert(week);
            kept.push_back(std::move(copy));
            continue;
        }
        // The newest copy of each of the 4 weeks before those of the daily ones.
        if (dailyWeeks.contains(week) || weeks.contains(week) || weeks.size() >= kWeekly) continue;
        weeks.insert(week);
        copy.weekly = true;
        kept.push_back(std::move(copy));
    }
    return kept;
}

void BookBackup::prune(const QString& folder, const QDate& today)
{
    QSet<QString> kept;
    for (const Copy& copy : list(folder, today)) kept.insert(copy.path);
    for (const Copy& copy : allCopies(folder)) {
        if (!kept.contains(copy.path)) QFile::remove(copy.path);
    }
}

BookBackup::Copy BookBackup::make(const QString& bookPath, const QString& folder, const QDate& day,
                                  const db::Services::Progress& progress)
{
    if (!settings::PrivatePaths::makeFolder(folder))
        throw db::DbError(QStringLiteral("バックアップのフォルダー %1 を作成できませんでした。").arg(QDir::toNativeSeparators(folder)));
    removeLeftovers(bookPath, folder);
    const QString part = partPath(folder, day);
    if (QFileInfo::exists(part))
        throw db::DbError(QStringLiteral("この日のバックアップを、ほかのプログラムが作成しているところです。"));
    // Made first, the owner's alone, so the engine writes into a private file;
    // held while it is written, so that a later run tells it from a leftover.
    {
        QFile file(part);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !settings::PrivatePaths::restrictFile(file))
            throw db::DbError(QStringLiteral("バックアップのファイル %1 を作成できませんでした。").arg(QDir::toNativeSeparators(part)));
    }
    const BookHold partHold(part);
    try {
        db::Services::backup(DatabaseLogin::params(bookPath), part, progress);
    } catch (const db::DbError&) {
        QFile::remove(part);
        throw;
    }
    const QString final = QDir(folder).filePath(fileName(day));
    replaceFile(part, final);
    prune(folder, day);
    return {final, day, QFileInfo(final).size(), false};
}

QString BookBackup::backupUnderWay(const QString& bookPath)
{
    for (const QFileInfo& info : partsIn(folderFor(bookPath))) {
        if (!BookHold(info.absoluteFilePath()).held()) return info.absoluteFilePath();
    }
    return {};
}

void BookBackup::removeLeftovers(const QString& bookPath, const QString& folder)
{
    // What a backup or restore under way writes is held (by us or by the
    // engine); what nobody holds was left by one that was killed.
    const auto removeUnheld = [](const QString& path) {
        if (BookHold(path).held()) QFile::remove(path);
    };
    for (const QFileInfo& info : partsIn(folder)) removeUnheld(info.absoluteFilePath());
    if (QFileInfo::exists(restoringPath(bookPath))) removeUnheld(restoringPath(bookPath));
}

QString BookBackup::restoringPath(const QString& bookPath)
{
    return bookPath + QStringLiteral(".restoring");
}

QString BookBackup::restore(const QString& backupFile, const QString& targetFolder, bool force,
                            const db::Services::Progress& progress)
{
    if (!QFileInfo(backupFile).isFile())
        throw db::DbError(QStringLiteral("バックアップ %1 が見つかりません。").arg(QDir::toNativeSeparators(backupFile)));
    if (!settings::PrivatePaths::makeFolder(targetFolder))
        throw db::DbError(QStringLiteral("フォルダー %1 を作成できませんでした。").arg(QDir::toNativeSeparators(targetFolder)));
    const QString book = QDir(targetFolder).filePath(Schema::kDatabaseFileName);
    const auto inUse = [&] {
        return db::DbError(QStringLiteral("%1 は使用中です。プログラムを終了してから戻してください。")
                               .arg(QDir::toNativeSeparators(book)));
    };
    const bool replacing = QFileInfo::exists(book);
    if (replacing && !force)
        throw db::DbError(QStringLiteral("%1 は既にあります。置き換えるには --force を付けてください。")
                              .arg(QDir::toNativeSeparators(book)));
    // Held until the restored book is in its place: a program started
    // meanwhile cannot open the book that is about to be replaced.
    const BookHold hold(book);
    if (replacing && !hold.held()) throw inUse();
    removeLeftovers(book, folderFor(book));
    // Restored beside it first: the book in place stays until the new one is whole.
    const QString part = restoringPath(book);
    if (QFileInfo::exists(part)) throw inUse();
    try {
        // The engine makes the file: the owner's alone from its first byte.
        const mode_t mask = ::umask(077);
        const auto restoreMask = qScopeGuard([mask] { ::umask(mask); });
        db::Services::restore(backupFile, DatabaseLogin::params(part), false, progress);
    } catch (const db::DbError&) {
        QFile::remove(part);
        throw;
    }
    settings::PrivatePaths::restrictFile(part);
    if (replacing && !hold.inPlace()) {
        QFile::remove(part);
        throw inUse();
    }
    replaceFile(part, book);
    return book;
}

}  // namespace data
