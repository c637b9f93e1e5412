#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {

// Comma-separated values as RFC 4180 has them, and the two encodings the
// spreadsheets and banks of Japanese systems write.
class Csv {
public:
    enum class Encoding { Utf8Bom, ShiftJis };

    struct Record {
        int line = 0;       // the line of the file the record starts on, from 1
        QStringList fields;
        QString problem;    // why the record cannot be read; empty when it can
    };

    // One record with CR LF after it: a field holding a comma, a quote, a
    // line break or a space at either end is quoted, its quotes doubled.
    static QString record(const QStringList& fields);

    // The records of `text`. Quoted fields may hold commas, doubled quotes and
    // line breaks; lines end in CR LF, LF or CR. Empty lines are skipped. A
    // row that does not parse (a quote in the middle of a field, characters
    // after a closing quote, a NUL) is a record with a problem, its fields the
    // line as written; a quote that runs over line breaks and does not end
    // its field well makes its first line alone that record, and the lines
    // after it are read again as rows.
    static std::vector<Record> parse(const QString& text);

    // The text of a file's bytes: UTF-8 (with or without its byte-order
    // mark) when the bytes are valid UTF-8, Shift_JIS otherwise.
    static QString decode(const QByteArray& bytes, Encoding* found = nullptr);
    // `text` as a file's bytes: UTF-8 after a byte-order mark, or Shift_JIS.
    // Empty when a character has no Shift_JIS form.
    static std::optional<QByteArray> encode(const QString& text, Encoding encoding);
};

}  // namespace platform
