/*
 * Brings text to one form for searching by passing each UTF-16 unit through foldedChar() and
 * merging a kana with a following voiced or semi-voiced mark into one character. foldInto() emits
 * each folded character with the index of the first unit it came from; fold() keeps the characters
 * and origins() the indices, so both walk the text the same way and stay aligned.
 */
#include "platform/text/TextFold.h"

#include <array>

namespace platform {

namespace {

constexpr char16_t kVoicedMark = 0x3099;
constexpr char16_t kSemiVoicedMark = 0x309A;

// Half-width katakana and their marks (U+FF61 to U+FF9F) in full width.
const std::array<char16_t, 0x3F>& halfWidthKana()
{
    // Built once from NFKC; a character whose compatibility form is not a single unit keeps
    // itself. The half-width voiced marks become the combining marks U+3099 and U+309A, which
    // foldInto() then merges.
    static const std::array<char16_t, 0x3F> table = [] {
        std::array<char16_t, 0x3F> t{};
        for (char16_t c = 0xFF61; c <= 0xFF9F; ++c) {
            const QString full = QString(QChar(c)).normalized(QString::NormalizationForm_KC);
            t[c - 0xFF61] = full.size() == 1 ? full.at(0).unicode() : c;
        }
        return t;
    }();
    return table;
}

char16_t foldedKana(char16_t c)
{
    // ァ..ヶ and ヽヾ sit 0x60 above ぁ..ゖ and ゝゞ.
    if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE) return c - 0x60;
    return c;
}

char16_t foldedChar(char16_t c, TextFold::Kana kana)
{
    // Example: full-width Ａ (U+FF21) minus 0xFEE0 is A (U+0041), which the next step lowers to a;
    // surrogate halves pass unchanged so pairs stay whole.
    if (c >= 0xFF01 && c <= 0xFF5E) c = c - 0xFEE0;
    else if (c == 0x3000) c = u' ';
    else if (c >= 0xFF61 && c <= 0xFF9F) c = halfWidthKana()[c - 0xFF61];
    if (c < 0x80) {
        if (c >= u'A' && c <= u'Z') c = c + (u'a' - u'A');
    } else if (!QChar::isSurrogate(c)) {
        c = QChar::toCaseFolded(c);
    }
    return kana == TextFold::FoldKana ? foldedKana(c) : c;
}

// A kana followed by a separate voiced or semi-voiced mark (as half-width
// text and some pasted text have it) as the one character it reads as.
char16_t composed(char16_t base, char16_t mark)
{
    const QString pair = QString(QChar(base)) + QChar(mark);
    const QString one = pair.normalized(QString::NormalizationForm_C);
    // 0 means no precomposed character exists, and the kana and mark are then emitted apart.
    return one.size() == 1 ? one.at(0).unicode() : 0;
}

template <typename Out>
void foldInto(const QString& text, TextFold::Kana kana, Out&& out)
{
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = foldedChar(s[i], kana);
        if (i + 1 < n) {
            const char16_t next = foldedChar(s[i + 1], kana);
            if ((next == kVoicedMark || next == kSemiVoicedMark) && c >= 0x3040 && c <= 0x30FF) {
                if (const char16_t one = composed(c, next)) {
                    out(kana == TextFold::FoldKana ? foldedKana(one) : one, i);
                    // The mark is consumed with its base and gets no origins entry: half-width ｶﾞ
                    // folds to one character with origins [0, 2].
                    ++i;
                    continue;
                }
            }
        }
        out(c, i);
    }
}

}  // namespace

QString TextFold::fold(const QString& text, Kana kana)
{
    QString folded;
    folded.reserve(text.size());
    foldInto(text, kana, [&](char16_t c, qsizetype) { folded.append(QChar(c)); });
    return folded;
}

std::vector<int> TextFold::origins(const QString& text, Kana kana)
{
    std::vector<int> at;
    at.reserve(static_cast<size_t>(text.size()) + 1);
    foldInto(text, kana, [&](char16_t, qsizetype i) { at.push_back(static_cast<int>(i)); });
    at.push_back(static_cast<int>(text.size()));
    return at;
}

QString TextFold::foldKana(const QString& folded)
{
    QString result = folded;
    char16_t* s = reinterpret_cast<char16_t*>(result.data());
    for (qsizetype i = 0; i < result.size(); ++i) s[i] = foldedKana(s[i]);
    return result;
}

}  // namespace platform
