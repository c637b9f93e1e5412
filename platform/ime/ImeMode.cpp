/*
 * Stores the chosen input-method mode on a widget as a dynamic property and turns it into Qt's
 * input-method flag and hints. imeMode reads that property back, so a widget never set reports
 * DontCare, the enumerator whose value is 0.
 */
#include "platform/ime/ImeMode.h"

#include <QVariant>
#include <QWidget>

namespace ime {

namespace {
const char* const kProperty = "dabrenaImeMode";
}

void setImeMode(QWidget* widget, ImeMode mode)
{
    widget->setProperty(kProperty, static_cast<int>(mode));
    switch (mode) {
    case ImeMode::DontCare:
        break;
    case ImeMode::Hiragana:
        widget->setAttribute(Qt::WA_InputMethodEnabled, true);
        // Only the two Latin hints are cleared, so any other hints the widget carries stay as they
        // were.
        widget->setInputMethodHints(widget->inputMethodHints() & ~Qt::ImhLatinOnly & ~Qt::ImhPreferLatin);
        break;
    case ImeMode::Closed:
        widget->setAttribute(Qt::WA_InputMethodEnabled, false);
        widget->setInputMethodHints(widget->inputMethodHints() | Qt::ImhPreferLatin);
        break;
    }
}

ImeMode imeMode(const QWidget* widget)
{
    return static_cast<ImeMode>(widget->property(kProperty).toInt());
}

}  // namespace ime
