/*
 * Draws a strip of column sums under the view's visible columns, and shows the whole text in a
 * tooltip when a sum had to be shrunk or cut. sumText builds the texts of all columns at once into
 * m_texts and keeps them until invalidate() drops them. placement() works out each sum's rectangle
 * and font afresh from the header's current geometry on every paint and tooltip, so header changes
 * only need a repaint. Owners must call invalidate() when rows or values change, or the old sums
 * stay on screen.
 */
#include "platform/widgets/DBGridFooter.h"

#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/DBGridView.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace widgets {

DBGridFooter::DBGridFooter(DBGridModel& model, DBGridView& view, QWidget* parent)
    : QWidget(parent), m_model(model), m_view(view)
{
    setObjectName(QStringLiteral("Footer"));
    // The sums keep their line however low the grid is made: the rows give way.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Widths, column order and header geometry decide where each sum sits; placement() reads them
    // while painting, so a repaint is enough.
    connect(m_view.horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(m_view.horizontalHeader(), &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(m_view.horizontalHeader(), &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
    connect(&m_view, &QAbstractItemView::iconSizeChanged, this, qOverload<>(&QWidget::update));
}

QString DBGridFooter::sumText(int column) const
{
    // Texts for every column are made in one pass; a column without footerSum gets an empty
    // string, which placement() and paintEvent() treat as nothing to draw.
    if (!m_texts) {
        QStringList texts;
        for (int c = 0; c < m_model.columnCountAll(); ++c) {
            texts << (m_model.column(c).footerSum ? m_model.formatted(c, m_model.columnSum(c)) : QString());
        }
        m_texts = texts;
    }
    // QStringList::value gives an empty string for a column outside the list.
    return m_texts->value(column);
}

void DBGridFooter::invalidate()
{
    m_texts.reset();
    update();
}

QSize DBGridFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 8};
}

DBGridFooter::Placement DBGridFooter::placement(int column) const
{
    Placement placed;
    const QString text = sumText(column);
    if (text.isEmpty() || m_view.isColumnHidden(column)) return placed;
    const QHeaderView* header = m_view.horizontalHeader();
    // Section positions are relative to the viewport, so the vertical header's width and the frame
    // are added to map them onto the footer; adjusted() leaves 2 pixels on the left and 4 on the
    // right.
    const int offset = m_view.verticalHeader()->isVisible() ? m_view.verticalHeader()->width() : 0;
    placed.rect = QRect(offset + m_view.frameWidth() + header->sectionViewportPosition(column), 0,
                        header->sectionSize(column), height())
                      .adjusted(2, 0, -4, 0);
    placed.font = font();
    placed.shown = text;
    const int room = placed.rect.width();
    if (QFontMetrics(placed.font).horizontalAdvance(text) <= room) return placed;
    placed.whole = false;
    // Down to two thirds of the size, then the text is cut.
    const qreal full = placed.font.pointSizeF() > 0 ? placed.font.pointSizeF() : placed.font.pixelSize();
    // Steps of 8 percent of the full size: for 10 points it tries about 9, 8.2 and 7.4 points
    // before giving up near 6.6.
    for (qreal size = full * 0.9; size >= full * 0.66; size -= full * 0.08) {
        if (placed.font.pointSizeF() > 0) placed.font.setPointSizeF(size);
        else placed.font.setPixelSize(static_cast<int>(size));
        if (QFontMetrics(placed.font).horizontalAdvance(text) <= room) return placed;
    }
    // The smallest size tried is kept, and ElideLeft cuts the start of the text so its last digits
    // stay visible.
    placed.shown = QFontMetrics(placed.font).elidedText(text, Qt::ElideLeft, room);
    return placed;
}

void DBGridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    p.setPen(palette().color(QPalette::ButtonText));
    for (int c = 0; c < m_model.columnCountAll(); ++c) {
        const Placement placed = placement(c);
        if (placed.shown.isEmpty()) continue;
        p.setFont(placed.font);
        p.drawText(placed.rect, Qt::AlignRight | Qt::AlignVCenter, placed.shown);
    }
}

bool DBGridFooter::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const QPoint pos = static_cast<QHelpEvent*>(event)->pos();
    for (int c = 0; c < m_model.columnCountAll(); ++c) {
        const Placement placed = placement(c);
        // Only shrunk or cut sums get a tooltip; passing the rectangle keeps it up while the
        // pointer stays inside that column.
        if (!placed.whole && placed.rect.contains(pos)) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), sumText(c), this, placed.rect);
            return true;
        }
    }
    // Outside any shortened sum the tooltip is hidden; the event is marked ignored but still
    // reported as handled.
    QToolTip::hideText();
    event->ignore();
    return true;
}

}  // namespace widgets
