#pragma once

#include <QStyledItemDelegate>

namespace widgets {

class DBGridModel;

// Makes each cell's editor from its column: text, date with calendar, number
// (shown in full while edited), combo box, lookup list or memo. Enter hands
// the value over and goes on to the next cell.
class DBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DBGridDelegate(DBGridModel& model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    DBGridModel& m_model;
};

}  // namespace widgets
