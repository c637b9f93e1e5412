#pragma once

#include "platform/report/ReportLayout.h"

#include <QFont>
#include <QStringList>

namespace report {

// Text set at a fixed reference resolution, so that where lines break does not
// depend on the screen, the printer or the PDF it is drawn on.
class TextLines {
public:
    // Reference dots per inch: 10 per point, so the usual sizes are whole dots.
    static constexpr double kDpi = 720;
    static constexpr double kDotsPerMm = kDpi / 25.4;

    // The font at the reference resolution.
    static QFont font(const FontStyle& style);

    static constexpr double kLineHeight = 1.15;
    static constexpr double kEmAscent = 0.88;

    struct Metrics {
        double lineHeight = 0;  // mm
        double ascent = 0;      // mm
    };
    static Metrics metrics(const FontStyle& style);
    // The same for a font made by font().
    static Metrics metrics(const QFont& font);

    // The text broken into lines no wider than `width` mm (at its line
    // breaks only when `width` is 0 or less).
    static QStringList lines(const QString& text, const FontStyle& style, double width);
    // A tab stop every this many ems from the start of a paragraph.
    static constexpr int kTabStopEms = 4;
    // The paragraph's tabs as spaces up to the next stop: QPainter sets a tab
    // by the resolution of the device it draws on, so the screen and a PDF
    // would place it differently.
    static QString expandTabs(const QString& paragraph, const QFont& font);

    // The widest of the lines, in mm.
    static double width(const QStringList& lines, const FontStyle& style);
};

}  // namespace report
