#pragma once

#include "platform/widgets/DBEdit.h"

namespace returncompo {

// A data-aware edit in which Enter moves the focus on (Shift+Enter back), as
// Tab does, and Shift+Up / Shift+Down move it back / on; optionally the caret
// goes to the end of the text whenever the edit is entered.
class TDBReturnEdit : public widgets::DBEdit {
    Q_OBJECT
public:
    explicit TDBReturnEdit(QWidget* parent = nullptr);

    bool ReturnNext() const { return m_returnNext; }
    void setReturnNext(bool on) { m_returnNext = on; }
    bool CarretEnd() const { return m_carretEnd; }
    void setCarretEnd(bool on) { m_carretEnd = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Selects the next (or previous) tab stop of the window, wrapping around.
    void moveFocus(bool next);

    bool m_returnNext = true;
    bool m_carretEnd = false;
};

}  // namespace returncompo
