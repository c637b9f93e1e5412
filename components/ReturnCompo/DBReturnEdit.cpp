#include "components/ReturnCompo/DBReturnEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace returncompo {

TDBReturnEdit::TDBReturnEdit(QWidget* parent) : widgets::DBEdit(parent) {}

void TDBReturnEdit::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && m_returnNext) {
        moveFocus(!shift);
    } else if (key == Qt::Key_Up && shift) {
        moveFocus(false);
    } else if (key == Qt::Key_Down && shift) {
        moveFocus(true);
    } else {
        widgets::DBEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TDBReturnEdit::focusInEvent(QFocusEvent* event)
{
    widgets::DBEdit::focusInEvent(event);
    if (!m_carretEnd) return;
    // Entry is Tab, Shift+Tab, a click or a shortcut; the window becoming
    // active again or a menu closing gives the focus back where it was.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    // As if the user pressed End: through every key handler of the edit.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &end);
}

void TDBReturnEdit::moveFocus(bool next)
{
    QWidget* form = window();
    QWidget* w = this;
    while (true) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this) return;
        if (w->window() == form && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled()
            && w->isVisibleTo(form) && !w->focusProxy()) {
            break;
        }
    }
    w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

}  // namespace returncompo
