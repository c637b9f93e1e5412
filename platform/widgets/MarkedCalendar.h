#pragma once

#include <QCalendarWidget>
#include <QColor>

#include <functional>
#include <map>
#include <vector>

class QToolButton;

namespace widgets {

// A month calendar in Japanese that marks days: each kind of mark a coloured
// dot under the day, Saturdays blue, Sundays and public holidays red with the
// holiday's name as the day's tooltip. What a day holds comes from a provider
// asked once per shown month.
class MarkedCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    struct MarkStyle {
        int flag = 0;
        QColor colour;
        QString name;
    };
    // The marks of the days of a month that have any, by day of the month.
    using MarksProvider = std::function<std::map<int, int>(int year, int month)>;

    explicit MarkedCalendar(QWidget* parent = nullptr);

    void setMarkStyles(std::vector<MarkStyle> styles);
    const std::vector<MarkStyle>& markStyles() const { return m_styles; }
    void setMarksProvider(MarksProvider provider);
    // Asks the provider again for the shown month.
    void refreshMarks();
    // The marks of a day as shown; 0 for a day outside the shown month.
    int marksOf(const QDate& date) const;
    // What the day's tooltip says: the holiday's name and the marks' names.
    QString toolTipFor(const QDate& date) const;
    // Where the day is drawn, in the coordinates of the calendar; empty when not shown.
    QRect cellRect(const QDate& date) const;

    static const QColor kSaturday;
    static const QColor kHoliday;

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void pageChanged(int year, int month);
    QDate dateAt(const QPoint& viewportPos) const;

    std::vector<MarkStyle> m_styles;
    MarksProvider m_provider;
    std::map<int, int> m_marks;
    std::map<QDate, QString> m_holidays;
    QWidget* m_viewport = nullptr;
    QToolButton* m_yearButton = nullptr;  // in the navigation bar
    // Where each day was drawn last, in the viewport's coordinates.
    mutable std::map<QDate, QRect> m_cells;
};

}  // namespace widgets
