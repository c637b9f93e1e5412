#pragma once

#include <QTableView>

namespace widgets {

class DBGridModel;

// The table view of a grid: its current row is the table's current row, in
// both directions. Enter goes to the next cell, Down on the last row appends
// a row, Insert inserts one, Esc cancels the pending row, Ctrl+Delete deletes
// after the grid's confirmation.
class DBGridView : public QTableView {
    Q_OBJECT
public:
    DBGridView(DBGridModel& model, QWidget* parent = nullptr);

    void setAllowAppend(bool on) { m_allowAppend = on; }
    bool allowAppend() const { return m_allowAppend; }
    // The question Ctrl+Delete asks first; empty: Ctrl+Delete does nothing.
    void setDeleteConfirmation(const QString& text) { m_deleteConfirmation = text; }
    QString deleteConfirmation() const { return m_deleteConfirmation; }

    // Puts the view's current cell on the table's current row.
    void followTable();
    // The open editor and why it cannot hand over what it holds (an amount
    // that cannot be read); null when no editor is open or it can.
    QWidget* refusingEditor(QString* message = nullptr) const;

signals:
    // A new row was added from the grid and its first cell has the focus.
    void rowAppended();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void addRow(bool append);
    void focusFirstCell();
    int firstEditableColumn() const;

    DBGridModel& m_model;
    bool m_allowAppend = true;
    bool m_following = false;
    QString m_deleteConfirmation;
};

}  // namespace widgets
