/*
 * Ties a line edit to a field through FieldDataLink callbacks. The link calls back to show the
 * field, to write the text into it, and when its state changes. The edit stays read-only while no
 * field is bound.
 */
#include "platform/widgets/DBEdit.h"

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/widgets/CharacterLimit.h"

#include <QKeyEvent>

namespace widgets {

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    m_link.onDataChange = [this] { showField(); };
    m_link.onUpdateData = [this] { m_link.field()->setAsString(text()); };
    m_link.onStateChange = [this] { setReadOnly(!m_link.field()); };
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
    setReadOnly(true);
}

void DBEdit::setDataSource(db::DataSource* source)
{
    m_link.setDataSource(source);
}

void DBEdit::setDataField(const QString& name)
{
    m_link.setFieldName(name);
    setReadOnly(!m_link.field());
}

void DBEdit::showField()
{
    const db::Field* f = m_link.field();
    // Only String and FixedChar fields are held to their size; other types get no limit.
    const bool sized = f && (f->type() == db::FieldType::String || f->type() == db::FieldType::FixedChar);
    CharacterLimit::apply(this, sized ? f->size() : 0);
    const QString shown = f ? f->asString() : QString();
    // Comparing first keeps the caret and selection when the text already matches the field.
    if (shown != text()) setText(shown);
}

void DBEdit::onTextEdited(const QString& typed)
{
    const int caret = cursorPosition();
    // The link is handed a way to put back the typed text and the caret.
    m_link.inputChanged([&] {
        setText(typed);
        setCursorPosition(caret);
    });
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_link.isModified()) {
        m_link.reset();
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    m_link.updateRecord();
    QLineEdit::focusOutEvent(event);
}

}  // namespace widgets
