#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <variant>

namespace db {

// The id of a stored blob; its contents are read only when someone asks.
struct BlobRef {
    std::uint64_t id = 0;
    bool operator==(const BlobRef&) const = default;
};

// One column value as the layer keeps it. std::monostate is SQL NULL; a
// QByteArray is binary content (a picture, a row key); a BlobRef is stored
// blob content not read yet.
using Value = std::variant<std::monostate, QDate, double, QString, QByteArray, BlobRef>;

inline bool isNull(const Value& v)
{
    return std::holds_alternative<std::monostate>(v);
}

QVariant toVariant(const Value& v);
Value fromVariant(const QVariant& v);

// Ordering used by locate and by keeping rows in order: nulls first, then by
// the natural order of the type.
int compareValues(const Value& a, const Value& b);

}  // namespace db
