/*
 * Paints prepared report pages with QPainter. Positions come in millimetres and are turned into
 * dots at TextLines::kDotsPerMm, and paint scales the painter so that those dots match the target
 * device. paintPages calls paint for a range of pages on any paged device, with the origin moved
 * to the sheet corner. exportPdf paints into a buffer through QPdfWriter at TextLines::kDpi, lets
 * PdfText rewrite the text layer from the lines noted while drawing, and writes the result through
 * SafeFile.
 */
#include "platform/report/PageRenderer.h"

#include "platform/files/SafeFile.h"
#include "platform/report/PdfText.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextLines.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

void drawFrame(QPainter& painter, const QRectF& r, const Frame& frame)
{
    if (!frame.any()) return;
    // The width is given in millimetres and turned into dots here. Flat caps end each side exactly
    // at the box corners instead of running past them.
    QPen pen(Qt::black, frame.width * TextLines::kDotsPerMm, frame.style);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    if (frame.top) painter.drawLine(r.topLeft(), r.topRight());
    if (frame.bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (frame.left) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.right) painter.drawLine(r.topRight(), r.bottomRight());
}

QRectF dots(const QRectF& mm)
{
    return {mm.left() * TextLines::kDotsPerMm, mm.top() * TextLines::kDotsPerMm, mm.width() * TextLines::kDotsPerMm,
            mm.height() * TextLines::kDotsPerMm};
}

// Lines are placed by baseline. The first sits gapY plus the font's ascent below the box top, and
// each next one a line height plus lineSpacing lower: with an ascent of 3 mm and gapY of 1 mm, the
// first baseline is 4 mm down. The clip is one dot wider than the box on each side, and lines that
// fall below the box are clipped away.
void drawText(QPainter& painter, const PreparedText& text, PdfText* noted)
{
    const QRectF box = dots(text.rect);
    const QFont font = TextLines::font(text.font);
    const QFontMetricsF fm(font);
    const TextLines::Metrics metrics = TextLines::metrics(font);
    painter.save();
    painter.setClipRect(box.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const double gapX = text.gapX * TextLines::kDotsPerMm;
    const double step = (metrics.lineHeight + text.lineSpacing) * TextLines::kDotsPerMm;
    double baseline = box.top() + (text.gapY + metrics.ascent) * TextLines::kDotsPerMm;
    for (const QString& line : text.lines) {
        double x = box.left() + gapX;
        // Right alignment measures the line and ends it gapX before the right edge. Centring
        // ignores gapX and centres the line on the box.
        if (text.alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double width = fm.horizontalAdvance(line);
            x = text.alignment & Qt::AlignRight ? box.right() - gapX - width : box.center().x() - width / 2;
        }
        // Each line is noted with the exact font it is drawn in, so PdfText can match the glyphs
        // in the written PDF.
        if (noted) noted->note(font, line);
        painter.drawText(QPointF(x, baseline), line);
        baseline += step;
    }
    painter.restore();
    // The frame is drawn after restore, outside the clip, so its lines are not cut at the box
    // edge.
    drawFrame(painter, box, text.frame);
}

void drawPicture(QPainter& painter, const PreparedPicture& picture)
{
    // With keepAspect the image is scaled to fit inside the box. A 200×100 image in a 40×40 box
    // takes 40×20, at the top-left unless centre moves it 10 down. The white fill beneath it makes
    // transparent parts of the image show white.
    const QRectF box = dots(picture.rect);
    if (!picture.image.isNull()) {
        QSizeF size = box.size();
        if (picture.keepAspect) size = QSizeF(picture.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        QPointF at = box.topLeft();
        if (picture.centre) at += QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2);
        painter.fillRect(QRectF(at, size), Qt::white);
        painter.drawImage(QRectF(at, size), picture.image);
    }
    drawFrame(painter, box, picture.frame);
}

}  // namespace

void PageRenderer::paint(QPainter& painter, const PreparedPage& page, double dotsPerMm, PdfText* text)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Layout dots become device dots by this ratio, so a device with twice as many dots per
    // millimetre is drawn at twice the scale.
    painter.scale(dotsPerMm / TextLines::kDotsPerMm, dotsPerMm / TextLines::kDotsPerMm);
    // Pictures are drawn before texts, so text lands on top of them.
    for (const PreparedPicture& p : page.pictures) drawPicture(painter, p);
    for (const PreparedText& t : page.texts) drawText(painter, t, text);
    painter.restore();
}

QPageLayout PageRenderer::pageLayout(const PageSetup& page)
{
    // The margins are zero because prepared positions already include the page margins; the device
    // must not add its own.
    return QPageLayout(QPageSize(page.paper), page.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool PageRenderer::paintPages(QPagedPaintDevice& device, const PreparedReport& report, int first, int last,
                              PdfText* text)
{
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // Full-page coordinates: the margins are in the prepared places already.
    const QRect full = device.pageLayout().fullRectPixels(device.logicalDpiX());
    const QRect inside = device.pageLayout().paintRectPixels(device.logicalDpiX());
    // Moves the origin from the printable area to the sheet corner: a 5 mm printer margin becomes
    // a shift of minus 5 mm, in device pixels.
    painter.translate(full.topLeft() - inside.topLeft());
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    // A first below 0 counts as 0, and a last beyond the report is cut to the final page: first -2
    // and last 1 on a three-page report paint pages 0 and 1. newPage comes before every page but
    // the first, since the device already starts on a sheet.
    for (int i = std::max(first, 0); i <= last && i < static_cast<int>(report.pages.size()); ++i) {
        if (i > std::max(first, 0)) device.newPage();
        paint(painter, report.pages[static_cast<size_t>(i)], dotsPerMm, text);
    }
    return painter.end();
}

void PageRenderer::exportPdf(const PreparedReport& report, const QString& path, const QString& title, int first,
                             int last)
{
    const auto refused = [&](const QString& reason) {
        return ReportError(QStringLiteral("PDFファイルを書き込めません。\n%1\n%2").arg(QDir::toNativeSeparators(path), reason));
    };
    // A negative last means the final page.
    if (last < 0) last = static_cast<int>(report.pages.size()) - 1;
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    PdfText text;
    {
        // The writer and its painter are finished inside this block, before the buffer's bytes are
        // taken below.
        QPdfWriter writer(&written);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("DabrenaFB"));
        writer.setResolution(static_cast<int>(TextLines::kDpi));
        writer.setPageLayout(pageLayout(report.page));
        if (!paintPages(writer, report, first, last, &text)) throw refused(QStringLiteral("PDFを作れませんでした。"));
    }
    files::SafeFile file(path);
    if (!file.open()) throw refused(file.reason());
    // fixed gives the PDF with rewritten ToUnicode maps, or the same bytes when nothing needs
    // changing.
    file.write(text.fixed(written.data()));
    if (!file.commit()) throw refused(file.reason());
}

}  // namespace report
