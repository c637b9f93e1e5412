#pragma once

namespace db {

class DataSource;
class Field;
class Table;

// Something that follows a table through a data source: a bound control, or a
// detail table following its master. The notifications arrive while the
// table's controls are enabled.
class DataLink {
public:
    DataLink();
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }
    Table* dataSet() const;
    // Bound to an open table through an enabled data source.
    bool active() const;
    bool editing() const;
    // Puts the table into edit state if it can; true when it is editing.
    bool edit();

protected:
    virtual void activeChanged() {}
    virtual void dataSetChanged() {}
    virtual void dataSetScrolled() {}
    virtual void recordChanged(Field*) {}
    virtual void editingChanged() {}
    // The table is about to post or settle: hand pending input to the fields.
    virtual void updateData() {}

private:
    friend class DataSource;
    DataSource* m_source = nullptr;
};

}  // namespace db
