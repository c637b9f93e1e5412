#pragma once

class QWidget;

namespace ime {

// What the input method does when a control (or a grid cell) is entered.
enum class ImeMode {
    DontCare,  // the control's own default
    Hiragana,  // Japanese input on, in hiragana
    Closed,    // input method off: direct ASCII input
};

// Applies `mode` to `widget`. On Linux this is Qt's input-method flag and
// hints; the input method itself chooses hiragana when it is switched on.
void setImeMode(QWidget* widget, ImeMode mode);
ImeMode imeMode(const QWidget* widget);

}  // namespace ime
