/*
 * Shared helpers for the benchmark programs: reading arguments, timing a repeated action into its
 * minimum and median, reading resident memory from /proc, raw Firebird statements that fill or
 * scan the book's tables without the data module, a synthetic photo, a scratch home holding a copy
 * of a book, and Markdown table output. Each Raw method prepares one statement on the database's
 * current transaction, binds values at the offsets its metadata gives, and frees what it prepared;
 * the methods that write also commit retaining.
 */
#include "bench/BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace bench {

std::optional<Arguments> readArguments(const char* program)
{
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: " << program << " FOLDER [REPEATS]\n";
        return std::nullopt;
    }
    // Repeats default to 5 when only the folder is given; `bench x 12` gives 12.
    return Arguments{args[0], args.size() > 1 ? args[1].toInt() : 5};
}

void preferOffscreen()
{
    // A QT_QPA_PLATFORM that is already set is left alone; otherwise the offscreen platform lets
    // widgets run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

Figure measure(int repeats, const std::function<void()>& setup, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        // Setup runs outside the timed span, so each sample counts only the work.
        if (setup) setup();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        times.push_back(msSince(t0));
    }
    return figureOf(std::move(times));
}

Figure figureOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    // After sorting, the median is the element at size/2: for 5 times it is the third, and for 4
    // it is the upper of the middle two.
    return {times.front(), times[times.size() / 2]};
}

double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

long rssKiB(long pid)
{
    // A pid of 0 means this process.
    QFile f(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // A line reads like `VmRSS:   12345 kB`: the text after the tag is trimmed and split, and its
    // first field gives 12345. Without the file or the line the result is 0.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

ISC_DATE iscDate(const QDate& d)
{
    // Example: a date whose Julian day is 2400011 becomes 10.
    return static_cast<ISC_DATE>(d.toJulianDay() - 2400001);
}

int Raw::selectAll(const char* sql, const std::vector<ISC_DATE>& dates)
{
    Firebird::ThrowStatusWrapper st(Firebird::fb_get_master_interface()->getStatus());
    auto* tra = m_database.transaction().handle();
    Firebird::IStatement* stmt = m_database.attachment()->prepare(
        &st, tra, 0, sql, SQL_DIALECT_V6, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata* out = stmt->getOutputMetadata(&st);
    Firebird::IMessageMetadata* in = stmt->getInputMetadata(&st);
    std::vector<unsigned char> buf(out->getMessageLength(&st));
    std::vector<unsigned char> inBuf(in->getMessageLength(&st));
    int rows = 0;
    // With no dates the statement runs once without an input message; otherwise it runs once per
    // date.
    const size_t runs = dates.empty() ? 1 : dates.size();
    for (size_t r = 0; r < runs; ++r) {
        if (!dates.empty()) {
            // Each run writes the date at parameter 0's offset and clears that parameter's null
            // indicator, so the value is not taken as NULL.
            std::memcpy(inBuf.data() + in->getOffset(&st, 0), &dates[r], sizeof(ISC_DATE));
            *reinterpret_cast<short*>(inBuf.data() + in->getNullOffset(&st, 0)) = 0;
        }
        // Rows are counted across every run, so the result is the total over all dates.
        Firebird::IResultSet* rs = stmt->openCursor(&st, tra, in, dates.empty() ? nullptr : inBuf.data(), out, 0);
        while (rs->fetchNext(&st, buf.data()) == Firebird::IStatus::RESULT_OK) ++rows;
        rs->close(&st);
    }
    in->release();
    out->release();
    stmt->free(&st);
    st.dispose();
    return rows;
}

void Raw::updateWeather(const std::vector<ISC_DATE>& dates)
{
    Firebird::ThrowStatusWrapper st(Firebird::fb_get_master_interface()->getStatus());
    auto* tra = m_database.transaction().handle();
    Firebird::IStatement* stmt = m_database.attachment()->prepare(
        &st, tra, 0, "UPDATE JPDIARY SET WEATHER = ? WHERE \"DATE\" = ?", SQL_DIALECT_V6, 0);
    Firebird::IMessageMetadata* in = stmt->getInputMetadata(&st);
    std::vector<unsigned char> buf(in->getMessageLength(&st), 0);
    for (size_t i = 0; i < dates.size(); ++i) {
        // Each row gets its own weather text, numbered by its index.
        const QByteArray w = QStringLiteral("晴れ %1").arg(i).toUtf8();
        unsigned char* p = buf.data() + in->getOffset(&st, 0);
        // A varying-length value is written in place as a two-byte length followed by the bytes.
        const unsigned short n = static_cast<unsigned short>(w.size());
        std::memcpy(p, &n, sizeof n);
        std::memcpy(p + sizeof n, w.constData(), n);
        std::memcpy(buf.data() + in->getOffset(&st, 1), &dates[i], sizeof(ISC_DATE));
        stmt->execute(&st, tra, in, buf.data(), nullptr, nullptr);
        // Here the commit comes after every update, while insertLines and updateBalances commit
        // only once, at the end.
        tra->commitRetaining(&st);
    }
    in->release();
    stmt->free(&st);
    st.dispose();
}

void Raw::insertLines(const std::vector<ISC_DATE>& dates, const char* code)
{
    Firebird::ThrowStatusWrapper st(Firebird::fb_get_master_interface()->getStatus());
    auto* tra = m_database.transaction().handle();
    Firebird::IStatement* stmt = m_database.attachment()->prepare(
        &st, tra, 0, "INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, SHUKKIN) VALUES (?, ?, ?, ?)", SQL_DIALECT_V6, 0);
    Firebird::IMessageMetadata* in = stmt->getInputMetadata(&st);
    std::vector<unsigned char> buf(in->getMessageLength(&st), 0);
    const auto text = [&](unsigned field, const QByteArray& value) {
        unsigned char* p = buf.data() + in->getOffset(&st, field);
        const unsigned short n = static_cast<unsigned short>(value.size());
        std::memcpy(p, &n, sizeof n);
        std::memcpy(p + sizeof n, value.constData(), n);
    };
    // CODE is fixed text: its buffer holds the whole width, blank-padded.
    const unsigned codeLength = in->getLength(&st, 1);
    QByteArray padded(code);
    // Example: a 3-byte code in a 10-byte field gets 7 spaces.
    padded.append(QByteArray(static_cast<int>(codeLength) - padded.size(), ' '));
    // CODE is the same for every row, so it is written once, before the loop.
    std::memcpy(buf.data() + in->getOffset(&st, 1), padded.constData(), codeLength);
    for (size_t i = 0; i < dates.size(); ++i) {
        std::memcpy(buf.data() + in->getOffset(&st, 0), &dates[i], sizeof(ISC_DATE));
        text(2, QStringLiteral("カード利用 %1").arg(i).toUtf8());
        // Amounts run 100, 200, … up to 5000, then start again at 100 when i reaches 50.
        const double amount = 100.0 + static_cast<double>(i % 50) * 100;
        std::memcpy(buf.data() + in->getOffset(&st, 3), &amount, sizeof amount);
        stmt->execute(&st, tra, in, buf.data(), nullptr, nullptr);
    }
    tra->commitRetaining(&st);
    in->release();
    stmt->free(&st);
    st.dispose();
}

void Raw::updateBalances(const std::vector<QByteArray>& keys, const std::vector<double>& balances)
{
    Firebird::ThrowStatusWrapper st(Firebird::fb_get_master_interface()->getStatus());
    auto* tra = m_database.transaction().handle();
    Firebird::IStatement* stmt = m_database.attachment()->prepare(
        &st, tra, 0, "UPDATE KINSEN SET ZANDAKA = ? WHERE RDB$DB_KEY = ?", SQL_DIALECT_V6, 0);
    Firebird::IMessageMetadata* in = stmt->getInputMetadata(&st);
    std::vector<unsigned char> buf(in->getMessageLength(&st), 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        std::memcpy(buf.data() + in->getOffset(&st, 0), &balances[i], sizeof(double));
        unsigned char* key = buf.data() + in->getOffset(&st, 1);
        // Clearing the low bit, which marks a nullable type, shows whether the key is varying
        // text; if so, a length of 8 goes in front of it.
        if ((in->getType(&st, 1) & ~1u) == SQL_VARYING) {
            const unsigned short n = 8;
            std::memcpy(key, &n, sizeof n);
            key += sizeof n;
        }
        // Each key is taken as exactly 8 bytes.
        std::memcpy(key, keys[i].constData(), 8);
        stmt->execute(&st, tra, in, buf.data(), nullptr, nullptr);
    }
    tra->commitRetaining(&st);
    in->release();
    stmt->free(&st);
    st.dispose();
}

QImage photo(int w, int h, quint32 seed)
{
    QImage image(w, h, QImage::Format_RGB888);
    // seed % 97 gives a phase from 0 up to 96/15 = 6.4, so different seeds shift the waves.
    const double phase = (seed % 97) / 15.0;
    // Waves made of a row term and a column term, so a pixel costs products, not sines.
    std::vector<double> s6(w), c6(w), s3(w), c3(w), s9(w);
    // The column terms are worked out once per column and reused by every row.
    for (int x = 0; x < w; ++x) {
        const double u = double(x) / w;
        s6[x] = std::sin(6 * u);
        c6[x] = std::cos(6 * u);
        s3[x] = std::sin(3 * u);
        c3[x] = std::cos(3 * u);
        s9[x] = std::sin(9 * u);
    }
    for (int y = 0; y < h; ++y) {
        const double v = double(y) / h;
        const double a = std::cos(2 * v + phase), b = std::sin(2 * v + phase);
        const double c = std::cos(5 * v + phase), d = std::sin(5 * v + phase), e = std::cos(4 * v);
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // One linear congruential step per pixel; its top 4 bits minus 8 give a grain from -8
            // to 7.
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28) - 8;
            // Clamping keeps each channel within 0..255 once the grain is added.
            row[3 * x] = static_cast<uchar>(std::clamp(int(128 + 100 * (s6[x] * a + c6[x] * b)) + grain, 0, 255));
            row[3 * x + 1] = static_cast<uchar>(std::clamp(int(128 + 90 * (c * c3[x] + d * s3[x])) + grain, 0, 255));
            row[3 * x + 2] = static_cast<uchar>(std::clamp(int(100 + 80 * s9[x] * e) + grain, 0, 255));
        }
    }
    return image;
}

Scratch::Scratch(const QString& folder)
{
    // HOME becomes m_home's path and the other settings variables are cleared, so the code under
    // test reads and writes its settings only in that folder.
    qputenv("HOME", m_home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("USERPROFILE");
    QDir().mkpath(book());
    // m_ok records whether the book was copied into the scratch book folder.
    m_ok = QFile::copy(QDir(folder).filePath(QStringLiteral("DABRENA.FDB")), QDir(book()).filePath(QStringLiteral("DABRENA.FDB")));
    if (!m_ok) QTextStream(stderr) << "failed: no book in " << folder << "\n";
}

void settle()
{
    // Three rounds are run, since handling the posted events may post more.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void Report::header()
{
    // These columns must match, in order, the fields that row writes.
    m_out << "\n| what the user does | ours min / median (ms) | goal (ms) | baseline | baseline min / median (ms) | "
             "memory after (MiB) |\n";
    m_out << "|---|---:|---:|---|---:|---:|\n";
}

void Report::row(const QString& what, Figure ours, const QString& goal, const QString& base, Figure theirs, long rssKiB)
{
    // Two decimals for the small figures, so a baseline of 0.04 ms shows.
    const auto ms = [](double v) { return QString::number(v, 'f', v < 10 ? 2 : 1); };
    // Example: 3.456 shows as 3.46 and 12.345 as 12.3; memory is shown in whole MiB, truncated,
    // and a dash appears when it is 0 or less.
    m_out << "| " << what << " | " << ms(ours.min) << " / " << ms(ours.median) << " | " << goal << " | " << base << " | "
          << ms(theirs.min) << " / " << ms(theirs.median) << " | "
          << (rssKiB > 0 ? QString::number(rssKiB / 1024) : QStringLiteral("–")) << " |\n";
    // Each row is flushed at once, so a result shows as soon as it is measured.
    m_out.flush();
}

}  // namespace bench
