#include "diary/BookSearch.h"

#include "diary/TextFold.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

#include <map>

namespace diary {

namespace {

// How much of the text around a match the list shows.
constexpr int kBefore = 16;
constexpr int kWidth = 60;

QString text(const db::Value& v)
{
    return db::toVariant(v).toString();
}

}  // namespace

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
    std::map<QDate, Day> days;
    // Diary texts up to 1,000 characters come inside the row; only longer
    // ones are read as blobs, one by one.
    db::Statement diary(database, QStringLiteral(
        "SELECT \"DATE\", DIARY_TEXT, WEATHER, RECEIVED, SENT, "
        "CASE WHEN DIARY_TEXT IS NULL AND DIARY IS NOT NULL THEN DIARY END FROM ("
        "SELECT \"DATE\", WEATHER, RECEIVED, SENT, DIARY, "
        "CASE WHEN CHAR_LENGTH(DIARY) <= 1000 THEN CAST(DIARY AS VARCHAR(1000)) END AS DIARY_TEXT FROM JPDIARY)"));
    std::vector<std::pair<QDate, db::BlobRef>> longTexts;
    diary.select({}, [&](db::Row&& row) {
        Day& day = days[std::get<QDate>(row[0])];
        for (int f = 0; f < 4; ++f) day.texts[f] = text(row[f + 1]);
        if (const auto* ref = std::get_if<db::BlobRef>(&row[5])) longTexts.emplace_back(std::get<QDate>(row[0]), *ref);
    });
    for (const auto& [date, ref] : longTexts) {
        days[date].texts[static_cast<int>(Field::Diary)] = QString::fromUtf8(database.readBlob(ref));
    }
    db::Statement lines(database, QStringLiteral(
        "SELECT \"DATE\", TEKIYOU FROM KINSEN WHERE TEKIYOU IS NOT NULL AND TEKIYOU <> ''"));
    lines.select({}, [&](db::Row&& row) {
        QString& descriptions = days[std::get<QDate>(row[0])].texts[static_cast<int>(Field::Description)];
        if (!descriptions.isEmpty()) descriptions.append(QLatin1Char('\n'));
        descriptions.append(text(row[1]));
    });
    m_days.clear();
    m_days.reserve(days.size());
    m_kanaFolded.clear();
    for (auto it = days.rbegin(); it != days.rend(); ++it) {
        Day& day = it->second;
        day.day = it->first;
        for (int f = 0; f < kFieldCount; ++f) day.folded[f] = TextFold::fold(day.texts[f], TextFold::KeepKana);
        m_days.push_back(std::move(day));
    }
    m_loaded = true;
}

const QString& BookSearch::searched(const Day& day, int field, bool foldKana)
{
    if (!foldKana) return day.folded[field];
    if (m_kanaFolded.empty()) {
        m_kanaFolded.resize(m_days.size());
        for (size_t i = 0; i < m_days.size(); ++i) {
            for (int f = 0; f < kFieldCount; ++f) m_kanaFolded[i][f] = TextFold::foldKana(m_days[i].folded[f]);
        }
    }
    return m_kanaFolded[static_cast<size_t>(&day - m_days.data())][field];
}

std::pair<int, int> BookSearch::find(const QString& inText, const QString& text, bool foldKana)
{
    const TextFold::Kana kana = foldKana ? TextFold::FoldKana : TextFold::KeepKana;
    const QString needle = TextFold::fold(text, kana);
    if (needle.isEmpty()) return {-1, 0};
    const qsizetype at = TextFold::fold(inText, kana).indexOf(needle);
    if (at < 0) return {-1, 0};
    const std::vector<int> origins = TextFold::origins(inText, kana);
    const int start = origins[static_cast<size_t>(at)];
    return {start, origins[static_cast<size_t>(at + needle.size())] - start};
}

int BookSearch::search(const QString& text, bool foldKana, int firstBatch,
                       const std::function<void(std::vector<Hit>&&)>& onHits, const std::function<bool()>& keepGoing)
{
    const QString needle = TextFold::fold(text, foldKana ? TextFold::FoldKana : TextFold::KeepKana);
    if (needle.isEmpty()) return 0;
    std::vector<Hit> batch;
    int found = 0;
    bool firstSent = false;
    for (size_t i = 0; i < m_days.size(); ++i) {
        if (keepGoing && i % 256 == 0 && !keepGoing()) break;
        const Day& day = m_days[i];
        for (int f = 0; f < kFieldCount; ++f) {
            const qsizetype at = searched(day, f, foldKana).indexOf(needle);
            if (at < 0) continue;
            const QString& original = day.texts[f];
            const std::vector<int> origins = TextFold::origins(original, TextFold::KeepKana);
            const int start = origins[static_cast<size_t>(at)];
            const int end = origins[static_cast<size_t>(at + needle.size())];
            // A description is one line of several: show the line it is on.
            int lineStart = 0;
            int lineEnd = static_cast<int>(original.size());
            if (static_cast<Field>(f) == Field::Description) {
                lineStart = start > 0 ? static_cast<int>(original.lastIndexOf(QLatin1Char('\n'), start - 1)) + 1 : 0;
                const qsizetype next = original.indexOf(QLatin1Char('\n'), end);
                if (next >= 0) lineEnd = static_cast<int>(next);
            }
            const int from = std::max(lineStart, start - kBefore);
            const int to = std::min(lineEnd, std::max(end, from + kWidth));
            QString snippet = original.mid(from, to - from);
            for (QChar& c : snippet) {
                if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
            }
            const bool cutBefore = from > lineStart;
            if (cutBefore) snippet.prepend(QStringLiteral("…"));
            if (to < lineEnd) snippet.append(QStringLiteral("…"));
            batch.push_back({day.day, static_cast<Field>(f), snippet, start - from + (cutBefore ? 1 : 0), end - start});
            ++found;
            break;
        }
        if (!firstSent && found >= firstBatch) {
            onHits(std::move(batch));
            batch.clear();
            firstSent = true;
        }
    }
    if (!batch.empty()) onHits(std::move(batch));
    return found;
}

}  // namespace diary
