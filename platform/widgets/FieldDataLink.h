#pragma once

#include "platform/db/DataLink.h"

#include <QString>

#include <functional>

namespace db {
class Field;
}

namespace widgets {

// Binds one control to one field of a data source's table: tells the control
// when to show the field's value anew, and asks it for its pending input
// before the table posts or moves.
class FieldDataLink : public db::DataLink {
public:
    // Show the field's current value (the field may be nullptr: show nothing).
    std::function<void()> onDataChange;
    // Write the control's pending input into the field.
    std::function<void()> onUpdateData;
    // The table entered or left edit state, or became active or inactive.
    std::function<void()> onStateChange;

    void setFieldName(const QString& name);
    QString fieldName() const { return m_fieldName; }
    // The bound field while the link is active, else nullptr.
    db::Field* field() const { return m_field; }

    // The control holds input the field does not have yet.
    bool isModified() const { return m_modified; }
    // Drops pending input and shows the field again.
    void reset();
    // Hands pending input to the field, if there is any.
    void updateRecord();
    // Puts the table into edit state for typing into the control; false when
    // it cannot be edited (no open table, no such field).
    bool beginEdit();
    // The user changed the control's input: the table enters edit state (which
    // shows the row afresh, so `restoreInput` puts the user's input back) and
    // the input counts as pending. When the table cannot be edited, the
    // control shows the field again.
    void inputChanged(const std::function<void()>& restoreInput);

protected:
    void activeChanged() override;
    void dataSetChanged() override { reset(); }
    void dataSetScrolled() override { reset(); }
    void recordChanged(db::Field* field) override;
    void editingChanged() override;
    void updateData() override { updateRecord(); }

private:
    void resolveField();
    void show();

    QString m_fieldName;
    db::Field* m_field = nullptr;
    bool m_modified = false;
    bool m_writing = false;
};

}  // namespace widgets
