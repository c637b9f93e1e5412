/*
 * Keeps what was typed into a day as a JSON file and reads it back. save writes a format tag, a
 * version, the ISO day, and a "diary" and a "line" object only when the draft has them, through
 * SafeFile::save. load accepts a file only when the tag, the version and the day all check out and
 * at least one part is present. It fills the caller's draft only on success.
 */
#include "data/BookDraft.h"

#include "platform/files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace data {

namespace {

const QString kFormat = QStringLiteral("DabrenaFB draft");
constexpr int kVersion = 1;

// A missing amount is written as JSON null, so an empty money field reads back as nullopt.
QJsonValue amount(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

// Null, a missing key or a string all read as no amount; only a JSON number counts.
std::optional<double> amount(const QJsonValue& value)
{
    if (value.isDouble()) return value.toDouble();
    return std::nullopt;
}

QJsonObject lineObject(const DraftLine& line)
{
    return {{QStringLiteral("code"), line.code},
            {QStringLiteral("description"), line.description},
            {QStringLiteral("in"), amount(line.moneyIn)},
            {QStringLiteral("out"), amount(line.moneyOut)}};
}

// Missing keys read as empty strings.
DraftLine lineFrom(const QJsonObject& o)
{
    return {o.value(QStringLiteral("code")).toString(), o.value(QStringLiteral("description")).toString(),
            amount(o.value(QStringLiteral("in"))), amount(o.value(QStringLiteral("out")))};
}

}  // namespace

QString BookDraft::fileFor(const QString& tableDir)
{
    return QDir(tableDir).filePath(QStringLiteral("DABRENA.draft"));
}

bool BookDraft::save(const QString& path) const
{
    QJsonObject o{{QStringLiteral("format"), kFormat},
                  {QStringLiteral("version"), kVersion},
                  {QStringLiteral("day"), day.toString(Qt::ISODate)}};
    if (hasDiary) {
        o.insert(QStringLiteral("diary"), QJsonObject{{QStringLiteral("weather"), weather},
                                                      {QStringLiteral("received"), received},
                                                      {QStringLiteral("sent"), sent},
                                                      {QStringLiteral("text"), diary}});
    }
    if (hasLine) {
        QJsonObject typed = lineObject(line);
        // "before" is written only for a stored line being changed; load derives lineIsNew from
        // whether it is there.
        if (!lineIsNew) typed.insert(QStringLiteral("before"), lineObject(lineBefore));
        o.insert(QStringLiteral("line"), typed);
    }
    return files::SafeFile::save(path, QJsonDocument(o).toJson());
}

BookDraft::LoadResult BookDraft::load(const QString& path, BookDraft& draft)
{
    QFile file(path);
    if (!file.exists()) return LoadResult::None;
    // Only a file of ordinary size: a device or a pipe in its place would be
    // read without end before the window shows.
    constexpr qint64 kLargest = 16 * 1024 * 1024;
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return LoadResult::Unreadable;
    // One byte past the limit is read so that an oversized file shows itself: a file of 16777217
    // bytes returns that many and is refused.
    const QByteArray bytes = file.read(kLargest + 1);
    if (bytes.size() > kLargest) return LoadResult::Unreadable;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // A failed parse gives an empty object, so the tag and version checks below are safe to run;
    // the parse error is tested in the same condition.
    const QJsonObject o = doc.object();
    if (error.error != QJsonParseError::NoError || o.value(QStringLiteral("format")).toString() != kFormat
        || o.value(QStringLiteral("version")).toInt() != kVersion)
        return LoadResult::Unreadable;
    BookDraft d;
    d.day = QDate::fromString(o.value(QStringLiteral("day")).toString(), Qt::ISODate);
    // A missing or malformed day rejects the whole file, even when its parts are fine.
    if (!d.day.isValid()) return LoadResult::Unreadable;
    if (const QJsonValue diary = o.value(QStringLiteral("diary")); diary.isObject()) {
        const QJsonObject t = diary.toObject();
        d.hasDiary = true;
        d.weather = t.value(QStringLiteral("weather")).toString();
        d.received = t.value(QStringLiteral("received")).toString();
        d.sent = t.value(QStringLiteral("sent")).toString();
        d.diary = t.value(QStringLiteral("text")).toString();
    }
    if (const QJsonValue line = o.value(QStringLiteral("line")); line.isObject()) {
        const QJsonObject l = line.toObject();
        d.hasLine = true;
        d.line = lineFrom(l);
        d.lineIsNew = !l.value(QStringLiteral("before")).isObject();
        if (!d.lineIsNew) d.lineBefore = lineFrom(l.value(QStringLiteral("before")).toObject());
    }
    // A file with a valid header but neither part is Unreadable, not None.
    if (d.isEmpty()) return LoadResult::Unreadable;
    // The caller's draft is replaced only here, so every failure above leaves it as it was.
    draft = d;
    return LoadResult::Loaded;
}

}  // namespace data
