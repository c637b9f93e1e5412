/*
 * Prepares SQL on a Database's attachment and transaction, and moves values between the program's
 * Value variant and the engine's message buffers. The constructor describes the input and output
 * messages once. execute and select build an input buffer through Impl::bind, run the statement in
 * the database's current transaction, and turn each output buffer into a Row with decode. bind
 * lays out the input message by the values actually given rather than by the prepared parameter
 * types, and keeps that layout while the kinds and byte sizes of the values repeat. After a
 * successful execute, changedBy's verdict on the SQL is passed to the Database's change tracking.
 */
#include "platform/db/Statement.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FbApi.h"

#include <ibase.h>

#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <optional>

namespace db {

using fb::Ptr;

namespace {

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
constexpr int kJulianDayOfIscEpoch = 2400001;  // 1858-11-17, day 0 of ISC_DATE

// One column of a message as its metadata describes it. offset and nullOffset locate its data and
// its two-byte null flag inside the message buffer, and type has the nullable bit cleared by
// describe.
struct Column {
    unsigned type = 0;
    int scale = 0;
    unsigned charset = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    QString name;
};

std::vector<Column> describe(Firebird::IMessageMetadata* meta, fb::Status& st)
{
    std::vector<Column> cols;
    const unsigned n = meta->getCount(&st);
    cols.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        Column c;
        // Clears the lowest bit, which in the engine's type codes marks a column that admits null,
        // so decode's switch sees only the base type.
        c.type = meta->getType(&st, i) & ~1u;
        c.scale = meta->getScale(&st, i);
        c.charset = meta->getCharSet(&st, i);
        c.length = meta->getLength(&st, i);
        c.offset = meta->getOffset(&st, i);
        c.nullOffset = meta->getNullOffset(&st, i);
        c.name = QString::fromUtf8(meta->getAlias(&st, i));
        cols.push_back(std::move(c));
    }
    return cols;
}

// Reads one column out of a fetched message. A timestamp keeps only its date, every numeric kind
// becomes a double, and a boolean becomes 1.0 or 0.0. A scaled integer is multiplied by ten to its
// scale, so 12345 with scale -2 gives 123.45. Text in the octets character set stays raw bytes;
// other text is read as UTF-8.
Value decode(const Column& c, const unsigned char* buf)
{
    // A nonzero null flag makes the value null, whatever the data bytes hold.
    if (*reinterpret_cast<const short*>(buf + c.nullOffset)) return std::monostate{};
    const unsigned char* p = buf + c.offset;
    switch (c.type) {
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        return QDate::fromJulianDay(d + kJulianDayOfIscEpoch);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        return QDate::fromJulianDay(ts.timestamp_date + kJulianDayOfIscEpoch);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return d;
    }
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, p, sizeof f);
        return static_cast<double>(f);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        qint64 v = 0;
        if (c.type == SQL_SHORT) {
            qint16 s;
            std::memcpy(&s, p, sizeof s);
            v = s;
        } else if (c.type == SQL_LONG) {
            qint32 l;
            std::memcpy(&l, p, sizeof l);
            v = l;
        } else {
            std::memcpy(&v, p, sizeof v);
        }
        return c.scale ? static_cast<double>(v) * std::pow(10.0, c.scale) : static_cast<double>(v);
    }
    case SQL_BOOLEAN:
        return *p ? 1.0 : 0.0;
    case SQL_TEXT: {
        const char* s = reinterpret_cast<const char*>(p);
        // Binary fixed-length values keep their full declared length, trailing blanks included.
        if (c.charset == kCharsetOctets) return QByteArray(s, c.length);
        // Fixed-length text comes padded with blanks; the value is without them.
        unsigned n = c.length;
        while (n > 0 && s[n - 1] == ' ') --n;
        return QString::fromUtf8(s, n);
    }
    case SQL_VARYING: {
        // A varying value starts with its byte length in two bytes, followed by the bytes
        // themselves.
        unsigned short n;
        std::memcpy(&n, p, sizeof n);
        const char* s = reinterpret_cast<const char*>(p + sizeof n);
        if (c.charset == kCharsetOctets) return QByteArray(s, n);
        return QString::fromUtf8(s, n);
    }
    case SQL_BLOB: {
        BlobRef r;
        std::memcpy(&r.id, p, sizeof r.id);
        return r;
    }
    default:
        // Any other engine type stops the read with an error naming the column and its type code.
        throw DbError(QStringLiteral("列 %1 の型 (%2) には対応していません。").arg(c.name).arg(c.type));
    }
}

}  // namespace

// What running `sql` may change: nothing (a query), the rows of one table
// (its name in upper case), or anything (an empty name).
std::optional<QString> changedBy(const QString& sql)
{
    // A statement starting with SELECT or WITH only reads, so nullopt tells execute to note no
    // change.
    static const QRegularExpression query(QStringLiteral("^\\s*(SELECT|WITH)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    // UPDATE OR INSERT INTO comes before UPDATE among the alternatives, so it is tried first and
    // OR is never taken for the table name. Capture 3 holds a quoted name without its quotes;
    // capture 4 holds an unquoted name.
    static const QRegularExpression dml(
        QStringLiteral("^\\s*(INSERT\\s+INTO|UPDATE\\s+OR\\s+INSERT\\s+INTO|MERGE\\s+INTO|UPDATE|DELETE\\s+FROM)"
                       "\\s+(\"([^\"]+)\"|([A-Za-z][A-Za-z0-9_$]*))"),
        QRegularExpression::CaseInsensitiveOption);
    if (query.match(sql).hasMatch()) return std::nullopt;
    const QRegularExpressionMatch m = dml.match(sql);
    if (!m.hasMatch()) return QString();
    // An unquoted name is folded to upper case and a quoted one is kept as written. For example,
    // update orders gives ORDERS and INSERT INTO "Mixed" gives Mixed. Any other statement, such as
    // DDL, gives the empty name, which means anything may have changed.
    return m.captured(3).isEmpty() ? m.captured(4).toUpper() : m.captured(3);
}

// Per-statement state. changes holds changedBy's result for the SQL. boundMeta and boundSignature
// remember the last input layout bind built and the value kinds and byte sizes it was built for.
struct Statement::Impl {
    Database& database;
    std::optional<QString> changes;
    Ptr<Firebird::IStatement> stmt;
    Ptr<Firebird::IMessageMetadata> inMeta;
    Ptr<Firebird::IMessageMetadata> outMeta;
    std::vector<Column> inCols;
    std::vector<Column> outCols;
    unsigned outLength = 0;
    Ptr<Firebird::IMessageMetadata> boundMeta;
    std::vector<std::pair<size_t, qsizetype>> boundSignature;

    explicit Impl(Database& db) : database(db) {}

    // Builds the input message for `params`, each value sent in its own type so
    // the engine converts (and checks sizes) itself.
    std::vector<unsigned char> bind(const std::vector<Value>& params, fb::Status& st)
    {
        // A wrong parameter count throws before any blob is written or any buffer is built.
        if (params.size() != inCols.size())
            throw DbError(QStringLiteral("パラメータの数が合いません (%1 / %2)。")
                              .arg(params.size())
                              .arg(inCols.size()));
        // With no parameters the buffer is empty, which execute and select pass on as a null input
        // message.
        if (params.empty()) return {};
        // Blob contents become blob ids before the message is laid out.
        std::vector<Value> values = params;
        // Works on a copy, so the caller's values stay untouched. A text or byte array bound to a
        // blob parameter is first written as a new blob through the Database and replaced by its
        // BlobRef.
        for (size_t i = 0; i < values.size(); ++i) {
            if (inCols[i].type != SQL_BLOB) continue;
            if (const auto* s = std::get_if<QString>(&values[i]))
                values[i] = database.writeBlob(s->toUtf8());
            else if (const auto* b = std::get_if<QByteArray>(&values[i]))
                values[i] = database.writeBlob(*b);
        }
        std::vector<QByteArray> texts(values.size());
        std::vector<std::pair<size_t, qsizetype>> signature(values.size());
        for (unsigned i = 0; i < values.size(); ++i) {
            if (const auto* s = std::get_if<QString>(&values[i]))
                texts[i] = s->toUtf8();
            else if (const auto* b = std::get_if<QByteArray>(&values[i]))
                texts[i] = *b;
            // Each value's variant index paired with its UTF-8 byte length, zero for non-text
            // values. A 5-byte text and a date give {QString index, 5} and {QDate index, 0}, so a
            // 6-byte text on the next run forces a new layout.
            signature[i] = {values[i].index(), texts[i].size()};
        }
        // Repeated runs with values of the same types and sizes (a detail table
        // following its master) reuse the message layout.
        if (!boundMeta || signature != boundSignature) {
            boundMeta = layout(values, texts, st);
            boundSignature = std::move(signature);
        }
        Firebird::IMessageMetadata* meta = boundMeta.get();
        // The buffer starts zeroed, so a null value's data bytes are all zero.
        std::vector<unsigned char> buf(meta->getMessageLength(&st), 0);
        for (unsigned i = 0; i < values.size(); ++i) {
            const Value& v = values[i];
            unsigned char* p = buf.data() + meta->getOffset(&st, i);
            short* nullFlag = reinterpret_cast<short*>(buf.data() + meta->getNullOffset(&st, i));
            *nullFlag = isNull(v) ? -1 : 0;
            if (const auto* d = std::get_if<QDate>(&v)) {
                // Counted from the ISC epoch, so a QDate at julian day 2400011 is sent as day 10.
                const ISC_DATE day = static_cast<ISC_DATE>(d->toJulianDay() - kJulianDayOfIscEpoch);
                std::memcpy(p, &day, sizeof day);
            } else if (const auto* x = std::get_if<double>(&v)) {
                std::memcpy(p, x, sizeof *x);
            } else if (std::holds_alternative<QString>(v) || std::holds_alternative<QByteArray>(v)) {
                // Written in varying form: a two-byte length followed by the UTF-8 text or the raw
                // bytes, matching the SQL_VARYING type that layout gave this parameter.
                const unsigned short n = static_cast<unsigned short>(texts[i].size());
                std::memcpy(p, &n, sizeof n);
                std::memcpy(p + sizeof n, texts[i].constData(), n);
            } else if (const auto* r = std::get_if<BlobRef>(&v)) {
                std::memcpy(p, &r->id, sizeof r->id);
            }
        }
        return buf;
    }

    // Starts from the prepared input metadata and overrides each parameter's type with the one
    // that matches its value, so the engine converts from that type itself. A null value keeps the
    // prepared type. Text lengths are this call's byte counts, never below one, which is why bind
    // needs a new layout when a size changes.
    Ptr<Firebird::IMessageMetadata> layout(const std::vector<Value>& values,
                                           const std::vector<QByteArray>& texts, fb::Status& st)
    {
        Ptr<Firebird::IMetadataBuilder> builder(inMeta->getBuilder(&st));
        for (unsigned i = 0; i < values.size(); ++i) {
            const Value& v = values[i];
            if (std::holds_alternative<QDate>(v)) {
                builder->setType(&st, i, SQL_TYPE_DATE);
                builder->setLength(&st, i, sizeof(ISC_DATE));
            } else if (std::holds_alternative<double>(v)) {
                builder->setType(&st, i, SQL_DOUBLE);
                builder->setScale(&st, i, 0);
                builder->setLength(&st, i, sizeof(double));
            } else if (std::holds_alternative<QString>(v)) {
                builder->setType(&st, i, SQL_VARYING);
                builder->setCharSet(&st, i, kCharsetUtf8);
                builder->setLength(&st, i, std::max<unsigned>(1, texts[i].size()));
            } else if (std::holds_alternative<QByteArray>(v)) {
                builder->setType(&st, i, SQL_VARYING);
                builder->setCharSet(&st, i, kCharsetOctets);
                builder->setLength(&st, i, std::max<unsigned>(1, texts[i].size()));
            } else if (std::holds_alternative<BlobRef>(v)) {
                builder->setType(&st, i, SQL_BLOB);
                builder->setLength(&st, i, sizeof(ISC_QUAD));
            }
        }
        return Ptr<Firebird::IMessageMetadata>(builder->getMetadata(&st));
    }
};

// Prepares in the database's current transaction in SQL dialect 3 and fetches the metadata in the
// same call. The column descriptions and the output message length are taken once here and reused
// by every run.
Statement::Statement(Database& database, const QString& sql) : d(std::make_unique<Impl>(database))
{
    d->changes = changedBy(sql);
    fb::guarded([&] {
        fb::Status st;
        const QByteArray text = sql.toUtf8();
        d->stmt.reset(database.attachment()->prepare(&st, database.transaction().handle(), 0,
                                                     text.constData(), SQL_DIALECT_V6,
                                                     Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        d->inMeta.reset(d->stmt->getInputMetadata(&st));
        d->outMeta.reset(d->stmt->getOutputMetadata(&st));
        d->inCols = describe(d->inMeta.get(), st);
        d->outCols = describe(d->outMeta.get(), st);
        d->outLength = d->outMeta->getMessageLength(&st);
    });
}

Statement::~Statement() = default;

Row Statement::execute(const std::vector<Value>& params)
{
    Row row;
    fb::guarded([&] {
        fb::Status st;
        std::vector<unsigned char> in = d->bind(params, st);
        std::vector<unsigned char> out(d->outLength);
        // A statement with no output columns runs with no output message, and the returned row
        // stays empty.
        const bool hasOutput = !d->outCols.empty();
        d->stmt->execute(&st, d->database.transaction().handle(), in.empty() ? nullptr : d->boundMeta.get(),
                         in.empty() ? nullptr : in.data(), hasOutput ? d->outMeta.get() : nullptr,
                         hasOutput ? out.data() : nullptr);
        if (hasOutput) {
            row.reserve(d->outCols.size());
            for (const Column& c : d->outCols) row.push_back(decode(c, out.data()));
        }
    });
    // Reached only when the run returned normally. A query, whose changes is nullopt, notes
    // nothing.
    if (d->changes) d->database.noteChange(*d->changes);
    return row;
}

void Statement::select(const std::vector<Value>& params, const std::function<void(Row&&)>& onRow)
{
    fb::guarded([&] {
        fb::Status st;
        std::vector<unsigned char> in = d->bind(params, st);
        Ptr<Firebird::IResultSet> rs(d->stmt->openCursor(&st, d->database.transaction().handle(),
                                                         in.empty() ? nullptr : d->boundMeta.get(),
                                                         in.empty() ? nullptr : in.data(),
                                                         d->outMeta.get(), 0));
        // One buffer serves every fetch; decode copies each value out before the next fetch
        // overwrites it.
        std::vector<unsigned char> out(d->outLength);
        // Fetching stops at the first result other than RESULT_OK, the end of the cursor included.
        while (rs->fetchNext(&st, out.data()) == Firebird::IStatus::RESULT_OK) {
            Row row;
            row.reserve(d->outCols.size());
            for (const Column& c : d->outCols) row.push_back(decode(c, out.data()));
            onRow(std::move(row));
        }
        rs->close(&st);
        (void)rs.release();  // close() released it
    });
}

// Asks the statement for the records its last run touched. deleteRow relies on this to tell a
// delete that matched nothing.
quint64 Statement::affectedRows()
{
    return fb::guarded([&] {
        fb::Status st;
        return static_cast<quint64>(d->stmt->getAffectedRecords(&st));
    });
}

}  // namespace db
