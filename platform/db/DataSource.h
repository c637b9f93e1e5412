/*
 * Declares the source that ties one table to its bound links. Friendship lets DataLink and Table
 * reach its private link list and notify.
 */
#pragma once

#include "platform/db/Table.h"

#include <QObject>

#include <vector>

namespace db {

class DataLink;

// Connects bound controls (data links) to one table.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Table* table = nullptr, QObject* parent = nullptr);
    ~DataSource() override;

    void setDataSet(Table* table);
    Table* dataSet() const { return m_table; }
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    DataSetState state() const;

private:
    friend class DataLink;
    friend class Table;

    void addLink(DataLink* link);
    void removeLink(DataLink* link);
    void notify(DataEvent e, Field* field);

    Table* m_table = nullptr;
    bool m_enabled = true;
    // Not owned: links remove themselves when rebound or destroyed, and the destructor clears the
    // pointer of any link still here.
    std::vector<DataLink*> m_links;
};

}  // namespace db
