/*
 * Shows a Japanese month calendar with holidays in red and coloured dots for marks. A provider
 * returns, for the shown year and month, a map from day to bit flags, and the styles give each
 * flag a colour and a name. pageChanged() reloads holidays and marks on each page change, and
 * showEvent() reloads the marks. paintCell() draws the dots and records each cell's rectangle;
 * dateAt() and the viewport's event filter use those rectangles to show a tooltip for the day
 * under the mouse.
 */
#include "platform/widgets/MarkedCalendar.h"

#include "platform/calendar/JapaneseCalendar.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QToolButton>
#include <QEvent>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QTextCharFormat>
#include <QToolTip>

namespace widgets {

const QColor MarkedCalendar::kSaturday(0, 0, 205);
const QColor MarkedCalendar::kHoliday(205, 0, 0);

MarkedCalendar::MarkedCalendar(QWidget* parent) : QCalendarWidget(parent)
{
    setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    // Sunday comes first and there are no week numbers; Saturday is blue and Sunday takes the
    // holiday red.
    setFirstDayOfWeek(Qt::Sunday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    QTextCharFormat saturday;
    saturday.setForeground(kSaturday);
    setWeekdayTextFormat(Qt::Saturday, saturday);
    QTextCharFormat sunday;
    sunday.setForeground(kHoliday);
    setWeekdayTextFormat(Qt::Sunday, sunday);
    // Tooltips are handled on the grid's viewport, whose coordinates match those of the recorded
    // cells.
    if (auto* view = findChild<QAbstractItemView*>()) {
        m_viewport = view->viewport();
        m_viewport->installEventFilter(this);
    }
    // The header reads "2024年12月" as Japanese calendars do: Qt's navigation
    // bar puts the month first and the year without its 年.
    if (auto* bar = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        auto* layout = qobject_cast<QHBoxLayout*>(bar->layout());
        auto* month = bar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        auto* year = bar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
        auto* yearEdit = bar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
        // The bar is reordered only when all four parts are found; otherwise Qt's order stays and
        // m_yearButton stays null.
        if (layout && month && year && yearEdit) {
            layout->removeWidget(year);
            layout->removeWidget(yearEdit);
            // Both widgets are inserted at the month's index, the year button last, which gives
            // the order year button, year edit, month.
            const int at = layout->indexOf(month);
            layout->insertWidget(at, yearEdit);
            layout->insertWidget(at, year);
            m_yearButton = year;
        }
    }
    connect(this, &QCalendarWidget::currentPageChanged, this, &MarkedCalendar::pageChanged);
    // Runs once for the first page, for which currentPageChanged is not emitted.
    pageChanged(yearShown(), monthShown());
}

void MarkedCalendar::setMarkStyles(std::vector<MarkStyle> styles)
{
    m_styles = std::move(styles);
    update();
}

void MarkedCalendar::setMarksProvider(MarksProvider provider)
{
    m_provider = std::move(provider);
    if (isVisible()) refreshMarks();
}

void MarkedCalendar::refreshMarks()
{
    m_marks = m_provider ? m_provider(yearShown(), monthShown()) : std::map<int, int>{};
    if (m_viewport) m_viewport->update();
}

int MarkedCalendar::marksOf(const QDate& date) const
{
    // Marks are keyed by day only, so the neighbouring months' days in the grid get none: on the
    // March page, 28 February reads 0 even if day 28 is marked.
    if (date.year() != yearShown() || date.month() != monthShown()) return 0;
    const auto it = m_marks.find(date.day());
    return it == m_marks.end() ? 0 : it->second;
}

QString MarkedCalendar::toolTipFor(const QDate& date) const
{
    QStringList parts;
    if (const auto it = m_holidays.find(date); it != m_holidays.end()) parts << it->second;
    const int marks = marksOf(date);
    QStringList names;
    for (const MarkStyle& style : m_styles) {
        if (marks & style.flag) names << style.name;
    }
    if (!names.isEmpty()) parts << names.join(QStringLiteral("・"));
    // Example: a holiday with two marks gives its name, a line break, then "A・B"; no holiday and
    // no marks gives an empty text.
    return parts.join(QLatin1Char('\n'));
}

QRect MarkedCalendar::cellRect(const QDate& date) const
{
    const auto it = m_cells.find(date);
    if (it == m_cells.end() || !m_viewport) return {};
    // Converted from viewport to calendar coordinates; empty for a date not painted since the page
    // changed.
    return QRect(m_viewport->mapTo(this, it->second.topLeft()), it->second.size());
}

void MarkedCalendar::pageChanged(int year, int month)
{
    if (m_yearButton) m_yearButton->setText(QStringLiteral("%1年").arg(year));
    // Holidays of the days shown around the month too, in the year they fall in.
    m_holidays.clear();
    // A null date clears the text formats of all dates before this page's holidays are set.
    setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat red;
    red.setForeground(kHoliday);
    const QDate first(year, month, 1);
    // January also needs the previous year and December the next; for any other month all three
    // entries are the same year, and the check below loads it once.
    const int years[] = {month == 1 ? year - 1 : year, year, month == 12 ? year + 1 : year};
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && years[i] == years[i - 1]) continue;
        for (const auto& h : platform::JapaneseCalendar::holidays(years[i])) {
            // Keeps holidays from 14 days before the 1st to 14 days after the next month's 1st, a
            // span around the month for the neighbouring days in the grid.
            if (h.date < first.addDays(-14) || h.date > first.addMonths(1).addDays(14)) continue;
            m_holidays[h.date] = h.name;
            setDateTextFormat(h.date, red);
        }
    }
    // Cell rectangles from the old page no longer apply; paintCell() records them anew.
    m_cells.clear();
    refreshMarks();
}

void MarkedCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    QCalendarWidget::paintCell(painter, rect, date);
    m_cells[date] = rect;
    const int marks = marksOf(date);
    if (!marks) return;
    std::vector<QColor> dots;
    for (const MarkStyle& style : m_styles) {
        if (marks & style.flag) dots.push_back(style.colour);
    }
    // Dot size is a seventh of the cell's shorter side, at least 4. A 70 by 56 cell gives 8 with a
    // gap of 4, so three dots span 32 pixels, centred just above the bottom edge.
    const int size = std::max(4, std::min(rect.width(), rect.height()) / 7);
    const int gap = size / 2;
    const int width = static_cast<int>(dots.size()) * size + static_cast<int>(dots.size() - 1) * gap;
    int x = rect.center().x() - width / 2;
    const int y = rect.bottom() - size - 1;
    // Saved and restored so the pen and brush do not carry over into other cells.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const QColor& c : dots) {
        painter->setBrush(c);
        painter->drawEllipse(QRect(x, y, size, size));
        x += size + gap;
    }
    painter->restore();
}

QDate MarkedCalendar::dateAt(const QPoint& viewportPos) const
{
    // Searches the recorded cells one by one; a point in no cell gives an invalid date, which has
    // no holiday and no marks, so its tooltip is empty.
    for (const auto& [date, rect] : m_cells) {
        if (rect.contains(viewportPos)) return date;
    }
    return {};
}

bool MarkedCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipFor(dateAt(help->pos()));
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), tip, m_viewport);
        // Consumed so that no other tooltip appears.
        return true;
    }
    return QCalendarWidget::eventFilter(watched, event);
}

void MarkedCalendar::showEvent(QShowEvent* event)
{
    QCalendarWidget::showEvent(event);
    // What the book holds may have changed while the calendar was hidden.
    refreshMarks();
}

}  // namespace widgets
