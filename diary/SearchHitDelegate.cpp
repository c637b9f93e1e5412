/*
 * Paints a search hit by hand. The style draws the item's background and selection first, then two
 * lines are drawn over it inside a padded area. The first line has the day in bold, then the field
 * name. The second line splits the snippet at the match and fills the match's box with kMatch.
 * sizeHint reserves the two lines this draws.
 */
#include "diary/SearchHitDelegate.h"

#include "diary/SearchListModel.h"

#include <QApplication>
#include <QPainter>

namespace diary {

namespace {

constexpr int kPad = 4;

}  // namespace

const QColor SearchHitDelegate::kMatch(255, 230, 120);

void SearchHitDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto hit = index.data(SearchListModel::HitRole).value<BookSearch::Hit>();
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The text is emptied so the style paints only the background, focus and selection, and not
    // the model's one-line DisplayRole text.
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // With kPad 4 this leaves 4 pixels at the sides and 2 above and below; that makes the 4 in all
    // that sizeHint adds to the height.
    const QRect area = option.rect.adjusted(kPad, kPad / 2, -kPad, -kPad / 2);
    const QFontMetrics fm(option.font);
    painter->save();
    painter->setClipRect(option.rect);
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(text);
    const QString day = SearchListModel::dayText(hit.day);
    painter->drawText(QRect(area.left(), area.top(), area.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, day);
    painter->setFont(option.font);
    painter->setPen(selected ? text : option.palette.color(QPalette::PlaceholderText));
    // The field name starts after the bold day's width plus one full-width space, measured in the
    // normal font.
    const int dayWidth = QFontMetrics(bold).horizontalAdvance(day) + fm.horizontalAdvance(QStringLiteral("　"));
    painter->drawText(QRect(area.left() + dayWidth, area.top(), area.width() - dayWidth, fm.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, BookSearch::fieldName(hit.field));

    // The snippet in three pieces: before, the match on its mark, after.
    const QString before = hit.snippet.left(hit.matchStart);
    const QString match = hit.snippet.mid(hit.matchStart, hit.matchLength);
    const QString after = hit.snippet.mid(hit.matchStart + hit.matchLength);
    int x = area.left();
    const int y = area.top() + fm.height();
    const QRect line(x, y, area.width(), fm.height());
    painter->setPen(text);
    painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, before);
    x += fm.horizontalAdvance(before);
    const QRect matchRect(x, y, fm.horizontalAdvance(match), fm.height());
    painter->fillRect(matchRect, kMatch);
    // The match is drawn in black on the fixed light mark, whether the row is selected or not.
    painter->setPen(Qt::black);
    painter->drawText(matchRect, Qt::AlignLeft | Qt::AlignVCenter, match);
    x += matchRect.width();
    painter->setPen(text);
    painter->drawText(QRect(x, y, area.right() - x, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      fm.elidedText(after, Qt::ElideRight, std::max(0, area.right() - x)));
    painter->restore();
}

QSize SearchHitDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFontMetrics fm(option.font);
    return {fm.horizontalAdvance(QLatin1Char('M')) * 30, 2 * fm.height() + kPad};
}

}  // namespace diary
