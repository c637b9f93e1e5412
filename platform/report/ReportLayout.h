#pragma once

#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

#include <vector>

namespace report {

// Lengths are in millimetres throughout; font sizes in points.

// Which sides of an object carry a line.
struct Frame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    Qt::PenStyle style = Qt::SolidLine;
    double width = 0.2;

    bool any() const { return left || top || right || bottom; }
    static Frame all(Qt::PenStyle style = Qt::SolidLine) { return {true, true, true, true, style, 0.2}; }
    bool operator==(const Frame&) const = default;
};

// A font as a layout stores it: the face name the user chose (the program's
// substitutes map Windows faces to those installed) and its size.
struct FontStyle {
    QString family;
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontStyle&) const = default;

    // As a font of its point size, for a font dialog.
    QFont toQFont() const;
    // A font dialog's choice; one without a point size keeps `pointSize`.
    static FontStyle from(const QFont& font, double pointSize);
};

struct ReportObject {
    enum class Kind { Text, Picture };
    Kind kind = Kind::Text;
    QString name;
    // Relative to the band's top-left corner.
    QRectF rect;
    Frame frame;

    // Text objects. `text` may hold expressions: [dataset."Field"], [Date], [Page], [TotalPages].
    QString text;
    // Empty family: the page's font.
    FontStyle font;
    bool ownFont = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    // Space between the frame and the text, across and down, and between lines.
    double gapX = 0.5;
    double gapY = 0.5;
    double lineSpacing = 0;
    // The width becomes that of the text; `centred` then places it in the middle of the band.
    bool autoWidth = false;
    bool centred = false;
    // The height becomes that of the text, growing or shrinking.
    bool stretch = false;
    // A number pattern such as "#,###" for values that are numbers.
    QString displayFormat;

    // Picture objects: the field holding the picture (a JPEG or another image
    // file's bytes) as dataset."Field".
    QString dataField;
    bool keepAspect = true;
    bool centrePicture = false;

    bool operator==(const ReportObject&) const = default;
};

struct Band {
    enum class Kind { ReportTitle, PageHeader, MasterData, DetailData, PageFooter };
    Kind kind = Kind::MasterData;
    QString name;
    double height = 10;
    // The band grows to its tallest stretched object.
    bool stretch = false;
    // A master band prints even when its detail band has no rows.
    bool printIfDetailEmpty = true;
    // Data bands: the dataset walked, by its user name.
    QString dataSet;
    std::vector<ReportObject> objects;

    bool operator==(const Band&) const = default;
};

struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};
    FontStyle font{QStringLiteral("Arial"), 9.75};

    // The sheet as it lies, orientation applied.
    QSizeF size() const;
    // Whether the margins leave at least `room` millimetres across and down.
    bool leavesRoom(double room) const;
    bool operator==(const PageSetup&) const = default;
};

struct ReportLayout {
    QString title;
    PageSetup page;
    std::vector<Band> bands;

    const Band* band(Band::Kind kind) const;
    bool operator==(const ReportLayout&) const = default;
};

// The name a layout file gives a kind of band, and band names start from.
QString bandKindName(Band::Kind kind);
// What the designer calls a kind of band.
QString bandKindCaption(Band::Kind kind);

}  // namespace report
