#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>
#include <optional>

namespace regmng {

// A window font as the settings store keeps it: face, size in points, colour
// in the 0x00BBGGRR encoding (system colours 0xFF0000nn), style bits (bold 1,
// italic 2, underline 4, strike-out 8) and character set (128 for Shift-JIS).
struct TFont {
    QString Name = QStringLiteral("Meiryo UI");
    int Size = 9;
    std::uint32_t Color = 0;
    int Style = 0;
    int Charset = 128;

    QFont toQFont() const;
    // Takes face, size and style from `font`; colour and character set stay.
    void assignQFont(const QFont& font);
    // The colour as Qt draws it; system colours come from the palette.
    QColor qColor() const;
    // Takes `colour` unless it is the one drawn now, so that a system colour
    // left as it was stays a system colour.
    void assignColor(const QColor& colour);
};

// "clBlue" for 0x00FF0000 and so on; empty when the value has no identifier.
QString colorToIdent(std::uint32_t color);
// The value of an identifier, matched without regard to case.
std::optional<std::uint32_t> identToColor(const QString& ident);
// "clBlue", or "$00BBGGRR" for a colour without identifier.
QString colorToString(std::uint32_t color);

}  // namespace regmng
