#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// Shift_JIS as Windows writes it (code page 932), through iconv.
class ShiftJis {
public:
    // Bytes that start no character (or a cut-off one) become U+FFFD.
    static QString decode(const QByteArray& bytes);
    // Empty when a character has no Shift_JIS form.
    static std::optional<QByteArray> encode(const QString& text);
    // The first character of `text` that Shift_JIS cannot hold, -1 when none.
    static qsizetype firstUnencodable(const QString& text);
    // Whether `bytes` read as Shift_JIS without a byte that starts no character.
    static bool isValid(const QByteArray& bytes);
};

}  // namespace platform
