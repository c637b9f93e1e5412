#pragma once

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include <unordered_map>
#include <unordered_set>
#include <vector>

class QFont;

namespace report {

// The text layer of a PDF written by Qt, made to say what was printed.
//
// Qt's PDF writer names each glyph of a font by the lowest code point below
// U+10000 that the font maps to it: the CJK faces map the Kangxi radicals to
// the glyphs of the common kanji, so 日 reads as ⽇ (U+2F47), ～ as 〜, a space
// as a tab, and 𠮷 or 😀 as nothing. PdfText notes each line as it is drawn,
// learns which glyph each character took, and afterwards rewrites every
// font's character map to name the characters that were drawn, as an update
// appended to the file (the objects before it stay where they are).
class PdfText {
public:
    // Notes `line`, about to be drawn in `font`.
    void note(const QFont& font, const QString& line);

    // `pdf` with its fonts' character maps naming the noted characters; `pdf`
    // itself when there is nothing to change or its structure is not the one
    // Qt writes.
    QByteArray fixed(const QByteArray& pdf) const;

private:
    struct Face {
        QRawFont raw;
        std::unordered_map<quint32, QStringList> drawn;  // glyph: the characters drawn with it
        std::vector<quint32> order;                      // glyphs, in the order first drawn
    };
    struct Use {
        int face;
        quint32 glyph;
    };

    // A font lines were drawn in, and the characters noted in it so far: a
    // character's glyphs are learnt the first time it is drawn in a font.
    struct Seen {
        QRawFont raw;
        std::unordered_set<char32_t> characters;
    };

    std::vector<Use> usesOf(const QRawFont& raw, const QFont& font, const QString& character);
    int faceOf(const QRawFont& raw);

    std::vector<Face> m_faces;
    QHash<QByteArray, int> m_faceByName;  // by the name Qt's writer gives the font
    QHash<QString, Seen> m_seen;          // by font key
};

}  // namespace report
