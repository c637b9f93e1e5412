#include "platform/widgets/DatePicker.h"

#include "platform/widgets/MarkedCalendar.h"

#include <QLocale>

namespace widgets {

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    setLocale(japanese);
    setDisplayFormat(japanese.dateFormat(QLocale::LongFormat));
    setCalendarPopup(true);
    m_calendar = new MarkedCalendar(this);
    m_calendar->setObjectName(QStringLiteral("PickerCalendar"));
    setCalendarWidget(m_calendar);
    setMinimumDate(QDate(1900, 1, 1));
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (!m_quiet) emit userChanged(date);
    });
}

void DatePicker::setDateQuietly(const QDate& date)
{
    if (!date.isValid()) return;
    m_quiet = true;
    setDate(date);
    m_quiet = false;
}

}  // namespace widgets
