/*
 * Derives the sheet size and the room the margins leave from a page setup, finds bands by kind,
 * converts between FontStyle and QFont, and names band kinds for layout files and the designer.
 */
#include "platform/report/ReportLayout.h"

namespace report {

QSizeF PageSetup::size() const
{
    const QSizeF portrait = QPageSize(paper).size(QPageSize::Millimeter);
    // Landscape swaps width and height; for example, A4's 210 × 297 mm becomes 297 × 210 mm.
    return orientation == QPageLayout::Portrait ? portrait : portrait.transposed();
}

bool PageSetup::leavesRoom(double room) const
{
    const QSizeF sheet = size();
    // Every margin must be non-negative, and the room left must be strictly larger than room both
    // ways. For example, A4 portrait with 10 mm margins leaves a width of 190 mm, which fails for
    // room 190.
    return margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0
           && sheet.width() - margins.left() - margins.right() > room
           && sheet.height() - margins.top() - margins.bottom() > room;
}

const Band* ReportLayout::band(Band::Kind kind) const
{
    // The first band of the kind wins; any later band of the same kind is never returned.
    for (const Band& b : bands) {
        if (b.kind == kind) return &b;
    }
    return nullptr;
}

QFont FontStyle::toQFont() const
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

FontStyle FontStyle::from(const QFont& font, double pointSize)
{
    // QFont reports a point size of -1 for a font sized in pixels, so the given pointSize is used
    // then.
    return FontStyle{font.family(), font.pointSizeF() > 0 ? font.pointSizeF() : pointSize, font.bold(), font.italic(),
                     font.underline()};
}

QString bandKindName(Band::Kind kind)
{
    switch (kind) {
    case Band::Kind::ReportTitle: return QStringLiteral("ReportTitle");
    case Band::Kind::PageHeader: return QStringLiteral("PageHeader");
    case Band::Kind::MasterData: return QStringLiteral("MasterData");
    case Band::Kind::DetailData: return QStringLiteral("DetailData");
    case Band::Kind::PageFooter: return QStringLiteral("PageFooter");
    }
    // Reached only for a value outside the enum.
    return {};
}

QString bandKindCaption(Band::Kind kind)
{
    switch (kind) {
    case Band::Kind::ReportTitle: return QStringLiteral("レポートタイトル");
    case Band::Kind::PageHeader: return QStringLiteral("ページヘッダー");
    case Band::Kind::MasterData: return QStringLiteral("マスターデータ");
    case Band::Kind::DetailData: return QStringLiteral("明細データ");
    case Band::Kind::PageFooter: return QStringLiteral("ページフッター");
    }
    return {};
}

}  // namespace report
