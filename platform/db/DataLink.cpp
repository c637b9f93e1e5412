/*
 * Binds a link to at most one data source by registering it in that source's link list, and works
 * out the active and editing states from the source and its table on each call rather than storing
 * them.
 */
#include "platform/db/DataLink.h"

#include "platform/db/DataSource.h"
#include "platform/db/Table.h"

namespace db {

DataLink::DataLink() = default;

DataLink::~DataLink()
{
    // Unregisters from the source so that it never calls this destroyed link.
    setDataSource(nullptr);
}

void DataLink::setDataSource(DataSource* source)
{
    if (source == m_source) return;
    if (m_source) m_source->removeLink(this);
    m_source = source;
    if (m_source) m_source->addLink(this);
    activeChanged();
}

Table* DataLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

bool DataLink::active() const
{
    return m_source && m_source->isEnabled() && dataSet() && dataSet()->isActive();
}

bool DataLink::editing() const
{
    return active() && dataSet()->isEditing();
}

bool DataLink::edit()
{
    if (!active()) return false;
    dataSet()->edit();
    return dataSet()->isEditing();
}

}  // namespace db
