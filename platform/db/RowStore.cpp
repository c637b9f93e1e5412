/*
 * Stores rows column by column, and each column is specialised to the one kind of value it has
 * held. Dates, numbers, 8-byte keys and blob ids pack into 64-bit words; text is interned as ids
 * into a pool shared by all columns; a vector of flags marks nulls. A value of a second kind turns
 * the column into a plain vector of Values from then on. Row operations act on every column in
 * step, so each column keeps m_size entries.
 */
#include "platform/db/RowStore.h"

#include <QHashFunctions>

#include <bit>
#include <cstring>

namespace db {

namespace {

// Reads the first eight bytes of key as one native-order word. Callers pass only keys of exactly
// that size, as kindOf and find check.
std::uint64_t keyWord(const QByteArray& key)
{
    std::uint64_t w = 0;
    std::memcpy(&w, key.constData(), sizeof w);
    return w;
}

}  // namespace

std::uint32_t RowStore::TextPool::intern(QStringView text)
{
    // Keeps the probe table at most half full. It grows by doubling from 64 slots, so the size
    // stays a power of two and the mask works. With 64 slots and 32 entries, (32+1)*2 = 66 exceeds
    // 64, so the 33rd text grows the table to 128.
    if (m_slots.empty() || (m_entries.size() + 1) * 2 > m_slots.size()) rehash(std::max<std::size_t>(64, m_slots.size() * 2));
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = qHash(text) & mask;; i = (i + 1) & mask) {
        // Slots hold id+1 so that 0 marks an empty slot. Linear probing stops at an empty slot or
        // at equal text, so each distinct text is stored once.
        if (m_slots[i] == 0) {
            const auto id = static_cast<std::uint32_t>(m_entries.size());
            m_entries.emplace_back(static_cast<std::uint32_t>(m_chars.size()), static_cast<std::uint32_t>(text.size()));
            // Characters go into one shared buffer, and each entry holds an offset and a length
            // into it. Texts are removed only by clear().
            m_chars.insert(m_chars.end(), text.utf16(), text.utf16() + text.size());
            m_slots[i] = id + 1;
            return id;
        }
        if (view(m_slots[i] - 1) == text) return m_slots[i] - 1;
    }
}

void RowStore::TextPool::rehash(std::size_t count)
{
    m_slots.assign(count, 0);
    const std::size_t mask = count - 1;
    for (std::uint32_t id = 0; id < m_entries.size(); ++id) {
        // Uses the same hash and probe order as intern, so later lookups find the moved entries.
        std::size_t i = qHash(view(id)) & mask;
        while (m_slots[i] != 0) i = (i + 1) & mask;
        m_slots[i] = id + 1;
    }
}

void RowStore::TextPool::clear()
{
    m_chars = {};
    m_entries = {};
    m_slots = {};
}

void RowStore::TextPool::squeeze()
{
    // Trims only the character and entry buffers; the slot table stays as it is for further
    // interning.
    m_chars.shrink_to_fit();
    m_entries.shrink_to_fit();
}

void RowStore::clear()
{
    for (Column& c : m_columns) c = Column{};
    m_pool.clear();
    m_size = 0;
}

void RowStore::squeeze()
{
    for (Column& c : m_columns) {
        c.nulls.shrink_to_fit();
        c.words.shrink_to_fit();
        c.texts.shrink_to_fit();
        c.any.shrink_to_fit();
    }
    m_pool.squeeze();
}

RowStore::Kind RowStore::kindOf(const Value& v)
{
    // Maps by alternative index, with 4 as QByteArray and 5 as BlobRef, as the std::get calls
    // assume. Only byte arrays of exactly 8 bytes count as keys; any other length is Any.
    switch (v.index()) {
    case 0:
        return Kind::Null;
    case 1:
        return Kind::Date;
    case 2:
        return Kind::Number;
    case 3:
        return Kind::Text;
    case 4:
        return std::get<QByteArray>(v).size() == sizeof(std::uint64_t) ? Kind::Key : Kind::Any;
    case 5:
        return Kind::Blob;
    default:
        return Kind::Any;
    }
}

Value RowStore::value(const Column& c, int row) const
{
    // The null flag is checked first, so a null row reads as null whatever its word or text id
    // holds.
    if (c.nulls[row]) return std::monostate{};
    switch (c.kind) {
    case Kind::Null:
        return std::monostate{};
    case Kind::Date:
        // Dates are stored as Julian day numbers and numbers as raw double bits, so both read back
        // exactly.
        return QDate::fromJulianDay(static_cast<qint64>(c.words[row]));
    case Kind::Number:
        return std::bit_cast<double>(c.words[row]);
    case Kind::Key: {
        const std::uint64_t w = c.words[row];
        return QByteArray(reinterpret_cast<const char*>(&w), sizeof w);
    }
    case Kind::Blob:
        return BlobRef{c.words[row]};
    case Kind::Text:
        return m_pool.view(c.texts[row]).toString();
    case Kind::Any:
        return c.any[row];
    }
    return std::monostate{};
}

// Reads every row through value() while the column still has its old kind, and only then drops the
// packed vectors; in the other order the values would be lost.
void RowStore::becomeAny(Column& c) const
{
    std::vector<Value> values;
    values.reserve(c.nulls.size());
    for (int r = 0; r < static_cast<int>(c.nulls.size()); ++r) values.push_back(value(c, r));
    c.words = {};
    c.texts = {};
    c.any = std::move(values);
    c.kind = Kind::Any;
}

void RowStore::put(Column& c, int row, const Value& v)
{
    const Kind kind = kindOf(v);
    // A null never changes the column's kind. In an Any column the slot is also reset.
    if (kind == Kind::Null) {
        c.nulls[row] = true;
        if (c.kind == Kind::Any) c.any[row] = std::monostate{};
        return;
    }
    // A Null-kind column has no payload vector yet. The first non-null value picks the kind and
    // sizes the payload to the row count with zeros, which the null flags hide.
    if (c.kind == Kind::Null) {
        c.kind = kind;
        if (kind == Kind::Text)
            c.texts.assign(c.nulls.size(), 0);
        else if (kind == Kind::Any)
            c.any.assign(c.nulls.size(), std::monostate{});
        else
            c.words.assign(c.nulls.size(), 0);
    } else if (c.kind != kind && c.kind != Kind::Any) {
        // For example, a Number column given a QString becomes Any, and its doubles are kept as
        // Values.
        becomeAny(c);
    }
    c.nulls[row] = false;
    switch (c.kind) {
    case Kind::Date:
        c.words[row] = static_cast<std::uint64_t>(std::get<QDate>(v).toJulianDay());
        break;
    case Kind::Number:
        c.words[row] = std::bit_cast<std::uint64_t>(std::get<double>(v));
        break;
    case Kind::Key:
        c.words[row] = keyWord(std::get<QByteArray>(v));
        break;
    case Kind::Blob:
        c.words[row] = std::get<BlobRef>(v).id;
        break;
    case Kind::Text:
        c.texts[row] = m_pool.intern(std::get<QString>(v));
        break;
    case Kind::Any:
        c.any[row] = v;
        break;
    case Kind::Null:
        break;
    }
}

void RowStore::insertAt(Column& c, int row, const Value& v)
{
    // Adds a null placeholder to the vector that matches the column's kind, then put() writes the
    // value, which may change the kind.
    c.nulls.insert(c.nulls.begin() + row, true);
    if (c.kind == Kind::Text)
        c.texts.insert(c.texts.begin() + row, 0);
    else if (c.kind == Kind::Any)
        c.any.insert(c.any.begin() + row, std::monostate{});
    else if (c.kind != Kind::Null)
        c.words.insert(c.words.begin() + row, 0);
    put(c, row, v);
}

Value RowStore::at(int row, int column) const
{
    return value(m_columns[column], row);
}

int RowStore::compare(int row, int column, const Value& v) const
{
    const Column& c = m_columns[column];
    // The fast path compares pooled text without building a QString; every other case goes through
    // compareValues. The result is -1, 0 or 1.
    if (c.kind == Kind::Text && !c.nulls[row]) {
        if (const auto* text = std::get_if<QString>(&v)) {
            const int cmp = m_pool.view(c.texts[row]).compare(*text);
            return cmp < 0 ? -1 : (cmp > 0 ? 1 : 0);
        }
    }
    return compareValues(value(c, row), v);
}

Row RowStore::row(int row) const
{
    Row values;
    values.reserve(m_columns.size());
    for (const Column& c : m_columns) values.push_back(value(c, row));
    return values;
}

int RowStore::find(int column, const QByteArray& key) const
{
    const Column& c = m_columns[column];
    // Key columns compare words directly, and a key of the wrong size cannot match. The scan is
    // linear and returns the first matching row, or -1 if none matches.
    if (c.kind == Kind::Key) {
        if (key.size() != sizeof(std::uint64_t)) return -1;
        const std::uint64_t w = keyWord(key);
        for (int r = 0; r < m_size; ++r) {
            // A null row's word carries no value, so a word match alone is not enough.
            if (c.words[r] == w && !c.nulls[r]) return r;
        }
        return -1;
    }
    const Value wanted = key;
    for (int r = 0; r < m_size; ++r) {
        if (compare(r, column, wanted) == 0) return r;
    }
    return -1;
}

void RowStore::append(const Row& values)
{
    insert(m_size, values);
}

void RowStore::insert(int row, const Row& values)
{
    // Missing trailing values are filled with null; values beyond the column count are ignored.
    static const Value none;
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        insertAt(m_columns[i], row, i < values.size() ? values[i] : none);
    ++m_size;
}

void RowStore::set(int row, const Row& values)
{
    static const Value none;
    for (std::size_t i = 0; i < m_columns.size(); ++i) put(m_columns[i], row, i < values.size() ? values[i] : none);
}

void RowStore::setValue(int row, int column, const Value& v)
{
    put(m_columns[column], row, v);
}

void RowStore::erase(int row)
{
    for (Column& c : m_columns) {
        c.nulls.erase(c.nulls.begin() + row);
        // Each column drops the row from the payload vector of its kind; its pooled text stays in
        // the pool.
        if (c.kind == Kind::Text)
            c.texts.erase(c.texts.begin() + row);
        else if (c.kind == Kind::Any)
            c.any.erase(c.any.begin() + row);
        else if (c.kind != Kind::Null)
            c.words.erase(c.words.begin() + row);
    }
    --m_size;
}

}  // namespace db
