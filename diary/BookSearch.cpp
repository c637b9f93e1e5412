/*
 * Keeps every day of the book in memory so a search never touches the database. load reads all
 * diary rows and cash-line descriptions into a date-keyed map, then stores the days newest first
 * with their folded texts. refresh walks the held days and the book's current days together, both
 * newest first. It keeps a held day unless its record versions reach the last noted threshold or
 * its diary row or line count changed, and reads the other days again. search scans the days,
 * takes the first matching field of each, cuts a one-line snippet around the match and hands the
 * hits out in batches. The kana-folded copies are built only once a search asks for them.
 */
#include "diary/BookSearch.h"

#include "platform/text/TextFold.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

#include <map>

namespace diary {

namespace {

// How much of the text around a match the list shows.
constexpr int kBefore = 16;
// A snippet runs at least this many characters from its start, unless the match reaches further or
// the line ends first.
constexpr int kWidth = 60;

QString text(const db::Value& v)
{
    return db::toVariant(v).toString();
}

double number(const db::Value& v)
{
    return db::toVariant(v).toDouble();
}

// A day's descriptions, one line each; empty ones add nothing.
void appendLine(QString& descriptions, const QString& line)
{
    // For example, description lines "A", "" and "B" become "A\nB".
    if (line.isEmpty()) return;
    if (!descriptions.isEmpty()) descriptions.append(QLatin1Char('\n'));
    descriptions.append(line);
}

// Every transaction numbered below this one had ended when it was asked:
// rows it wrote are seen by whatever is read after.
double oldestActive(db::Database& database)
{
    // Stays 0 when the query returns no row.
    double oldest = 0;
    db::Statement(database, QStringLiteral("SELECT MON$OLDEST_ACTIVE FROM MON$DATABASE"))
        .select({}, [&](db::Row&& row) { oldest = number(row[0]); });
    return oldest;
}

}  // namespace

// The labels the search list shows; the final return is reached only for a value outside the enum.
QString BookSearch::fieldName(Field field)
{
    switch (field) {
    case Field::Diary: return QStringLiteral("日記");
    case Field::Weather: return QStringLiteral("お天気");
    case Field::Received: return QStringLiteral("郵便/宅配　受");
    case Field::Sent: return QStringLiteral("郵便/宅配　出");
    case Field::Description: return QStringLiteral("摘要");
    }
    return {};
}

void BookSearch::load(db::Database& database)
{
    // The threshold is noted before anything is read. Rows written by a transaction still running
    // during this read then count as written at the next refresh.
    const double unseenFrom = oldestActive(database);
    // The std::map sorts days ascending and joins a day's diary row and cash lines under one
    // entry.
    std::map<QDate, Day> days;
    // Diary texts up to 1,000 characters come inside the row; only longer
    // ones are read as blobs, one by one.
    db::Statement diary(database, QStringLiteral(
        "SELECT \"DATE\", DIARY_TEXT, WEATHER, RECEIVED, SENT, "
        "CASE WHEN DIARY_TEXT IS NULL AND DIARY IS NOT NULL THEN DIARY END FROM ("
        "SELECT \"DATE\", WEATHER, RECEIVED, SENT, DIARY, "
        "CASE WHEN CHAR_LENGTH(DIARY) <= 1000 THEN CAST(DIARY AS VARCHAR(1000)) END AS DIARY_TEXT FROM JPDIARY)"));
    // Blob references are collected during the select and read one by one after it has finished.
    std::vector<std::pair<QDate, db::BlobRef>> longTexts;
    diary.select({}, [&](db::Row&& row) {
        Day& day = days[std::get<QDate>(row[0])];
        day.diaryRow = true;
        // Columns 1 to 4 (DIARY_TEXT, WEATHER, RECEIVED, SENT) fill texts[0..3] in Field order.
        // Column 5 holds DIARY only when the text exceeded 1,000 characters.
        for (int f = 0; f < 4; ++f) day.texts[f] = text(row[f + 1]);
        if (const auto* ref = std::get_if<db::BlobRef>(&row[5])) longTexts.emplace_back(std::get<QDate>(row[0]), *ref);
    });
    for (const auto& [date, ref] : longTexts) {
        days[date].texts[static_cast<int>(Field::Diary)] = QString::fromUtf8(database.readBlob(ref));
    }
    db::Statement lines(database, QStringLiteral("SELECT \"DATE\", TEKIYOU FROM KINSEN"));
    lines.select({}, [&](db::Row&& row) {
        // A cash line on a day with no diary row creates a Day whose diaryRow stays false.
        Day& day = days[std::get<QDate>(row[0])];
        ++day.lines;
        appendLine(day.texts[static_cast<int>(Field::Description)], text(row[1]));
    });
    m_days.clear();
    m_days.reserve(days.size());
    // Days read from here on get no kana copies until a kana search calls foldKanaOfAll.
    m_kanaFolded = false;
    // Reverse iteration stores the days newest first, which both search and refresh's merge rely
    // on.
    for (auto it = days.rbegin(); it != days.rend(); ++it) {
        Day& day = it->second;
        day.day = it->first;
        fold(day);
        m_days.push_back(std::move(day));
    }
    m_unseenFrom = unseenFrom;
    m_loaded = true;
}

void BookSearch::refresh(db::Database& database)
{
    if (!m_loaded) {
        load(database);
        return;
    }
    // The new threshold is taken now, but the comparisons below use the previous one
    // (m_unseenFrom).
    const double unseenFrom = oldestActive(database);
    struct Stamp {
        bool diaryRow = false;
        int lines = 0;
        bool written = false;
    };
    std::map<QDate, Stamp> now;
    db::Statement(database, QStringLiteral("SELECT \"DATE\", RDB$RECORD_VERSION FROM JPDIARY"))
        .select({}, [&](db::Row&& row) {
            Stamp& stamp = now[std::get<QDate>(row[0])];
            stamp.diaryRow = true;
            // A version at or above the old threshold may come from a transaction that had not
            // ended at the last read. For example, with threshold 500 a row at version 502 marks
            // its day as written.
            stamp.written = number(row[1]) >= m_unseenFrom;
        });
    db::Statement(database, QStringLiteral(
        "SELECT \"DATE\", COUNT(*), MAX(RDB$RECORD_VERSION) FROM KINSEN GROUP BY \"DATE\""))
        .select({}, [&](db::Row&& row) {
            Stamp& stamp = now[std::get<QDate>(row[0])];
            // A deleted line leaves no version behind, so only the changed count reveals it. The
            // diaryRow comparison does the same for a deleted diary row.
            stamp.lines = static_cast<int>(number(row[1]));
            stamp.written = stamp.written || number(row[2]) >= m_unseenFrom;
        });

    std::vector<Day> days;
    days.reserve(now.size());
    std::vector<size_t> stale;
    auto held = m_days.begin();
    // Both sequences run newest first, so one forward pass over the held days is enough.
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        // Days held but gone from the book are passed over.
        while (held != m_days.end() && held->day > it->first) ++held;
        const Stamp& stamp = it->second;
        // A held day is reused only when it is the same day, nothing was written, and it has the
        // same diary presence and line count.
        if (held != m_days.end() && held->day == it->first && !stamp.written && held->diaryRow == stamp.diaryRow
            && held->lines == stamp.lines) {
            days.push_back(std::move(*held));
            continue;
        }
        // An empty Day placeholder is kept at its newest-first position and filled below.
        stale.push_back(days.size());
        Day& day = days.emplace_back();
        day.day = it->first;
    }
    // After a change across much of the book one pass reads faster than day by day.
    if (stale.size() > kDayByDayLimit) {
        load(database);
        return;
    }
    db::Statement diary(database, QStringLiteral("SELECT WEATHER, RECEIVED, SENT, DIARY FROM JPDIARY WHERE \"DATE\" = ?"));
    db::Statement lines(database, QStringLiteral("SELECT TEKIYOU FROM KINSEN WHERE \"DATE\" = ?"));
    for (const size_t i : stale) {
        Day& day = days[i];
        // With no diary row left, this callback never runs, so diaryRow stays false and the texts
        // stay empty.
        diary.select({day.day}, [&](db::Row&& row) {
            day.diaryRow = true;
            // Columns 0 to 2 (WEATHER, RECEIVED, SENT) go to texts[1..3]. DIARY arrives either as
            // a blob reference or as plain text.
            for (int f = 0; f < 3; ++f) day.texts[f + 1] = text(row[f]);
            const int d = static_cast<int>(Field::Diary);
            if (const auto* ref = std::get_if<db::BlobRef>(&row[3])) day.texts[d] = QString::fromUtf8(database.readBlob(*ref));
            else day.texts[d] = text(row[3]);
        });
        lines.select({day.day}, [&](db::Row&& row) {
            ++day.lines;
            appendLine(day.texts[static_cast<int>(Field::Description)], text(row[0]));
        });
        // fold builds kana copies here only if a kana search already folded the rest, so every day
        // stays alike.
        fold(day);
    }
    // Held days missing from the book's current days are dropped with the old vector.
    m_days = std::move(days);
    m_unseenFrom = unseenFrom;
}

void BookSearch::fold(Day& day) const
{
    for (int f = 0; f < kFieldCount; ++f) {
        day.folded[f] = platform::TextFold::fold(day.texts[f], platform::TextFold::KeepKana);
        day.kana[f] = m_kanaFolded ? platform::TextFold::foldKana(day.folded[f]) : QString();
    }
}

void BookSearch::foldKanaOfAll()
{
    for (Day& day : m_days) {
        for (int f = 0; f < kFieldCount; ++f) day.kana[f] = platform::TextFold::foldKana(day.folded[f]);
    }
    m_kanaFolded = true;
}

std::pair<int, int> BookSearch::find(const QString& inText, const QString& text, bool foldKana)
{
    // Both texts are folded the same way. origins maps each folded position back to the original,
    // including the position just past the match's end.
    const platform::TextFold::Kana kana = foldKana ? platform::TextFold::FoldKana : platform::TextFold::KeepKana;
    const QString needle = platform::TextFold::fold(text, kana);
    if (needle.isEmpty()) return {-1, 0};
    const qsizetype at = platform::TextFold::fold(inText, kana).indexOf(needle);
    if (at < 0) return {-1, 0};
    const std::vector<int> origins = platform::TextFold::origins(inText, kana);
    const int start = origins[static_cast<size_t>(at)];
    return {start, origins[static_cast<size_t>(at + needle.size())] - start};
}

int BookSearch::search(const QString& text, bool foldKana, int firstBatch,
                       const std::function<void(std::vector<Hit>&&)>& onHits, const std::function<bool()>& keepGoing)
{
    const QString needle = platform::TextFold::fold(text, foldKana ? platform::TextFold::FoldKana : platform::TextFold::KeepKana);
    if (needle.isEmpty()) return 0;
    // The first kana search folds the kana of every held day once.
    if (foldKana && !m_kanaFolded) foldKanaOfAll();
    std::vector<Hit> batch;
    int found = 0;
    bool firstSent = false;
    for (size_t i = 0; i < m_days.size(); ++i) {
        // keepGoing is asked every 256 days, starting before the first day.
        if (keepGoing && i % 256 == 0 && !keepGoing()) break;
        const Day& day = m_days[i];
        for (int f = 0; f < kFieldCount; ++f) {
            const qsizetype at = (foldKana ? day.kana[f] : day.folded[f]).indexOf(needle);
            if (at < 0) continue;
            const QString& original = day.texts[f];
            const std::vector<int> origins = platform::TextFold::origins(original, platform::TextFold::KeepKana);
            const int start = origins[static_cast<size_t>(at)];
            const int end = origins[static_cast<size_t>(at + needle.size())];
            // A description is one line of several: show the line it is on.
            int lineStart = 0;
            int lineEnd = static_cast<int>(original.size());
            // For a description, the snippet is kept within the single line that holds the match's
            // start.
            if (static_cast<Field>(f) == Field::Description) {
                lineStart = start > 0 ? static_cast<int>(original.lastIndexOf(QLatin1Char('\n'), start - 1)) + 1 : 0;
                const qsizetype next = original.indexOf(QLatin1Char('\n'), end);
                if (next >= 0) lineEnd = static_cast<int>(next);
            }
            // For example, a match at 40..44 on a 200-character line gives from 24 and to 84, so a
            // 60-character snippet with "…" at both ends.
            const int from = std::max(lineStart, start - kBefore);
            const int to = std::min(lineEnd, std::max(end, from + kWidth));
            QString snippet = original.mid(from, to - from);
            for (QChar& c : snippet) {
                if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
            }
            const bool cutBefore = from > lineStart;
            if (cutBefore) snippet.prepend(QStringLiteral("…"));
            if (to < lineEnd) snippet.append(QStringLiteral("…"));
            // matchStart counts from the snippet's start, plus one for a leading "…".
            batch.push_back({day.day, static_cast<Field>(f), snippet, start - from + (cutBefore ? 1 : 0), end - start});
            ++found;
            // Only the first matching field of a day is reported, so each day yields at most one
            // hit.
            break;
        }
        // With firstBatch at 0 or below, this fires after the first day, possibly with an empty
        // batch.
        if (!firstSent && found >= firstBatch) {
            onHits(std::move(batch));
            batch.clear();
            firstSent = true;
        }
    }
    // The remaining hits go in one batch, including when keepGoing ended the search early.
    if (!batch.empty()) onHits(std::move(batch));
    return found;
}

}  // namespace diary
