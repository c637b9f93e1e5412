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
    // quote left open to the end of the text makes a record with a problem.
    static std::vector<Record> parse(const QString& text);

    // The text of a file's bytes: UTF-8 (with or without its byte-order
    // mark) when the bytes are valid UTF-8, Shift_JIS otherwise.
    static QString decode(const QByteArray& bytes, Encoding* found = nullptr);
    // `text` as a file's bytes: UTF-8 after a byte-order mark, or Shift_JIS.
    // Empty when a character has no Shift_JIS form.
    static std::optional<QByteArray> encode(const QString& text, Encoding encoding);
};

}  // namespace platform
