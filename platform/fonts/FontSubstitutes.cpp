/*
 * Registers Qt font substitutions. Each listed Windows sans face name, in full-width and ASCII
 * spellings, falls back to Noto Sans CJK JP, and each mincho name falls back to Noto Serif CJK JP.
 */
#include "platform/fonts/FontSubstitutes.h"

#include <QFont>
#include <QStringList>

namespace fonts {

void installFontSubstitutes()
{
    const QStringList sans{QStringLiteral("Noto Sans CJK JP")};
    const QStringList serif{QStringLiteral("Noto Serif CJK JP")};
    for (const char16_t* face : {u"Meiryo UI", u"Meiryo", u"メイリオ", u"MS UI Gothic", u"ＭＳ ゴシック",
                                 u"ＭＳ Ｐゴシック", u"MS Gothic", u"MS PGothic"}) {
        QFont::insertSubstitutions(QString::fromUtf16(face), sans);
    }
    for (const char16_t* face : {u"ＭＳ 明朝", u"ＭＳ Ｐ明朝", u"MS Mincho", u"MS PMincho"}) {
        QFont::insertSubstitutions(QString::fromUtf16(face), serif);
    }
}

}  // namespace fonts
