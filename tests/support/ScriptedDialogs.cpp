/*
 * Provides a DialogService for tests. Constructing it installs it as the program's dialog service,
 * and destroying it clears the service. Each dialog call records what it was asked and answers
 * from the matching queue filled by the answer methods. Once a queue is empty, the call falls back
 * to the box's default or first button, or to a cancelled result.
 */
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

namespace testsupport {

ScriptedDialogs::ScriptedDialogs()
{
    widgets::Dialogs::setService(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    widgets::Dialogs::setService(nullptr);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList texts;
    for (const Shown& s : m_shown) texts << s.text;
    return texts;
}

void ScriptedDialogs::takeFocusAWhile(QWidget* parent)
{
    // The window active before the box is saved so that focus can be handed back to it once the
    // box closes at the end of the block.
    QWidget* const active = QApplication::activeWindow();
    {
        QDialog box(parent);
        box.setObjectName(QStringLiteral("ScriptedBox"));
        auto* ok = new QPushButton(QStringLiteral("OK"), &box);
        box.setModal(true);
        box.show();
        box.activateWindow();
        ok->setFocus(Qt::ActiveWindowFocusReason);
        // A box that never becomes active only causes a warning, not a failed test.
        if (!QTest::qWaitForWindowActive(&box)) qWarning("the scripted message box took no focus");
    }
    if (active) {
        active->activateWindow();
        if (!QTest::qWaitForWindowActive(active)) qWarning("the focus did not come back from the scripted message box");
    }
}

QMessageBox::StandardButton ScriptedDialogs::message(QWidget* parent, const widgets::MessageRequest& request)
{
    m_shown << Shown{request.kind, request.caption, request.text};
    if (m_takeFocus) takeFocusAWhile(parent);
    if (!m_answers.isEmpty()) return m_answers.takeFirst();
    if (request.defaultButton != QMessageBox::NoButton) return request.defaultButton;
    // Takes the lowest set flag: Yes|No gives Yes (0x4000 before 0x10000), and Ok|Cancel gives Ok.
    for (int bit = 0; bit < 32; ++bit) {
        const auto button = static_cast<QMessageBox::StandardButton>(1u << bit);
        if (request.buttons.testFlag(button)) return button;
    }
    return QMessageBox::NoButton;
}

QString ScriptedDialogs::openFileName(QWidget*, const widgets::FileRequest& request)
{
    m_fileRequests << request;
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedDialogs::saveFileName(QWidget*, const widgets::FileRequest& request)
{
    m_fileRequests << request;
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

std::optional<widgets::FontChoice> ScriptedDialogs::chooseFont(QWidget*, const widgets::FontChoice& initial)
{
    m_fontRequests << initial;
    if (m_fonts.isEmpty()) return std::nullopt;
    const Font answer = m_fonts.takeFirst();
    // A scripted empty font counts as a cancel, and an invalid colour keeps the colour the dialog
    // was opened with.
    if (!answer.font) return std::nullopt;
    return widgets::FontChoice{*answer.font, answer.colour.isValid() ? answer.colour : initial.colour};
}

bool ScriptedDialogs::choosePrinter(QWidget*, QPrinter& printer)
{
    if (m_printers.isEmpty()) return false;
    const Printer chosen = m_printers.takeFirst();
    if (chosen.pdf.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(chosen.pdf);
    // A fromPage of 0 leaves the printer's range unchanged, so all pages print.
    if (chosen.fromPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(chosen.fromPage, chosen.toPage);
    }
    return true;
}

}  // namespace testsupport
