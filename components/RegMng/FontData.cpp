/*
 * Converts between the stored font record and Qt fonts and colours, and between 32-bit colour
 * values and their names. Style is a bit set: 1 bold, 2 italic, 4 underline and 8 strike-out.
 * Color holds red in the low byte, green in the next and blue in the third. Colour names come from
 * one table that is searched in order in both directions.
 */
#include "components/RegMng/FontData.h"

#include <QGuiApplication>
#include <QPalette>

#include <utility>

namespace regmng {

namespace {

// Searched from the top in both directions, so with a repeated value or name the first entry wins.
constexpr std::pair<const char*, std::uint32_t> kColors[] = {
    {"clBlack", 0x00000000}, {"clMaroon", 0x00000080}, {"clGreen", 0x00008000}, {"clOlive", 0x00008080},
    {"clNavy", 0x00800000}, {"clPurple", 0x00800080}, {"clTeal", 0x00808000}, {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0}, {"clRed", 0x000000FF}, {"clLime", 0x0000FF00}, {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000}, {"clFuchsia", 0x00FF00FF}, {"clAqua", 0x00FFFF00}, {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0}, {"clSkyBlue", 0x00F0CAA6}, {"clCream", 0x00F0FBFF}, {"clMedGray", 0x00A4A0A0},
    {"clActiveBorder", 0xFF00000A}, {"clActiveCaption", 0xFF000002}, {"clAppWorkSpace", 0xFF00000C},
    {"clBackground", 0xFF000001}, {"clBtnFace", 0xFF00000F}, {"clBtnHighlight", 0xFF000014},
    {"clBtnShadow", 0xFF000010}, {"clBtnText", 0xFF000012}, {"clCaptionText", 0xFF000009},
    {"clDefault", 0x20000000}, {"clGradientActiveCaption", 0xFF00001B}, {"clGradientInactiveCaption", 0xFF00001C},
    {"clGrayText", 0xFF000011}, {"clHighlight", 0xFF00000D}, {"clHighlightText", 0xFF00000E},
    {"clHotLight", 0xFF00001A}, {"clInactiveBorder", 0xFF00000B}, {"clInactiveCaption", 0xFF000003},
    {"clInactiveCaptionText", 0xFF000013}, {"clInfoBk", 0xFF000018}, {"clInfoText", 0xFF000017},
    {"clMenu", 0xFF000004}, {"clMenuBar", 0xFF00001E}, {"clMenuHighlight", 0xFF00001D}, {"clMenuText", 0xFF000007},
    {"clNone", 0x1FFFFFFF}, {"clScrollBar", 0xFF000000}, {"cl3DDkShadow", 0xFF000015}, {"cl3DLight", 0xFF000016},
    {"clWindow", 0xFF000005}, {"clWindowFrame", 0xFF000006}, {"clWindowText", 0xFF000008},
};

}  // namespace

QFont TFont::toQFont() const
{
    QFont font(Name);
    // A size of 0 or below falls back to 9 points.
    font.setPointSize(Size > 0 ? Size : 9);
    font.setBold(Style & 1);
    font.setItalic(Style & 2);
    font.setUnderline(Style & 4);
    font.setStrikeOut(Style & 8);
    return font;
}

void TFont::assignQFont(const QFont& font)
{
    Name = font.family();
    // A font sized in pixels reports a point size of -1, and then the old Size is kept.
    Size = font.pointSize() > 0 ? font.pointSize() : Size;
    Style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
}

QColor TFont::qColor() const
{
    // Any value whose top eight bits are all set is read this way, whatever its low bits.
    if ((Color & 0xFF000000) == 0xFF000000) {
        // A system colour: text colours map to the palette's text.
        return QGuiApplication::palette().color(QPalette::WindowText);
    }
    // Example: 0x00102030 gives red 0x30, green 0x20 and blue 0x10; the top byte is ignored.
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

void TFont::assignColor(const QColor& colour)
{
    // An invalid colour, or one equal to what qColor already returns, leaves Color unchanged, so a
    // system colour survives while the chosen colour matches the palette. Otherwise alpha is
    // dropped and the top byte is cleared.
    if (!colour.isValid() || colour.rgb() == qColor().rgb()) return;
    Color = static_cast<std::uint32_t>(colour.red()) | static_cast<std::uint32_t>(colour.green()) << 8
            | static_cast<std::uint32_t>(colour.blue()) << 16;
}

QString colorToIdent(std::uint32_t color)
{
    for (const auto& [name, value] : kColors) {
        if (value == color) return QString::fromLatin1(name);
    }
    return {};
}

std::optional<std::uint32_t> identToColor(const QString& ident)
{
    for (const auto& [name, value] : kColors) {
        if (ident.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return value;
    }
    // An unknown name gives nullopt rather than 0, since 0 is itself a listed value.
    return std::nullopt;
}

QString colorToString(std::uint32_t color)
{
    const QString ident = colorToIdent(color);
    if (!ident.isEmpty()) return ident;
    // An unnamed value is written as '$' and eight upper-case hex digits, e.g. 0x00102030 becomes
    // $00102030.
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace regmng
