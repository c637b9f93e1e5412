#pragma once

#include <QDateEdit>

namespace widgets {

// A date field with a drop-down calendar, in the Japanese long date format.
// userChanged() fires only for changes the user makes (a day picked in the
// calendar, a part stepped or typed), never for dates set by the program.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    // Shows `date` without firing userChanged(); an invalid date changes nothing.
    void setDateQuietly(const QDate& date);

signals:
    void userChanged(const QDate& date);

private:
    bool m_quiet = false;
};

}  // namespace widgets
