#pragma once

#include "platform/db/Value.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

class QIODevice;

namespace db {

class Table;

enum class FieldType {
    Date,
    String,     // text of up to size() characters
    FixedChar,  // fixed-length text; the blanks that pad it are not part of the value
    Memo,       // text blob
    Blob,       // binary blob
    Float,      // double precision
    Lookup,     // computed from another table; not stored
};

// One persistent field of a table. Values are read from and written to the
// table's current row; writing needs the table in edit or insert state.
class Field {
public:
    Field(Table& table, FieldType type, QString name, QString fieldName, int size);

    Table& table() const { return m_table; }
    FieldType type() const { return m_type; }
    // The object name the program gives the field (IBTableDiaryDATE).
    QString name() const { return m_name; }
    // The column (or, for a lookup, the result) name.
    QString fieldName() const { return m_fieldName; }
    int size() const { return m_size; }

    bool required() const { return m_required; }
    void setRequired(bool on) { m_required = on; }
    QString displayLabel() const { return m_displayLabel; }
    void setDisplayLabel(const QString& label) { m_displayLabel = label; }
    // The label when set, else the column name: what messages about the field show.
    QString displayName() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format) { m_displayFormat = format; }

    bool isBlob() const { return m_type == FieldType::Memo || m_type == FieldType::Blob; }
    bool isLookup() const { return m_type == FieldType::Lookup; }

    // A lookup field takes the value of `resultField` from the row of `source`
    // whose `sourceKey` equals this table's `keyField`.
    void setLookup(const QString& keyField, Table* source, const QString& sourceKey,
                   const QString& resultField);
    QString lookupKeyField() const { return m_lookupKeyField; }
    Table* lookupSource() const { return m_lookupSource; }
    QString lookupSourceKey() const { return m_lookupSourceKey; }
    QString lookupResultField() const { return m_lookupResultField; }

    bool isNull() const;
    void clear();
    Value value() const;
    void setValue(const Value& v);
    QVariant asVariant() const { return toVariant(value()); }
    void setAsVariant(const QVariant& v) { setValue(fromVariant(v)); }

    // A null date reads as an invalid QDate.
    QDate asDate() const;
    void setAsDate(const QDate& date);
    // Text fields: the text; empty text is stored as null. Others: their text form.
    QString asString() const;
    void setAsString(const QString& text);
    // A null number reads as 0.
    double asFloat() const;
    void setAsFloat(double value);

    // Blob contents, read from the database on first use.
    QByteArray asBytes() const;
    void setAsBytes(const QByteArray& bytes);
    void loadFromFile(const QString& path);
    void loadFromStream(QIODevice& device);
    void saveToStream(QIODevice& device) const;

    // The value as the display format shows it.
    QString displayText() const
    {
        return m_type == FieldType::Memo ? asString() : format(value());
    }
    QString format(const Value& v) const;

    // Position among the table's stored columns; -1 for a lookup field.
    int column() const { return m_column; }

private:
    friend class Table;

    Table& m_table;
    FieldType m_type;
    QString m_name;
    QString m_fieldName;
    int m_size;
    int m_column = -1;
    bool m_required = false;
    QString m_displayLabel;
    QString m_displayFormat;
    QString m_lookupKeyField;
    Table* m_lookupSource = nullptr;
    QString m_lookupSourceKey;
    QString m_lookupResultField;
};

}  // namespace db
