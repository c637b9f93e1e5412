/*
 * Paints splitter handles as solid strips. QSplitter calls createHandle for each handle it adds,
 * and each handle takes the splitter's colour, fixed at construction, and fills its whole
 * rectangle with it on every paint.
 */
#include "platform/widgets/ColorSplitter.h"

#include <QPainter>
#include <QSplitterHandle>

namespace widgets {

namespace {

class ColorHandle : public QSplitterHandle {
public:
    ColorHandle(Qt::Orientation orientation, QSplitter* parent, const QColor& color)
        : QSplitterHandle(orientation, parent), m_color(color)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

}  // namespace

ColorSplitter::ColorSplitter(Qt::Orientation orientation, const QColor& color, QWidget* parent)
    : QSplitter(orientation, parent), m_color(color)
{
}

QSplitterHandle* ColorSplitter::createHandle()
{
    return new ColorHandle(orientation(), this, m_color);
}

}  // namespace widgets
