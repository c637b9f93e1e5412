#include "platform/widgets/DBGridFooter.h"

#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/DBGridView.h"

#include <QHeaderView>
#include <QPainter>

namespace widgets {

DBGridFooter::DBGridFooter(DBGridModel& model, DBGridView& view, QWidget* parent)
    : QWidget(parent), m_model(model), m_view(view)
{
    setObjectName(QStringLiteral("Footer"));
    connect(m_view.horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(m_view.horizontalHeader(), &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(m_view.horizontalHeader(), &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
    connect(&m_view, &QAbstractItemView::iconSizeChanged, this, qOverload<>(&QWidget::update));
}

QString DBGridFooter::sumText(int column) const
{
    if (!m_texts) {
        QStringList texts;
        for (int c = 0; c < m_model.columnCountAll(); ++c) {
            texts << (m_model.column(c).footerSum ? m_model.formatted(c, m_model.columnSum(c)) : QString());
        }
        m_texts = texts;
    }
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

void DBGridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    p.setPen(palette().color(QPalette::ButtonText));
    const QHeaderView* header = m_view.horizontalHeader();
    const int offset = m_view.verticalHeader()->isVisible() ? m_view.verticalHeader()->width() : 0;
    for (int c = 0; c < m_model.columnCountAll(); ++c) {
        const QString text = sumText(c);
        if (text.isEmpty() || m_view.isColumnHidden(c)) continue;
        const QRect cell(offset + m_view.frameWidth() + header->sectionViewportPosition(c), 0,
                         header->sectionSize(c), height());
        // A sum wider than its column runs on to the left rather than being cut.
        p.drawText(cell.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, text);
    }
}

}  // namespace widgets
