/*
 * Converts column values between the Value variant and QVariant, and orders them. fromVariant
 * narrows Qt types onto the six alternatives and toVariant maps them back. compareValues ranks two
 * values first by which alternative they hold, then within that alternative.
 */
#include "platform/db/Value.h"

namespace db {

QVariant toVariant(const Value& v)
{
    struct Visitor {
        QVariant operator()(std::monostate) const { return {}; }
        QVariant operator()(const QDate& d) const { return d; }
        QVariant operator()(double d) const { return d; }
        QVariant operator()(const QString& s) const { return s; }
        QVariant operator()(const QByteArray& b) const { return b; }
        // A blob not yet read has no content to hand over, so it becomes a null QVariant, the same
        // as SQL NULL.
        QVariant operator()(const BlobRef&) const { return {}; }
    };
    return std::visit(Visitor{}, v);
}

Value fromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::monostate{};
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        // Only the date of a date-time is kept, since Value has no time alternative.
        return v.toDateTime().date();
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Every integer width arrives as a double, the one numeric alternative.
        return v.toDouble();
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        return v.toString();
    }
}

int compareValues(const Value& a, const Value& b)
{
    // Different alternatives order by their index in Value, so null (0) comes before a date (1),
    // which comes before a number (2); null against 3.0 gives -1.
    if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
    struct Visitor {
        const Value& other;
        int operator()(std::monostate) const { return 0; }
        int operator()(const QDate& d) const
        {
            const QDate& o = std::get<QDate>(other);
            return d < o ? -1 : (o < d ? 1 : 0);
        }
        int operator()(double d) const
        {
            const double o = std::get<double>(other);
            return d < o ? -1 : (o < d ? 1 : 0);
        }
        int operator()(const QString& s) const { return s.compare(std::get<QString>(other)); }
        int operator()(const QByteArray& b) const { return b.compare(std::get<QByteArray>(other)); }
        int operator()(const BlobRef& r) const
        {
            const auto o = std::get<BlobRef>(other).id;
            return r.id < o ? -1 : (o < r.id ? 1 : 0);
        }
    };
    const int c = std::visit(Visitor{b}, a);
    // The string and byte-array compares may return any negative or positive value; this folds
    // every result to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace db
