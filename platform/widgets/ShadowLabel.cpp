/*
 * Paints the label's text itself on a transparent background. When the shadow size is positive,
 * the text is drawn first in the shadow colour, offset that many pixels right and down. The text
 * is then drawn over it in the foreground colour, on one line with the label's alignment.
 */
#include "platform/widgets/ShadowLabel.h"

#include <QPainter>

namespace widgets {

ShadowLabel::ShadowLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // Together these leave only the painted text over whatever lies behind the label.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void ShadowLabel::setShadowColor(const QColor& color)
{
    m_shadowColor = color;
    update();
}

void ShadowLabel::setShadowSize(int pixels)
{
    m_shadowSize = pixels;
    update();
}

void ShadowLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    const QRect area = contentsRect();
    // TextSingleLine prints the text as one line, treating line breaks as spaces.
    const int flags = static_cast<int>(alignment()) | Qt::TextSingleLine;
    if (m_shadowSize > 0) {
        painter.setPen(m_shadowColor);
        // The shadow is drawn first so that the text covers it.
        painter.drawText(area.translated(m_shadowSize, m_shadowSize), flags, text());
    }
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, flags, text());
}

}  // namespace widgets
