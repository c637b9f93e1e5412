#pragma once

#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

// What the benchmark programs share: timing, resident memory, the raw
// Firebird baseline and a plain model of prepared text.

#include "platform/db/Database.h"

#include <firebird/Interface.h>

#include <QAbstractTableModel>
#include <QDate>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace bench {

struct Figure {
    double min = 0, median = 0;
};

// The benchmark programs' command line: FOLDER [REPEATS].
struct Arguments {
    QString folder;
    int repeats = 5;
};
// Reads the arguments of the running application; prints the usage of
// `program` and gives nothing when the folder is missing.
std::optional<Arguments> readArguments(const char* program);
// Qt draws on the offscreen platform unless a display is asked for.
void preferOffscreen();

// Runs `setup` (untimed) and `work` (timed) `repeats` times.
Figure measure(int repeats, const std::function<void()>& setup, const std::function<void()>& work);
// The least and the median of some times.
Figure figureOf(std::vector<double> times);
// Per step: a figure of `steps` runs divided by their count.
inline Figure perStep(Figure f, int steps)
{
    return {f.min / steps, f.median / steps};
}
// Milliseconds since `t0`.
double msSince(std::chrono::steady_clock::time_point t0);
// Resident set of this process, or of `pid`, in KiB.
long rssKiB(long pid = 0);

ISC_DATE iscDate(const QDate& d);

// Something like a photo: soft shapes and fine grain, so a JPEG coder has
// work to do; `seed` varies it.
QImage photo(int w, int h, quint32 seed = 12345);

// Where a benchmark works: a home of its own (HOME points at it, so the
// settings and the default data folder stay out of the user's) and a folder
// holding a copy of the book in `folder`, as the program writes into its book.
class Scratch {
public:
    explicit Scratch(const QString& folder);
    // False (and said on standard error) when there was no book to copy.
    bool ok() const { return m_ok; }
    QString home() const { return m_home.path(); }
    QString book() const { return m_work.filePath(QStringLiteral("book")); }
    // A path in the work folder beside the book's.
    QString filePath(const QString& name) const { return m_work.filePath(name); }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_work;
    bool m_ok = false;
};

// Lets every posted event, layout and paint run.
void settle();

// The table of what the user waits for, ours beside the baseline.
class Report {
public:
    explicit Report(QTextStream& out) : m_out(out) {}
    void header();
    void row(const QString& what, Figure ours, const QString& goal, const QString& base, Figure theirs, long rssKiB);

private:
    QTextStream& m_out;
};

// The baseline: Firebird's API with no layer of ours in between.
class Raw {
public:
    explicit Raw(db::Database& database) : m_database(database) {}

    // Prepares `sql` and fetches every row into one reused buffer; with
    // `dates`, runs it once for each, bound to its one parameter. Returns the row count.
    int selectAll(const char* sql, const std::vector<ISC_DATE>& dates = {});
    // UPDATE JPDIARY SET WEATHER = ? WHERE DATE = ?, each made durable at once.
    void updateWeather(const std::vector<ISC_DATE>& dates);
    // UPDATE KINSEN SET ZANDAKA = ? WHERE RDB$DB_KEY = ? for each key (8 bytes),
    // made durable together at the end.
    void updateBalances(const std::vector<QByteArray>& keys, const std::vector<double>& balances);
    // INSERT INTO KINSEN ("DATE", CODE, TEKIYOU, SHUKKIN) with `code`, a line
    // for each date, committed together at the end.
    void insertLines(const std::vector<ISC_DATE>& dates, const char* code);

private:
    db::Database& m_database;
};

// The same cells as text prepared beforehand: what a table view costs to
// paint with nothing of ours behind it.
class PlainModel : public QAbstractTableModel {
public:
    explicit PlainModel(std::vector<QStringList> rows) : m_rows(std::move(rows)) {}
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(m_rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return m_rows.empty() ? 0 : m_rows[0].size(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_rows[index.row()][index.column()]) : QVariant();
    }

private:
    std::vector<QStringList> m_rows;
};

}  // namespace bench
