#pragma once

#include "platform/widgets/FieldDataLink.h"

#include <QLineEdit>

namespace db {
class DataSource;
}

namespace widgets {

// A single-line edit bound to one field. Typing puts the table into edit
// state; the text reaches the field when the focus leaves or the table posts.
// Esc drops what was typed. Input is limited to the field's size.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString& name);
    QString dataField() const { return m_link.fieldName(); }
    db::Field* field() const { return m_link.field(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void onTextEdited(const QString& text);

    FieldDataLink m_link;
};

}  // namespace widgets
