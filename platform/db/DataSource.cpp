/*
 * Sits between one table and its links. It registers itself in the table's source list, keeps the
 * links bound to it, and passes table events on to them as virtual calls. While disabled it passes
 * on only ActiveChanged, and switching it on or off tells every link that its active state
 * changed.
 */
#include "platform/db/DataSource.h"

#include "platform/db/DataLink.h"

#include <algorithm>

namespace db {

DataSource::DataSource(Table* table, QObject* parent) : QObject(parent)
{
    setDataSet(table);
}

DataSource::~DataSource()
{
    setDataSet(nullptr);
    // Links outlive their source, so clearing their pointer stops their later setDataSource or
    // destructor from calling back into this freed object.
    for (DataLink* link : std::vector<DataLink*>(m_links)) link->m_source = nullptr;
}

void DataSource::setDataSet(Table* table)
{
    if (table == m_table) return;
    if (m_table) std::erase(m_table->m_sources, this);
    m_table = table;
    if (m_table) m_table->m_sources.push_back(this);
    notify(DataEvent::ActiveChanged, nullptr);
}

void DataSource::setEnabled(bool on)
{
    if (on == m_enabled) return;
    m_enabled = on;
    for (DataLink* link : std::vector<DataLink*>(m_links)) link->activeChanged();
}

DataSetState DataSource::state() const
{
    return m_table && m_enabled ? m_table->state() : DataSetState::Inactive;
}

void DataSource::addLink(DataLink* link)
{
    m_links.push_back(link);
}

void DataSource::removeLink(DataLink* link)
{
    std::erase(m_links, link);
}

void DataSource::notify(DataEvent e, Field* field)
{
    if (!m_enabled && e != DataEvent::ActiveChanged) return;
    // A link may unbind itself (or others) while being told.
    for (DataLink* link : std::vector<DataLink*>(m_links)) {
        // A link removed by an earlier call in this pass is skipped, and one added during the pass
        // is not told until the next event.
        if (std::find(m_links.begin(), m_links.end(), link) == m_links.end()) continue;
        switch (e) {
        case DataEvent::ActiveChanged: link->activeChanged(); break;
        case DataEvent::DataSetChanged: link->dataSetChanged(); break;
        case DataEvent::DataSetScrolled: link->dataSetScrolled(); break;
        case DataEvent::RecordChanged: link->recordChanged(field); break;
        case DataEvent::EditingChanged: link->editingChanged(); break;
        case DataEvent::UpdateData: link->updateData(); break;
        }
    }
}

}  // namespace db
