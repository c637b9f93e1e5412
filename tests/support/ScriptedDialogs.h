#pragma once

#include "platform/widgets/Dialogs.h"

#include <QList>
#include <QString>

namespace testsupport {

// Stands in for the program's dialogs while it lives: records every message
// box and answers with the scripted buttons in turn (then with the box's
// default, or its first button).
class ScriptedDialogs : public widgets::DialogService {
public:
    struct Shown {
        widgets::MessageKind kind;
        QString caption;
        QString text;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void answer(QMessageBox::StandardButton button) { m_answers << button; }
    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;

    QMessageBox::StandardButton message(QWidget* parent, const widgets::MessageRequest& request) override;

private:
    QList<QMessageBox::StandardButton> m_answers;
    QList<Shown> m_shown;
};

}  // namespace testsupport
