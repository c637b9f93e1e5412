/*
 * Implements Field's typed access to the owning Table's current row. Every read goes through
 * value(), which asks the table for the cell. Every write goes through setValue(), which
 * normalises text and numbers before passing the cell to Table::setCurrentValue. Getters accept
 * any stored alternative and fall back to empty, invalid or zero. Blob bytes are fetched through
 * the table only when the cell holds a BlobRef. Dates and numbers are shown through the
 * DisplayFormat functions.
 */
#include "platform/db/Field.h"

#include "platform/db/DbError.h"
#include "platform/db/DisplayFormat.h"
#include "platform/db/Table.h"

#include <QFile>
#include <QIODevice>

namespace db {

Field::Field(Table& table, FieldType type, QString name, QString fieldName, int size)
    : m_table(table), m_type(type), m_name(std::move(name)), m_fieldName(std::move(fieldName)),
      m_size(size)
{
}

void Field::setLookup(const QString& keyField, Table* source, const QString& sourceKey,
                      const QString& resultField)
{
    m_lookupKeyField = keyField;
    m_lookupSource = source;
    m_lookupSourceKey = sourceKey;
    m_lookupResultField = resultField;
}

Value Field::value() const
{
    // With no current row (a negative index), every field reads as null instead of indexing the
    // table.
    if (m_table.currentRow() < 0) return std::monostate{};
    return m_table.valueAt(m_table.currentRow(), *this);
}

bool Field::isNull() const
{
    return db::isNull(value());
}

void Field::clear()
{
    setValue(std::monostate{});
}

void Field::setValue(const Value& v)
{
    Value stored = v;
    switch (m_type) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo:
        // For the text types, empty text is stored as null, so a cleared field and one never set
        // hold the same value.
        if (const auto* s = std::get_if<QString>(&v); s && s->isEmpty()) stored = std::monostate{};
        break;
    case FieldType::Float:
        // Float fields accept text: blank text becomes null and text that does not parse throws.
        // For example " 3.5 " stores 3.5 and "abc" throws. Values that are not text pass through
        // unchanged.
        if (const auto* s = std::get_if<QString>(&v)) {
            bool ok = false;
            const double d = s->trimmed().toDouble(&ok);
            if (s->trimmed().isEmpty())
                stored = std::monostate{};
            else if (!ok)
                throw DbError(QStringLiteral("'%1' は正しい数値ではありません。").arg(*s));
            else
                stored = d;
        }
        break;
    default:
        break;
    }
    // Whether the write is allowed (edit or insert state) is up to the table.
    m_table.setCurrentValue(*this, std::move(stored));
}

QDate Field::asDate() const
{
    const Value v = value();
    if (const auto* d = std::get_if<QDate>(&v)) return *d;
    return {};
}

void Field::setAsDate(const QDate& date)
{
    setValue(date.isValid() ? Value(date) : Value(std::monostate{}));
}

QString Field::asString() const
{
    const Value v = value();
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    if (const auto* d = std::get_if<double>(&v)) return QString::number(*d, 'g', 15);
    if (const auto* d = std::get_if<QDate>(&v)) return d->toString(Qt::ISODate);
    // Blob contents are decoded as UTF-8 for memos and as Latin-1 for binary blobs, which maps
    // each byte to one character.
    if (std::holds_alternative<BlobRef>(v) || std::holds_alternative<QByteArray>(v)) {
        const QByteArray bytes = asBytes();
        return m_type == FieldType::Memo ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    }
    return {};
}

void Field::setAsString(const QString& text)
{
    if (m_type == FieldType::Date) {
        // Date text must be ISO, such as 2024-03-05. Blank text yields an invalid date, which
        // setAsDate stores as null.
        const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (!text.trimmed().isEmpty() && !d.isValid())
            throw DbError(QStringLiteral("'%1' は正しい日付ではありません。").arg(text));
        setAsDate(d);
        return;
    }
    if (m_type == FieldType::Blob) {
        // A binary blob stores the UTF-8 bytes of the text.
        setAsBytes(text.toUtf8());
        return;
    }
    setValue(text);
}

double Field::asFloat() const
{
    const Value v = value();
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* s = std::get_if<QString>(&v)) return s->toDouble();
    return 0.0;
}

void Field::setAsFloat(double value)
{
    setValue(value);
}

QByteArray Field::asBytes() const
{
    const Value v = value();
    if (const auto* b = std::get_if<QByteArray>(&v)) return *b;
    if (const auto* s = std::get_if<QString>(&v)) return s->toUtf8();
    // A BlobRef cell holds only an id, and the table reads the bytes it stands for.
    if (std::holds_alternative<BlobRef>(v)) return m_table.readBlob(*this, v);
    return {};
}

void Field::setAsBytes(const QByteArray& bytes)
{
    // Empty input clears the field to null rather than storing a zero-length blob.
    if (bytes.isEmpty()) {
        clear();
        return;
    }
    setValue(m_type == FieldType::Memo ? Value(QString::fromUtf8(bytes)) : Value(bytes));
}

void Field::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("ファイル '%1' を読めません: %2").arg(path, file.errorString()));
    loadFromStream(file);
}

void Field::loadFromStream(QIODevice& device)
{
    setAsBytes(device.readAll());
}

void Field::saveToStream(QIODevice& device) const
{
    const QByteArray bytes = asBytes();
    // A short write counts as a failure, just like a returned error.
    if (device.write(bytes) != bytes.size())
        throw DbError(QStringLiteral("書き込みに失敗しました: %1").arg(device.errorString()));
}

QString Field::format(const Value& v) const
{
    if (const auto* d = std::get_if<QDate>(&v)) return formatDate(*d, m_displayFormat);
    if (const auto* x = std::get_if<double>(&v)) return formatNumber(*x, m_displayFormat);
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    // Blobs show a placeholder; displayText reads memo text itself through asString instead.
    if (std::holds_alternative<BlobRef>(v) || std::holds_alternative<QByteArray>(v))
        return m_type == FieldType::Memo ? QStringLiteral("(MEMO)") : QStringLiteral("(BLOB)");
    return {};
}

}  // namespace db
