/*
 * Converts between Qt text and Windows code page 932 bytes through iconv. Converter holds one
 * descriptor for a single call, and run() pushes the input through a fixed buffer, handing each
 * sequence iconv rejects to a callback that picks how many bytes to skip or stops the run.
 * decode() replaces each bad byte with U+FFFD and goes on, while encode(), firstUnencodable() and
 * isValid() stop at the first failure.
 */
#include "platform/text/ShiftJis.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace platform {

namespace {

// One conversion descriptor for the length of a call.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        // iconv_open reports failure as (iconv_t)-1, which must not be closed.
        if (usable()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool usable() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `input`; at a sequence that cannot be converted, calls
    // `onBad` with the offset into `input`. `onBad` returns how many bytes to
    // skip, or 0 to stop. False when stopped.
    template <typename OnBad>
    bool run(QByteArray input, QByteArray& out, OnBad onBad)
    {
        char* begin = input.data();
        char* in = begin;
        size_t inLeft = static_cast<size_t>(input.size());
        out.reserve(out.size() + input.size() * 3 / 2);
        char buffer[16384];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t r = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
            // E2BIG only means the buffer filled, so the loop drains it and goes on; any other
            // failure, including a sequence cut off at the end, goes to onBad.
            if (r == static_cast<size_t>(-1) && errno != E2BIG) {
                const qsizetype skip = onBad(static_cast<qsizetype>(in - begin));
                if (skip <= 0) return false;
                // The skip is clamped to what is left so inLeft cannot wrap below zero.
                const size_t step = std::min(static_cast<size_t>(skip), inLeft);
                in += step;
                inLeft -= step;
            }
        }
        return true;
    }

private:
    iconv_t m_cd;
};

}  // namespace

QString ShiftJis::decode(const QByteArray& bytes)
{
    Converter converter("UTF-8", "CP932");
    // Without CP932 support each byte becomes one Latin-1 character.
    if (!converter.usable()) return QString::fromLatin1(bytes);
    QByteArray out;
    converter.run(bytes, out, [&out](qsizetype) {
        out.append("\xEF\xBF\xBD");
        return qsizetype{1};
    });
    return QString::fromUtf8(out);
}

std::optional<QByteArray> ShiftJis::encode(const QString& text)
{
    Converter converter("CP932", "UTF-8");
    if (!converter.usable()) return std::nullopt;
    QByteArray out;
    if (!converter.run(text.toUtf8(), out, [](qsizetype) { return qsizetype{0}; })) return std::nullopt;
    return out;
}

qsizetype ShiftJis::firstUnencodable(const QString& text)
{
    Converter converter("CP932", "UTF-8");
    const QByteArray utf8 = text.toUtf8();
    qsizetype badByte = -1;
    QByteArray out;
    if (!converter.usable()) return text.isEmpty() ? -1 : 0;
    converter.run(utf8, out, [&badByte](qsizetype at) {
        badByte = at;
        return qsizetype{0};
    });
    if (badByte < 0) return -1;
    // Back from the UTF-8 offset to the character.
    return QString::fromUtf8(utf8.left(badByte)).size();
}

bool ShiftJis::isValid(const QByteArray& bytes)
{
    Converter converter("UTF-8", "CP932");
    if (!converter.usable()) return false;
    QByteArray out;
    return converter.run(bytes, out, [](qsizetype) { return qsizetype{0}; });
}

}  // namespace platform
