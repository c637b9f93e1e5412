/*
 * Creates, fills and reads the in-cell editors of a DBGrid according to the column's ColumnEditor
 * kind, and intercepts keys and focus loss on them. Dynamic properties on the editor widgets carry
 * state between calls: kAmountColumn marks a Calc editor and holds its header text, and
 * kLookupShown records the lookup entry at opening. editorValue is the one reader: setModelData
 * and the grid's pending cell both go through it, so an amount that does not parse or a lookup
 * left untouched is never written. eventFilter stops such an amount from being handed over and
 * reports it through refused.
 */
#include "platform/widgets/DBGridDelegate.h"

#include "platform/clock/Clock.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/widgets/AmountText.h"
#include "platform/widgets/CharacterLimit.h"
#include "platform/widgets/DBGridModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace widgets {

namespace {
// Only line edits carrying this property are treated as amount editors by refusalOf and
// eventFilter; Text editors are line edits without it.
const char* const kAmountColumn = "amountColumn";
// The lookup list's entry shown when the editor opened: -1 when the row's
// key names no entry (an unknown code, the placeholder "----").
const char* const kLookupShown = "lookupShown";

// Whether the user chose an entry of a lookup editor: passing through the
// cell (Tab, Enter, a click elsewhere) hands nothing over, so a key that no
// entry names is kept.
bool lookupChosen(const QComboBox* editor)
{
    // Opened on entry 2 and left there: not chosen. Moved to 3: chosen. Opened on -1 and left
    // there: currentIndex is below 0, so not chosen.
    return editor->currentIndex() >= 0 && editor->currentIndex() != editor->property(kLookupShown).toInt();
}
}

DBGridDelegate::DBGridDelegate(DBGridModel& model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

QWidget* DBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const DBGridColumn& col = m_model.column(index.column());
    // May be null; each use below checks it.
    const db::Field* field = m_model.field(index.column());
    // Text of a set size: its editor takes no more than the column holds.
    const bool textField = field && field->size() > 0
                           && (field->type() == db::FieldType::String || field->type() == db::FieldType::FixedChar);
    QWidget* editor = nullptr;
    switch (col.editor) {
    case ColumnEditor::Date: {
        auto* e = new QDateEdit(parent);
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        editor = e;
        break;
    }
    case ColumnEditor::ComboBox: {
        auto* e = new QComboBox(parent);
        e->setEditable(true);
        if (textField) CharacterLimit::apply(e->lineEdit(), field->size());
        e->addItems(col.items);
        // Typed text is kept as the value but never added to the list.
        e->setInsertPolicy(QComboBox::NoInsert);
        editor = e;
        break;
    }
    case ColumnEditor::Lookup: {
        auto* e = new QComboBox(parent);
        if (field && field->lookupSource()) {
            const db::Table& source = *field->lookupSource();
            if (const db::Field* result = source.findField(field->lookupResultField())) {
                // One entry per record of the lookup source, in record order, as the result field
                // formats it. The combo is not editable, so only these texts can be chosen.
                for (int r = 0; r < source.recordCount(); ++r) e->addItem(result->format(source.valueAt(r, *result)));
            }
        }
        editor = e;
        break;
    }
    case ColumnEditor::Memo:
        editor = new QPlainTextEdit(parent);
        break;
    case ColumnEditor::Calc: {
        auto* e = new QLineEdit(parent);
        e->setAlignment(Qt::AlignRight);
        // Named in the message when what is typed is no amount.
        e->setProperty(kAmountColumn, m_model.headerData(index.column(), Qt::Horizontal, Qt::DisplayRole));
        editor = e;
        break;
    }
    case ColumnEditor::Text: {
        auto* e = new QLineEdit(parent);
        if (textField) CharacterLimit::apply(e, field->size());
        editor = e;
        break;
    }
    case ColumnEditor::Image:
        // No editor opens for a picture; returning here also keeps the lines below from using a
        // null editor.
        return nullptr;
    }
    // So the cell's painted text does not show through the editor.
    editor->setAutoFillBackground(true);
    ime::setImeMode(editor, col.imeMode);
    Q_UNUSED(option);
    return editor;
}

void DBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    switch (m_model.column(index.column()).editor) {
    case ColumnEditor::Date:
        // An empty date opens on Clock's today.
        static_cast<QDateEdit*>(editor)->setDate(value.isValid() ? value.toDate() : platform::Clock::today());
        break;
    case ColumnEditor::ComboBox:
        static_cast<QComboBox*>(editor)->setCurrentText(value.toString());
        break;
    case ColumnEditor::Lookup: {
        auto* combo = static_cast<QComboBox*>(editor);
        const QString shown = index.data(Qt::DisplayRole).toString();
        // Matched against the texts built in createEditor; an empty or unknown display gives -1,
        // which means no current entry.
        const int entry = shown.isEmpty() ? -1 : combo->findText(shown, Qt::MatchExactly);
        combo->setCurrentIndex(entry);
        combo->setProperty(kLookupShown, entry);
        break;
    }
    case ColumnEditor::Memo:
        static_cast<QPlainTextEdit*>(editor)->setPlainText(value.toString());
        break;
    case ColumnEditor::Calc:
        // The whole value while editing: no separators, up to 15 significant digits.
        static_cast<QLineEdit*>(editor)->setText(value.isValid() ? QString::number(value.toDouble(), 'g', 15) : QString());
        break;
    case ColumnEditor::Text:
        static_cast<QLineEdit*>(editor)->setText(value.toString());
        break;
    case ColumnEditor::Image:
        break;
    }
}

void DBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QVariant value;
    // Refused text never reaches the field; the event filter has said why.
    if (m_model.column(index.column()).editor == ColumnEditor::Image || !editorValue(editor, index.column(), value))
        return;
    model->setData(index, value, Qt::EditRole);
}

bool DBGridDelegate::editorValue(QWidget* editor, int column, QVariant& value) const
{
    // Cleared first, so a refusal or an empty amount leaves value invalid. An empty Calc returns
    // true with no value, which setModelData hands to the model as an invalid QVariant.
    value = QVariant();
    switch (m_model.column(column).editor) {
    case ColumnEditor::Date:
        value = static_cast<QDateEdit*>(editor)->date();
        break;
    case ColumnEditor::ComboBox:
        value = static_cast<QComboBox*>(editor)->currentText();
        break;
    case ColumnEditor::Lookup: {
        const auto* combo = static_cast<QComboBox*>(editor);
        // Returning false makes setModelData write nothing and makes pendingCell report column -1.
        if (!lookupChosen(combo)) return false;
        value = combo->currentText();
        break;
    }
    case ColumnEditor::Memo:
        value = static_cast<QPlainTextEdit*>(editor)->toPlainText();
        break;
    case ColumnEditor::Calc: {
        std::optional<double> amount;
        if (!AmountText::parse(static_cast<QLineEdit*>(editor)->text(), amount)) return false;
        if (amount) value = *amount;
        break;
    }
    case ColumnEditor::Text:
        value = static_cast<QLineEdit*>(editor)->text();
        break;
    case ColumnEditor::Image:
        break;
    }
    return true;
}

QString DBGridDelegate::refusalOf(QWidget* editor) const
{
    auto* amountEdit = qobject_cast<QLineEdit*>(editor);
    // Empty means no refusal: this covers any editor without kAmountColumn, and text that parses,
    // empty text included.
    if (!amountEdit || !amountEdit->property(kAmountColumn).isValid()) return {};
    std::optional<double> amount;
    if (AmountText::parse(amountEdit->text(), amount)) return {};
    return AmountText::refusal(amountEdit->property(kAmountColumn).toString(), amountEdit->text());
}

bool DBGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    // Checked before the Enter handling below, so Enter never commits a bad amount.
    if (auto* amountEdit = qobject_cast<QLineEdit*>(object); amountEdit && amountEdit->property(kAmountColumn).isValid()) {
        // Whatever would hand the amount over: Enter, Tab, or the focus leaving.
        bool handing = event->type() == QEvent::FocusOut;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            handing = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
        }
        // Parsed only when the amount would be handed over; other events go on unchecked.
        const QString refusal = handing ? refusalOf(amountEdit) : QString();
        if (!refusal.isEmpty()) {
            // The window going inactive (the message itself, another window)
            // only keeps the editor as it is.
            const auto reason = event->type() == QEvent::FocusOut ? static_cast<QFocusEvent*>(event)->reason()
                                                                  : Qt::OtherFocusReason;
            // Either way the event is swallowed, so QStyledItemDelegate's filter never commits and
            // closes the editor on this Enter, Tab or focus loss.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) emit refused(amountEdit, refusal);
            return true;
        }
    }
    if (editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // In a memo, Ctrl+Enter or Shift+Enter starts a new line.
        const bool newLine = qobject_cast<QPlainTextEdit*>(editor)
                             && (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
        // Commits, then closes with the hint to edit the next item; the event is consumed so the
        // editor itself sees no Enter.
        if (enter && !newLine) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
        if (enter && newLine) {
            // Inserted by hand because the event is consumed.
            static_cast<QPlainTextEdit*>(editor)->insertPlainText(QStringLiteral("\n"));
            return true;
        }
    }
    // Everything not consumed above, Escape and Tab among them, goes to the base filter.
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace widgets
