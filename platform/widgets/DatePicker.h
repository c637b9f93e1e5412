#pragma once

#include <QDateEdit>
#include <QTimer>

namespace widgets {

class MarkedCalendar;

// A date field with a drop-down calendar, in the Japanese long date format.
// userChanged() fires only for changes the user makes (a day picked in the
// calendar, a part stepped or typed), never for dates set by the program.
// A typed date is handed over once it is whole: when the part being typed is
// full, on Enter, when the focus leaves or after a pause; the digits on the
// way ("3" on the way to "30") never are. The wheel steps only a picker that
// has the focus.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    // Shows `date` without firing userChanged(); an invalid date changes nothing.
    void setDateQuietly(const QDate& date);

    // The drop-down calendar, which marks days as the program asks.
    MarkedCalendar* markedCalendar() const { return m_calendar; }

    // How long typing may rest before what is typed is handed over.
    static constexpr int kTypingPauseMs = 1000;

signals:
    void userChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void handOverTyped();
    bool sectionFull(Section section) const;

    bool m_quiet = false;
    bool m_typing = false;
    // A typed date not yet handed over.
    bool m_typedPending = false;
    // The part being typed into and how many digits it has had.
    Section m_typedSection = NoSection;
    int m_typedDigits = 0;
    QTimer m_typingPause;
    MarkedCalendar* m_calendar = nullptr;
};

}  // namespace widgets
