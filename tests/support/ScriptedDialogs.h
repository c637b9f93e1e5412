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
    // Each message box then comes up as a window of its own that takes the
    // focus from the control that had it and gives it back when answered,
    // as a real box does.
    void setBoxesTakeFocus(bool on) { m_takeFocus = on; }
    // The next file dialogs return these names (empty: cancelled).
    void answerFile(const QString& path) { m_files << path; }
    // The next font dialogs return these fonts (none: cancelled), in the
    // colour given or, without one, in the colour they were opened with.
    void answerFont(const std::optional<QFont>& font, const QColor& colour = QColor()) { m_fonts << Font{font, colour}; }
    // What the font dialogs were opened with.
    const QList<widgets::FontChoice>& fontRequests() const { return m_fontRequests; }
    // The next printer dialogs choose a PDF file of this name as the printer,
    // with these pages (0: all); an empty name cancels.
    void answerPrinter(const QString& pdf, int fromPage = 0, int toPage = 0) { m_printers << Printer{pdf, fromPage, toPage}; }
    const QList<widgets::FileRequest>& fileRequests() const { return m_fileRequests; }
    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;

    QMessageBox::StandardButton message(QWidget* parent, const widgets::MessageRequest& request) override;
    QString openFileName(QWidget* parent, const widgets::FileRequest& request) override;
    QString saveFileName(QWidget* parent, const widgets::FileRequest& request) override;
    std::optional<widgets::FontChoice> chooseFont(QWidget* parent, const widgets::FontChoice& initial) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;

private:
    void takeFocusAWhile(QWidget* parent);

    bool m_takeFocus = false;
    QList<QMessageBox::StandardButton> m_answers;
    QList<Shown> m_shown;
    QStringList m_files;
    struct Font {
        std::optional<QFont> font;
        QColor colour;
    };
    QList<Font> m_fonts;
    QList<widgets::FontChoice> m_fontRequests;
    QList<widgets::FileRequest> m_fileRequests;
    struct Printer {
        QString pdf;
        int fromPage = 0;
        int toPage = 0;
    };
    QList<Printer> m_printers;
};

}  // namespace testsupport
