/*
 * A QTableView over DBGridModel that keeps its current cell and the table's current row in step. A
 * move made in the view moves the table (currentChanged), and a move of the table is mirrored into
 * the view by followTable. m_following marks moves the view makes itself, so currentChanged does
 * not push them back to the table. Keys add Enter to step to the next cell, Escape to cancel an
 * edit, Down and Insert to add rows when m_allowAppend is set, and Ctrl+Delete to remove a row
 * after a confirmation. A cell whose editor holds an unreadable amount keeps the cursor against
 * clicks and vertical keys.
 */
#include "platform/widgets/DBGridView.h"

#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBGridDelegate.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/Dialogs.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace widgets {

DBGridView::DBGridView(DBGridModel& model, QWidget* parent) : QTableView(parent), m_model(model)
{
    setModel(&model);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // Rows coming and going move Qt's current cell; that must never move the table.
    const auto hold = [this] { m_following = true; };
    const auto release = [this] {
        m_following = false;
        followTable();
    };
    // Qt's current cell is held while rows change; once the change ends, the view is put back on
    // the table's row.
    connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, this, hold);
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, hold);
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, hold);
    connect(&model, &QAbstractItemModel::rowsInserted, this, release);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, release);
    connect(&model, &QAbstractItemModel::modelReset, this, release);
}

void DBGridView::followTable()
{
    const db::Table* table = m_model.table();
    const int row = table ? m_model.viewRow(table->currentRow()) : -1;
    // Nothing to do when the table's row is not in view or is already current.
    if (row < 0 || row == currentIndex().row()) return;
    m_following = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : firstEditableColumn();
    setCurrentIndex(m_model.index(row, std::max(column, 0)));
    scrollTo(currentIndex());
    m_following = false;
}

void DBGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following || !current.isValid()) return;
    db::Table* table = m_model.table();
    const int row = m_model.tableRow(current.row());
    // The table already on this row ends here, which also stops the echo of a move made by
    // followTable.
    if (!table || row < 0 || row == table->currentRow()) return;
    try {
        table->gotoBookmark(table->bookmarkAt(row));
    } catch (const db::DbError& e) {
        Dialogs::applicationError(e.message(), this);
    }
    // After a failed move this brings the view back to the row the table still holds.
    followTable();
}

QWidget* DBGridView::refusingEditor(QString* message) const
{
    // The editor open on the current cell, if any; without one there is nothing to refuse.
    QWidget* editor = currentIndex().isValid() ? indexWidget(currentIndex()) : nullptr;
    const auto* delegate = qobject_cast<const DBGridDelegate*>(itemDelegate());
    if (!editor || !delegate) return nullptr;
    const QString refusal = delegate->refusalOf(editor);
    if (refusal.isEmpty()) return nullptr;
    if (message) *message = refusal;
    return editor;
}

void DBGridView::mousePressEvent(QMouseEvent* event)
{
    // A cell holding what cannot be read keeps the cursor: its editor has
    // said why as the click took the focus from it.
    if (refusingEditor() && indexAt(event->position().toPoint()) != currentIndex()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

int DBGridView::firstEditableColumn() const
{
    for (int c = 0; c < m_model.columnCount(); ++c) {
        // Hidden and read-only columns are skipped; column 0 when none qualifies.
        if (!isColumnHidden(c) && !m_model.column(c).readOnly) return c;
    }
    return 0;
}

void DBGridView::focusFirstCell()
{
    const db::Table* table = m_model.table();
    const int row = table ? m_model.viewRow(table->currentRow()) : -1;
    if (row < 0) return;
    // The table already holds this row, so m_following keeps currentChanged from moving it again.
    m_following = true;
    setCurrentIndex(m_model.index(row, firstEditableColumn()));
    scrollTo(currentIndex());
    m_following = false;
}

void DBGridView::addRow(bool append)
{
    db::Table* table = m_model.table();
    if (!table) return;
    try {
        if (append) table->append();
        else table->insert();
    } catch (const db::DbError& e) {
        Dialogs::applicationError(e.message(), this);
        return;
    }
    focusFirstCell();
    // Emitted only when adding the row succeeded.
    emit rowAppended();
}

void DBGridView::keyPressEvent(QKeyEvent* event)
{
    db::Table* table = m_model.table();
    const int key = event->key();
    // The keypad modifier is dropped so keypad Enter and arrows match the NoModifier checks below.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Tab belongs to the tabs around the grid, never to a step between cells.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && (mods & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    const bool moving = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    QString refusal;
    // Only vertical moves are blocked here; the delegate's refused() signal carries the message to
    // whoever shows it.
    if (QWidget* editor = moving ? refusingEditor(&refusal) : nullptr) {
        emit static_cast<DBGridDelegate*>(itemDelegate())->refused(editor, refusal);
        event->accept();
        return;
    }
    // These keys are handled here only while no cell is being edited and a table is open;
    // everything else goes to QTableView.
    if (state() != QAbstractItemView::EditingState && table) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
            // With no editor open, Enter steps to the next cell as Tab would.
            setCurrentIndex(moveCursor(QAbstractItemView::MoveNext, Qt::NoModifier));
            event->accept();
            return;
        }
        // With no editor open, Escape cancels the table's unsaved row; followTable then selects
        // whichever row the table lands on.
        if (key == Qt::Key_Escape && table->isEditing()) {
            try {
                table->cancel();
            } catch (const db::DbError& e) {
                Dialogs::applicationError(e.message(), this);
            }
            followTable();
            event->accept();
            return;
        }
        // Down on the last row appends, unless the table's current row is already a new one, so
        // holding Down does not stack empty rows.
        if (key == Qt::Key_Down && mods == Qt::NoModifier && m_allowAppend
            && currentIndex().row() == m_model.rowCount() - 1 && !table->isNewRow(table->currentRow())) {
            addRow(true);
            event->accept();
            return;
        }
        // On an empty grid, Down adds the first row.
        if (key == Qt::Key_Down && mods == Qt::NoModifier && m_model.rowCount() == 0 && m_allowAppend) {
            addRow(true);
            event->accept();
            return;
        }
        // Insert adds a row through insert() instead of append().
        if (key == Qt::Key_Insert && mods == Qt::NoModifier && m_allowAppend) {
            addRow(false);
            event->accept();
            return;
        }
        // Ctrl+Delete is offered only when a confirmation text is set and the table has rows;
        // otherwise the key falls through to QTableView.
        if (key == Qt::Key_Delete && mods == Qt::ControlModifier && !m_deleteConfirmation.isEmpty()
            && !table->isEmpty()) {
            if (Dialogs::confirm(m_deleteConfirmation, this)) {
                try {
                    table->remove();
                } catch (const db::DbError& e) {
                    Dialogs::applicationError(e.message(), this);
                }
            }
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

}  // namespace widgets
