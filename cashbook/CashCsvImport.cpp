/*
 * Carries a bank or card CSV file into the cash book and can take it back out. readFile decodes
 * the bytes into records. plan applies a CsvMapping, keeping readable lines and refusing the rest
 * with a file line and a reason. flagDuplicates unchooses lines that KINSEN seems to hold already
 * near their dates. store inserts the chosen lines and any missing JPDIARY days in one transaction
 * and returns the row keys, which undo uses to delete exactly those rows.
 */
#include "cashbook/CashCsvImport.h"

#include "data/EmptyDay.h"
#include "platform/calendar/JapaneseCalendar.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/text/TextFold.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace cashbook {

namespace {

// Nets in against out in integer cents so amounts compare as exact map keys: in 1234.5 with no out
// gives 123450, and out 300 alone gives -30000.
qint64 cents(const std::optional<double>& in, const std::optional<double>& out)
{
    return std::llround((in.value_or(0.0) - out.value_or(0.0)) * 100.0);
}

db::Value amountValue(const std::optional<double>& v)
{
    return v ? db::Value(*v) : db::Value();
}

// An empty description is stored as NULL, which undo's IS NOT DISTINCT FROM still matches.
db::Value textValue(const QString& s)
{
    return s.isEmpty() ? db::Value() : db::Value(s);
}

std::optional<double> number(const db::Value& v)
{
    const auto* d = std::get_if<double>(&v);
    return d ? std::optional<double>(*d) : std::nullopt;
}

QString folded(const QString& text)
{
    // After FoldKana folding, spaces, punctuation and symbols are dropped so only letters and
    // digits are compared.
    QString f = platform::TextFold::fold(text, platform::TextFold::FoldKana);
    f.removeIf([](QChar c) { return c.isSpace() || c.isPunct() || c.isSymbol(); });
    return f;
}

bool foldedAlike(const QString& a, const QString& b)
{
    // Both sides arrive folded; an empty text is alike only to another empty one.
    if (a.isEmpty() || b.isEmpty()) return a.isEmpty() && b.isEmpty();
    if (a.contains(b) || b.contains(a)) return true;
    // A single character has no pairs, so once containment fails it cannot be alike.
    if (a.size() < 2 || b.size() < 2) return false;
    // Dice's coefficient over the pairs of neighbouring characters.
    std::multiset<QStringView> pairs;
    for (qsizetype i = 0; i + 1 < a.size(); ++i) pairs.insert(QStringView(a).mid(i, 2));
    int shared = 0;
    for (qsizetype i = 0; i + 1 < b.size(); ++i) {
        const auto it = pairs.find(QStringView(b).mid(i, 2));
        if (it == pairs.end()) continue;
        // Erasing the matched pair lets each pair of `a` answer for one pair of `b` only, so
        // repeats count as often as they occur in both.
        pairs.erase(it);
        ++shared;
    }
    // Dice's coefficient must reach one half: ABCD and ABCE share AB and BC out of three pairs
    // each, and 2·2 = 4 ≥ 0.5·6 = 3, so they are alike.
    return 2.0 * shared >= 0.5 * static_cast<double>((a.size() - 1) + (b.size() - 1));
}

}  // namespace

QString CashCsvImport::Line::likeText() const
{
    return QStringLiteral("帳簿の%1「%2」と同じようです").arg(bookDate.toString(QStringLiteral("yyyy/MM/dd")), bookDescription);
}

bool CashCsvImport::alike(const QString& a, const QString& b)
{
    return foldedAlike(folded(a), folded(b));
}

bool CashCsvImport::readFile(const QString& path, std::vector<platform::Csv::Record>& records, QString* error,
                             platform::Csv::Encoding* found)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("%1 を開けません。\r\n%2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = QStringLiteral("%1 を読めません。\r\n%2").arg(path, file.errorString());
        return false;
    }
    // `found`, when given, receives the encoding decode chose. Each record keeps its line number
    // and any parse problem for plan to report.
    records = platform::Csv::parse(platform::Csv::decode(bytes, found));
    return true;
}

std::optional<double> CashCsvImport::parseAmount(const QString& text, bool* ok)
{
    *ok = true;
    // NFKC turns full-width digits, signs and brackets into ASCII before any matching. Then
    // separators, spaces, 円, ¥ and backslashes are dropped, so "(1,234)" becomes "(1234)" and is
    // read as -1234.
    QString s = text.normalized(QString::NormalizationForm_KC).trimmed();
    static const QRegularExpression noise(QStringLiteral("[,\\s円¥\\\\]"));
    s.remove(noise);
    if (s.isEmpty()) return std::nullopt;
    bool negative = false;
    // Only one sign form is stripped, so "-(5)" leaves "(5)", which fails the plain match below.
    if (s.startsWith(QStringLiteral("△")) || s.startsWith(QStringLiteral("▲")) || s.startsWith(QLatin1Char('-'))) {
        negative = true;
        s.remove(0, 1);
    } else if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        negative = true;
        s = s.mid(1, s.size() - 2);
    } else if (s.startsWith(QLatin1Char('+'))) {
        s.remove(0, 1);
    }
    // Only digits with an optional fraction pass; an exponent, a second sign or a trailing minus
    // sets `ok` to false.
    static const QRegularExpression plain(QStringLiteral("^\\d+(\\.\\d+)?$"));
    if (!plain.match(s).hasMatch()) {
        *ok = false;
        return std::nullopt;
    }
    const double v = s.toDouble();
    return negative ? -v : v;
}

CashCsvImport::Plan CashCsvImport::plan(const std::vector<platform::Csv::Record>& records, const CsvMapping& mapping)
{
    Plan result;
    // A negative column reads as empty in `field` and never raises the need. With date 0,
    // description 2, in 3, out 4 and no amount column, five fields are needed.
    const int needed = 1 + std::max({mapping.dateColumn, mapping.descriptionColumn, mapping.amountColumn,
                                     mapping.inColumn, mapping.outColumn});
    for (std::size_t i = static_cast<std::size_t>(std::max(0, mapping.skipRows)); i < records.size(); ++i) {
        const platform::Csv::Record& record = records[i];
        const auto refuse = [&](const QString& reason) { result.refused.push_back({record.line, reason}); };
        if (!record.problem.isEmpty()) {
            refuse(record.problem);
            continue;
        }
        if (record.fields.size() < needed) {
            refuse(QStringLiteral("列が足りません（%1列、%2列必要です）").arg(record.fields.size()).arg(needed));
            continue;
        }
        const auto field = [&](int column) { return column >= 0 ? record.fields.at(column) : QString(); };
        const QString used[] = {field(mapping.dateColumn), field(mapping.descriptionColumn),
                                field(mapping.amountColumn), field(mapping.inColumn), field(mapping.outColumn)};
        // Only the mapped fields are checked; a line with a replacement character is refused
        // rather than stored garbled.
        if (std::any_of(std::begin(used), std::end(used), [](const QString& s) { return s.contains(QChar::ReplacementCharacter); })) {
            refuse(QStringLiteral("読めない文字があります（Shift_JISでもUTF-8でもない文字）"));
            continue;
        }
        Line line;
        line.fileLine = record.line;
        line.date = platform::JapaneseCalendar::parseDate(field(mapping.dateColumn));
        if (!line.date.isValid()) {
            refuse(QStringLiteral("日付を読めません:「%1」").arg(field(mapping.dateColumn)));
            continue;
        }
        line.description = field(mapping.descriptionColumn).trimmed();
        if (line.description.size() > kDescriptionLength) {
            refuse(QStringLiteral("摘要が%1文字を超えています").arg(kDescriptionLength));
            continue;
        }
        bool ok = true;
        // With one signed column, a positive amount goes to in and a negative one to out as a
        // positive amount, so "-500" gives out 500. Zero goes to neither and is refused below as
        // having no amount.
        if (mapping.signedAmount()) {
            const std::optional<double> amount = parseAmount(field(mapping.amountColumn), &ok);
            if (ok && amount && *amount > 0) line.in = amount;
            if (ok && amount && *amount < 0) line.out = -*amount;
            if (!ok) {
                refuse(QStringLiteral("金額を読めません:「%1」").arg(field(mapping.amountColumn)));
                continue;
            }
        } else {
            bool inOk = true;
            bool outOk = true;
            line.in = parseAmount(field(mapping.inColumn), &inOk);
            line.out = parseAmount(field(mapping.outColumn), &outOk);
            if (!inOk || !outOk) {
                refuse(QStringLiteral("金額を読めません:「%1」").arg(field(inOk ? mapping.outColumn : mapping.inColumn)));
                continue;
            }
            // A 0 counts as empty, so a 0 in the unused column leaves only the other amount.
            if (line.in && *line.in == 0) line.in.reset();
            if (line.out && *line.out == 0) line.out.reset();
        }
        if (!line.in && !line.out) {
            refuse(QStringLiteral("金額がありません"));
            continue;
        }
        line.code = mapping.lineCode();
        result.lines.push_back(std::move(line));
    }
    return result;
}

void CashCsvImport::flagDuplicates(db::Database& database, Plan& plan)
{
    if (plan.lines.empty()) return;
    // The book is read only over the file's date span widened by kDuplicateDays on each side: file
    // lines from 12/10 to 12/20 read the book from 12/7 to 12/23.
    const auto [first, last] = std::minmax_element(plan.lines.begin(), plan.lines.end(),
                                                   [](const Line& a, const Line& b) { return a.date < b.date; });
    // Descriptions are folded only when a line of the same amount and day asks.
    struct BookLine {
        QString description;
        std::optional<QString> folded;
        bool taken = false;  // it answered for a line of the file
    };
    // The book's lines of each amount and day.
    std::map<std::pair<qint64, QDate>, std::vector<BookLine>> book;
    db::Statement select(database, QStringLiteral("SELECT \"DATE\", NYUUKIN, SHUKKIN, TEKIYOU FROM KINSEN "
                                                  "WHERE \"DATE\" BETWEEN ? AND ?"));
    select.select({first->date.addDays(-kDuplicateDays), last->date.addDays(kDuplicateDays)}, [&](db::Row&& row) {
        const auto* text = std::get_if<QString>(&row[3]);
        const QString description = text ? *text : QString();
        book[{cents(number(row[1]), number(row[2])), std::get<QDate>(row[0])}].push_back({description, std::nullopt});
    });
    database.transaction().commit();
    // Each file line's folded description is made at most once, and only when some book line
    // shares its amount and day.
    std::vector<std::optional<QString>> foldedLines(plan.lines.size());
    // Nearest days first: a line of the book answers for the line of the
    // file closest to it, whatever order the file lists them in.
    for (int gap = 0; gap <= kDuplicateDays; ++gap) {
        // Because gap is the outer loop, every file line tries its own day before any line tries a
        // day apart. With a book line on 12/10 and alike file lines on 12/10 and 12/12, the 12/10
        // line takes it at gap 0, and the other finds it taken at gap 2.
        for (std::size_t i = 0; i < plan.lines.size(); ++i) {
            Line& line = plan.lines[i];
            if (line.duplicate) continue;
            for (const QDate& day : {line.date.addDays(-gap), line.date.addDays(gap)}) {
                const auto candidates = book.find({cents(line.in, line.out), day});
                if (candidates == book.end()) continue;
                if (!foldedLines[i]) foldedLines[i] = folded(line.description);
                const auto match = std::find_if(candidates->second.begin(), candidates->second.end(), [&](BookLine& b) {
                    // `taken` keeps each book line answering for one file line at most.
                    if (b.taken) return false;
                    if (!b.folded) b.folded = folded(b.description);
                    return foldedAlike(*foldedLines[i], *b.folded);
                });
                if (match == candidates->second.end()) continue;
                match->taken = true;
                line.duplicate = true;
                line.chosen = false;
                // The book line's day may differ from the file line's by up to kDuplicateDays.
                line.bookDate = day;
                line.bookDescription = match->description;
                break;
            }
        }
    }
}

CashCsvImport::Stored CashCsvImport::store(db::Database& database, const std::vector<Line>& lines)
{
    Stored stored;
    std::set<QDate> dates;
    for (const Line& line : lines)
        if (line.chosen) dates.insert(line.date);
    if (dates.empty()) return stored;
    try {
        std::set<QDate> present;
        // Existing days are read once over the chosen dates' span. Only the missing days are
        // inserted, and they are recorded so undo can remove them.
        db::Statement days(database, QStringLiteral("SELECT \"DATE\" FROM JPDIARY WHERE \"DATE\" BETWEEN ? AND ?"));
        days.select({*dates.begin(), *dates.rbegin()}, [&](db::Row&& row) { present.insert(std::get<QDate>(row[0])); });
        db::Statement makeDay(database, QStringLiteral("INSERT INTO JPDIARY (\"DATE\") VALUES (?)"));
        for (const QDate& date : dates) {
            if (present.count(date)) continue;
            makeDay.execute({date});
            stored.madeDays.push_back(date);
        }
        db::Statement insert(database, QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN) "
                                                      "VALUES (?, ?, ?, ?, ?) RETURNING RDB$DB_KEY"));
        for (const Line& line : lines) {
            if (!line.chosen) continue;
            // RETURNING gives each new row's RDB$DB_KEY, kept with a copy of its Line so undo can
            // find that very row.
            const db::Row key = insert.execute({line.date, line.code, textValue(line.description), amountValue(line.in),
                                                amountValue(line.out)});
            stored.rows.push_back({std::get<QByteArray>(key.at(0)), line});
        }
        database.transaction().commit();
    } catch (...) {
        // A failure anywhere, including midway through the inserts, rolls back days and lines
        // together before rethrowing.
        database.transaction().rollback();
        throw;
    }
    return stored;
}

CashCsvImport::Undone CashCsvImport::undo(db::Database& database, const Stored& stored, const QDate& keepDay)
{
    Undone undone;
    try {
        // A row is deleted only while its key and every stored column still match, with NULL
        // matching NULL. A row edited since the import affects nothing and counts as kept.
        db::Statement remove(database, QStringLiteral(
                                           "DELETE FROM KINSEN WHERE RDB$DB_KEY = ? AND \"DATE\" = ? AND CODE = ? "
                                           "AND TEKIYOU IS NOT DISTINCT FROM ? AND NYUUKIN IS NOT DISTINCT FROM ? "
                                           "AND SHUKKIN IS NOT DISTINCT FROM ?"));
        for (const Stored::Row& row : stored.rows) {
            const Line& line = row.line;
            remove.execute({row.key, line.date, line.code, textValue(line.description), amountValue(line.in),
                            amountValue(line.out)});
            if (remove.affectedRows() > 0) ++undone.removed;
            else ++undone.kept;
        }
        // Runs after the lines are deleted; each day store made, except keepDay, is passed to
        // data::EmptyDay::remove.
        for (const QDate& day : stored.madeDays)
            if (day != keepDay) data::EmptyDay::remove(database, day);
        database.transaction().commit();
    } catch (...) {
        database.transaction().rollback();
        throw;
    }
    return undone;
}

}  // namespace cashbook
