#pragma once

#include "platform/widgets/FieldDataLink.h"

#include <QPlainTextEdit>

namespace db {
class DataSource;
}

namespace widgets {

// A multi-line text bound to one field (a memo), with a vertical scroll bar.
// Typing puts the table into edit state; the text reaches the field when the
// focus leaves or the table posts. Esc drops what was typed.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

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
    void onTextChanged();

    FieldDataLink m_link;
    bool m_showing = false;
};

}  // namespace widgets
