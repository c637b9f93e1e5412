#pragma once

#include <QStyledItemDelegate>

namespace diary {

// Draws a search hit on two lines: the day with the field it was found in,
// and the text around the match with the match marked.
class SearchHitDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static const QColor kMatch;
};

}  // namespace diary
