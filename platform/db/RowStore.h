#pragma once

#include "platform/db/Statement.h"
#include "platform/db/Value.h"

#include <QByteArray>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace db {

// The rows a table holds, kept column by column in a compact form: dates,
// numbers, eight-byte row keys and blob ids in eight bytes a row, texts as an
// index into one pool of UTF-16 where equal texts are kept once, nulls as one
// bit. A column whose values are not all of one such kind keeps a Value a row.
// Every row has `width` values; a shorter row given is filled up with nulls.
class RowStore {
public:
    explicit RowStore(int width = 0) : m_columns(static_cast<std::size_t>(width)) {}

    int width() const { return static_cast<int>(m_columns.size()); }
    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear();
    // Gives back what bulk appends reserved beyond the rows.
    void squeeze();

    Value at(int row, int column) const;
    bool isNull(int row, int column) const { return m_columns[column].nulls[row]; }
    // compareValues(at(row, column), v) without making the stored text.
    int compare(int row, int column, const Value& v) const;
    Row row(int row) const;
    // The first row whose `column` holds `key`, -1 when none does.
    int find(int column, const QByteArray& key) const;

    void append(const Row& values);
    void insert(int row, const Row& values);
    void set(int row, const Row& values);
    void setValue(int row, int column, const Value& v);
    void erase(int row);

private:
    // Texts, each kept once; removed texts stay until the store is cleared.
    class TextPool {
    public:
        std::uint32_t intern(QStringView text);
        QStringView view(std::uint32_t id) const
        {
            const auto [offset, length] = m_entries[id];
            return {m_chars.data() + offset, static_cast<qsizetype>(length)};
        }
        void clear();
        void squeeze();

    private:
        void rehash(std::size_t count);
        std::vector<char16_t> m_chars;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> m_entries;  // offset, length
        std::vector<std::uint32_t> m_slots;  // open addressing: entry + 1, 0 for a free slot
    };

    enum class Kind : std::uint8_t { Null, Date, Number, Key, Blob, Text, Any };
    struct Column {
        Kind kind = Kind::Null;
        std::vector<bool> nulls;
        std::vector<std::uint64_t> words;  // Date: julian day, Number: bits, Key: bytes, Blob: id
        std::vector<std::uint32_t> texts;  // Text: pool ids
        std::vector<Value> any;            // Any
    };

    static Kind kindOf(const Value& v);
    Value value(const Column& c, int row) const;
    void put(Column& c, int row, const Value& v);
    void insertAt(Column& c, int row, const Value& v);
    void becomeAny(Column& c) const;

    std::vector<Column> m_columns;
    TextPool m_pool;
    int m_size = 0;
};

}  // namespace db
