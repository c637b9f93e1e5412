#pragma once

#include <QDateEdit>

namespace widgets {

class MarkedCalendar;

// A date field with a drop-down calendar, in the Japanese long date format.
// userChanged() fires only for changes the user makes (a day picked in the
// calendar, a part stepped or typed), never for dates set by the program.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    // Shows `date` without firing userChanged(); an invalid date changes nothing.
    void setDateQuietly(const QDate& date);

    // The drop-down calendar, which marks days as the program asks.
    MarkedCalendar* markedCalendar() const { return m_calendar; }

signals:
    void userChanged(const QDate& date);

private:
    bool m_quiet = false;
    MarkedCalendar* m_calendar = nullptr;
};

}  // namespace widgets
