/*
 * Draws one prepared page on a grey background: a white sheet inset by kDesk pixels with a dark
 * shadow, the page painted by PageRenderer at the current dots per millimetre, and an optional
 * marked rectangle. Each setter either resizes the widget to sizeHint() or repaints it, so the
 * scroll area around it follows page and zoom changes.
 */
#include "platform/report/preview/PageView.h"

#include "platform/report/PageRenderer.h"

#include <QPainter>

namespace report {

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PageView"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(p);
}

double PageView::dotsPerMm() const
{
    // At 96 logical dpi and zoom 1 this gives about 3.78 pixels per millimetre, so a 210 mm wide
    // sheet is about 794 pixels.
    return m_zoom * logicalDpiX() / 25.4;
}

void PageView::setPage(const PreparedPage* page, QSizeF sheet)
{
    m_page = page;
    m_sheet = sheet;
    // Clears the mark so that a find outline from the previous page is not drawn on this one.
    m_mark = {};
    resize(sizeHint());
    update();
}

void PageView::setZoom(double zoom)
{
    // The zoom is kept between 10% and 800%.
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    resize(sizeHint());
    update();
}

void PageView::setMark(const QRectF& mm)
{
    m_mark = mm;
    update();
}

QSize PageView::sizeHint() const
{
    const double d = dotsPerMm();
    // The sheet size in pixels plus a kDesk border on each side.
    return {static_cast<int>(m_sheet.width() * d) + 2 * kDesk, static_cast<int>(m_sheet.height() * d) + 2 * kDesk};
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double d = dotsPerMm();
    const QRectF sheet(kDesk, kDesk, m_sheet.width() * d, m_sheet.height() * d);
    painter.fillRect(sheet.translated(3, 3), QColor(60, 60, 60));
    painter.fillRect(sheet, Qt::white);
    // Without a page, only the blank sheet is drawn.
    if (!m_page) return;
    painter.translate(sheet.topLeft());
    PageRenderer::paint(painter, *m_page, d);
    if (!m_mark.isNull()) {
        painter.setPen(QPen(QColor(230, 120, 0), 2));
        painter.setBrush(QColor(255, 200, 0, 60));
        // The mark is in millimetres from the sheet's corner and is scaled by the same factor the
        // page was painted with.
        painter.drawRect(QRectF(m_mark.left() * d, m_mark.top() * d, m_mark.width() * d, m_mark.height() * d));
    }
}

}  // namespace report
