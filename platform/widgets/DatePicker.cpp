#include "platform/widgets/DatePicker.h"

#include "platform/widgets/MarkedCalendar.h"

#include <QKeyEvent>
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
    m_typingPause.setSingleShot(true);
    m_typingPause.setInterval(kTypingPauseMs);
    connect(&m_typingPause, &QTimer::timeout, this, &DatePicker::handOverTyped);
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (m_quiet) return;
        if (m_typing) {
            m_typedPending = true;
            return;
        }
        // A step or a day picked in the calendar: at once, and it replaces
        // whatever was being typed.
        m_typedPending = false;
        m_typingPause.stop();
        emit userChanged(date);
    });
}

void DatePicker::setDateQuietly(const QDate& date)
{
    if (!date.isValid()) return;
    m_typedPending = false;
    m_typingPause.stop();
    m_quiet = true;
    setDate(date);
    m_quiet = false;
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_typedPending) {
        handOverTyped();
        event->accept();
        return;
    }
    // Digits and their erasing make a date on the way; arrows and page keys step.
    const bool typing = (!event->text().isEmpty() && event->text().at(0).isPrint())
                        || key == Qt::Key_Backspace || key == Qt::Key_Delete;
    if (!typing) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const Section before = currentSection();
    if (before != m_typedSection) {
        m_typedSection = before;
        m_typedDigits = 0;
    }
    const bool digit = event->text().size() == 1 && event->text().at(0).isDigit();
    m_typedDigits = digit ? m_typedDigits + 1 : 0;
    m_typing = true;
    QDateEdit::keyPressEvent(event);
    m_typing = false;
    if (!m_typedPending) return;
    if (currentSection() != before || (digit && sectionFull(before))) {
        handOverTyped();
    } else {
        m_typingPause.start();
    }
}

bool DatePicker::sectionFull(Section section) const
{
    // Full when it has all its digits, or when no digit more could make a
    // date: "4" in the day, "2" in the month.
    const QDate d = date();
    switch (section) {
    case YearSection:
        return m_typedDigits >= 4;
    case MonthSection:
        return m_typedDigits >= 2 || d.month() * 10 > 12;
    case DaySection:
        return m_typedDigits >= 2 || d.day() * 10 > d.daysInMonth();
    default:
        return true;
    }
}

void DatePicker::focusOutEvent(QFocusEvent* event)
{
    // The drop-down calendar opening is no leaving.
    if (event->reason() != Qt::PopupFocusReason) handOverTyped();
    QDateEdit::focusOutEvent(event);
}

void DatePicker::wheelEvent(QWheelEvent* event)
{
    // A wheel turned over the field on the way to somewhere else changes nothing.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QDateEdit::wheelEvent(event);
}

void DatePicker::handOverTyped()
{
    m_typingPause.stop();
    m_typedSection = NoSection;
    if (!m_typedPending) return;
    m_typedPending = false;
    emit userChanged(date());
}

}  // namespace widgets
