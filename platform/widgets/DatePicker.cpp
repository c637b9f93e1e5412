#include "platform/widgets/DatePicker.h"

#include <QLocale>

namespace widgets {

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    setLocale(japanese);
    setDisplayFormat(japanese.dateFormat(QLocale::LongFormat));
    setCalendarPopup(true);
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
