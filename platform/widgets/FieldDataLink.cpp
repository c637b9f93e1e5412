/*
 * Keeps one control in step with one table field. Table notices arrive through the DataLink
 * overrides, which resolve the field and call the control's callbacks; the control reports typing
 * through inputChanged() and hands over pending input through updateRecord().
 */
#include "platform/widgets/FieldDataLink.h"

#include "platform/db/Field.h"
#include "platform/db/Table.h"

namespace widgets {

void FieldDataLink::setFieldName(const QString& name)
{
    m_fieldName = name;
    resolveField();
    reset();
}

void FieldDataLink::resolveField()
{
    // Null while the link is inactive or has no field name, and beginEdit() and updateRecord()
    // then do nothing.
    m_field = active() && !m_fieldName.isEmpty() ? dataSet()->findField(m_fieldName) : nullptr;
}

void FieldDataLink::show()
{
    if (onDataChange) onDataChange();
}

void FieldDataLink::reset()
{
    m_modified = false;
    show();
}

void FieldDataLink::updateRecord()
{
    if (!m_modified || !m_field || !onUpdateData) return;
    m_writing = true;
    try {
        onUpdateData();
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    m_modified = false;
}

bool FieldDataLink::beginEdit()
{
    if (!m_field) return false;
    return edit();
}

void FieldDataLink::inputChanged(const std::function<void()>& restoreInput)
{
    if (!editing()) {
        if (!beginEdit()) {
            reset();
            return;
        }
        restoreInput();
    }
    m_modified = true;
}

void FieldDataLink::activeChanged()
{
    resolveField();
    reset();
    if (onStateChange) onStateChange();
}

void FieldDataLink::recordChanged(db::Field* field)
{
    // The control's own write comes back here: the control already shows it.
    if (m_writing) return;
    // A null field stands for the whole row.
    if (!field || field == m_field) reset();
}

void FieldDataLink::editingChanged()
{
    if (onStateChange) onStateChange();
}

}  // namespace widgets
