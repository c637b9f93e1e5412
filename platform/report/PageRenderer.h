#pragma once

#include "platform/report/PreparedReport.h"

class QPainter;
class QPagedPaintDevice;

namespace report {

class PdfText;

// Draws prepared pages: the same code for the screen, a printer and PDF.
class PageRenderer {
public:
    // Paints `page` with the sheet's top-left corner at the painter's origin,
    // `dotsPerMm` device dots to the millimetre.
    // `text`, when given, notes every line drawn.
    static void paint(QPainter& painter, const PreparedPage& page, double dotsPerMm, PdfText* text = nullptr);

    // Paints pages `first` to `last` (0-based, both included) onto a device
    // whose page layout is already set, one sheet each; false when the device
    // could not be painted on (a printer that is gone, a file not written).
    static bool paintPages(QPagedPaintDevice& device, const PreparedReport& report, int first, int last,
                           PdfText* text = nullptr);

    // Writes pages `first` to `last` (every page by default) to a PDF file
    // whose text layer holds the characters printed; the file is replaced
    // only once it is written whole. Throws ReportError when it cannot be written.
    static void exportPdf(const PreparedReport& report, const QString& path, const QString& title = {}, int first = 0,
                          int last = -1);

    // The page layout of a prepared report, for a printer or a PDF.
    static QPageLayout pageLayout(const PageSetup& page);
};

}  // namespace report
