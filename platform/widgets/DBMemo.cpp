/*
 * Binds a plain text editor to one field through a FieldDataLink. showField writes the field's
 * text with m_showing set, so onTextChanged does not count it as typing. Typing goes to the link's
 * inputChanged; the field gets the text through onUpdateData when updateRecord runs on focus-out.
 */
#include "platform/widgets/DBMemo.h"

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace widgets {

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_link.onDataChange = [this] { showField(); };
    m_link.onUpdateData = [this] { m_link.field()->setAsString(toPlainText()); };
    // Read-only whenever no field is bound.
    m_link.onStateChange = [this] { setReadOnly(!m_link.field()); };
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::onTextChanged);
    setReadOnly(true);
}

void DBMemo::setDataSource(db::DataSource* source)
{
    m_link.setDataSource(source);
}

void DBMemo::setDataField(const QString& name)
{
    m_link.setFieldName(name);
    setReadOnly(!m_link.field());
}

void DBMemo::showField()
{
    const QString shown = m_link.field() ? m_link.field()->asString() : QString();
    // Identical text is left alone, so the caret and scroll position stay put.
    if (shown == toPlainText()) return;
    m_showing = true;
    setPlainText(shown);
    m_showing = false;
}

void DBMemo::onTextChanged()
{
    if (m_showing) return;
    const QString typed = toPlainText();
    const int caret = textCursor().position();
    const int scroll = verticalScrollBar()->value();
    // If the shown text no longer matches what was typed, the lambda puts back the text, the caret
    // (clamped to the text's length) and the scroll position.
    m_link.inputChanged([&] {
        if (toPlainText() == typed) return;
        m_showing = true;
        setPlainText(typed);
        m_showing = false;
        QTextCursor c = textCursor();
        c.setPosition(std::min(caret, static_cast<int>(typed.size())));
        setTextCursor(c);
        verticalScrollBar()->setValue(scroll);
    });
}

void DBMemo::keyPressEvent(QKeyEvent* event)
{
    // Esc with nothing modified goes on to the base editor.
    if (event->key() == Qt::Key_Escape && m_link.isModified()) {
        m_link.reset();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    m_link.updateRecord();
    QPlainTextEdit::focusOutEvent(event);
}

}  // namespace widgets
