#pragma once

#include <QStyledItemDelegate>

namespace widgets {

class DBGridModel;

// Makes each cell's editor from its column: text, date with calendar, number
// (shown in full while edited), combo box, lookup list or memo. A lookup
// list hands over only an entry the user chose. Enter hands
// the value over and goes on to the next cell. An amount that cannot be read
// is not handed over: the editor stays open with the typed text and
// refused() says why.
class DBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DBGridDelegate(DBGridModel& model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // What the editor of `column` would hand over now; false when it holds
    // an amount that cannot be read, or a lookup list where nothing was chosen.
    bool editorValue(QWidget* editor, int column, QVariant& value) const;
    // The message when `editor` holds an amount that cannot be read; empty
    // when what it holds can be handed over.
    QString refusalOf(QWidget* editor) const;

signals:
    // `editor` holds text that is no amount; `message` names its column.
    void refused(QWidget* editor, const QString& message);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    DBGridModel& m_model;
};

}  // namespace widgets
