#pragma once

#include <QString>

#include <vector>

namespace platform {

// Text brought to one form for searching, so that what a user reads as the
// same characters matches: full-width and half-width letters, digits and
// katakana, upper and lower case, and, when asked, hiragana and katakana.
class TextFold {
public:
    enum Kana { KeepKana, FoldKana };

    static QString fold(const QString& text, Kana kana);

    // Where each character of fold(text) came from: origins[i] is the index in
    // `text` of folded character i, and origins.back() is text.size(), so a
    // match [s, s + n) of the folded text is [origins[s], origins[s + n]) of `text`.
    static std::vector<int> origins(const QString& text, Kana kana);

    // The katakana of an already folded text as hiragana.
    static QString foldKana(const QString& folded);
};

}  // namespace platform
