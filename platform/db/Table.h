#pragma once

#include "platform/db/Bookmark.h"
#include "platform/db/DataLink.h"
#include "platform/db/Field.h"
#include "platform/db/RowStore.h"
#include "platform/db/Statement.h"
#include "platform/db/Value.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <unordered_map>
#include <vector>

namespace db {

class Database;
class DataSource;

enum class DataSetState { Inactive, Browse, Edit, Insert };

enum class DataEvent {
    ActiveChanged,
    DataSetChanged,   // rows re-read or the current row replaced
    DataSetScrolled,  // the cursor moved
    RecordChanged,    // a field of the current row changed
    EditingChanged,   // browse / edit / insert
    UpdateData,       // bound controls hand their pending text to the fields
};

// A cursor over one table: rows in a fixed order, persistent fields, the
// browse / edit / insert states and the events the program binds.
//
// Rows are read with their small columns when the table opens or refreshes;
// blob contents are read only when a field asks for them. Each post and
// delete is committed at once (commit-retaining).
class Table : public QObject {
    Q_OBJECT
public:
    using Event = std::function<void(Table&)>;

    Table(Database& database, const QString& tableName, QObject* parent = nullptr);
    ~Table() override;

    Database& database() const { return m_database; }
    QString tableName() const { return m_tableName; }

    // Declaring fields; only while the table is closed.
    Field* addField(FieldType type, const QString& name, const QString& column, int size = 0);
    Field* addLookupField(const QString& name, const QString& resultName, int size,
                          const QString& keyField, Table* source, const QString& sourceKey,
                          const QString& sourceResult);
    void setOrderBy(const QStringList& columns);
    // Shows only rows whose `detailField` equals `masterField` of the master's
    // current row; a new row takes that value.
    void setMaster(DataSource* master, const QString& detailField, const QString& masterField);

    // A search condition evaluated by the database, with '?' placeholders
    // bound to `params`. Changing it while filtered re-reads the rows.
    void setFilter(const QString& condition, const std::vector<Value>& params = {});
    QString filter() const { return m_filter; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    // What a post says when the engine refuses a key that another row has;
    // empty: the engine's own text.
    void setDuplicateKeyMessage(const QString& text) { m_duplicateKeyMessage = text; }
    // What a post or delete says when another connection has changed the row
    // since it was read, or is changing it; empty: a general text.
    void setConflictMessage(const QString& text) { m_conflictMessage = text; }

    void open();
    // Starts reading the rows of a table that is not open on a connection and
    // a thread of their own, so that a later open() only takes them. They are
    // taken only when nothing was written to the table through this
    // connection meanwhile (else open() reads as ever); not on a server, where
    // others write, nor for a detail or filtered table.
    void prefetch();
    void close();
    bool isActive() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    bool modified() const { return m_modified; }

    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool locate(const QString& fieldName, const Value& value);

    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void remove();
    // Re-runs the query, so rows written through another table object over the
    // same table show; rows nothing can have changed since they were read are kept.
    void refresh();

    // Stores `values` (row index, new value) into `field` of those rows, in the
    // database and in the rows held, without moving the cursor or running row
    // events: one prepared UPDATE a row, made durable at the end. When many rows
    // get a value where they held none, every other row is written first and
    // made durable, then the rest. `progress` is told how many are done and may
    // say stop. When a row fails, the rows written before it stay written and the
    // error is thrown. Bound controls are told once, at the end. The table must
    // be browsing.
    int writeValues(const Field& field, const std::vector<std::pair<int, Value>>& values,
                    const std::function<bool(int done)>& progress = {});

    int recordCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.empty(); }
    // Index of the current row, -1 when there is none.
    int currentRow() const { return m_cur; }
    bool isNewRow(int row) const;

    Bookmark bookmark() const;
    // The bookmark of any row (invalid for a new, unstored one).
    Bookmark bookmarkAt(int row) const;
    bool bookmarkValid(const Bookmark& b) const;
    void gotoBookmark(const Bookmark& b);

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    const std::vector<std::unique_ptr<Field>>& fields() const { return m_fields; }
    // Case-insensitive; nullptr when there is no such field.
    Field* findField(const QString& name) const;
    // As findField, but a missing field is an error.
    Field* fieldByName(const QString& name) const;

    // Reads a row without moving the cursor (the current row shows its pending
    // values). Blob fields give their BlobRef; lookups are resolved.
    Value valueAt(int row, const Field& field) const;
    // A row as it was read, without the pending values of the current one;
    // not for lookups or blobs.
    Value readValueAt(int row, const Field& field) const;
    // Blob contents of any row without moving; not cached, so callers that
    // show many rows keep their own cache by BlobRef id.
    QByteArray blobAt(int row, const Field& field) const;

    // Called with the row each time valueAt or blobAt reads one: lets a
    // caller see which rows a view touches.
    std::function<void(int row)> rowRead;

    // Events, each run with this table.
    Event afterOpen;
    Event beforeScroll;
    Event afterScroll;
    Event beforeInsert;
    Event afterInsert;
    Event beforeEdit;
    Event afterEdit;
    Event beforePost;
    Event afterPost;
    Event beforeCancel;
    Event afterCancel;
    Event beforeDelete;
    Event afterDelete;
    Event beforeRefresh;
    Event afterRefresh;

private:
    friend class Field;
    friend class DataSource;

    class MasterLink : public DataLink {
    public:
        explicit MasterLink(Table& detail) : m_detail(detail) {}
        Table& detail() const { return m_detail; }

    protected:
        void activeChanged() override { m_detail.masterChanged(); }
        void dataSetChanged() override { m_detail.masterChanged(); }
        void dataSetScrolled() override { m_detail.masterChanged(); }
        void recordChanged(Field*) override { m_detail.masterChanged(); }

    private:
        Table& m_detail;
    };

    void requireActive() const;
    void requireClosed() const;
    void settle();
    // Settles the pending rows of the tables that follow this one as details.
    void settleDetails();
    void fire(const Event& e);
    void notify(DataEvent e, Field* field = nullptr);
    void moveToEnd(bool toFirst);
    void reread();
    void startInsert(bool atEnd);
    void readRows();
    void masterChanged();
    Value masterValue() const;
    int findRow(const QByteArray& key) const;
    void setCurrentValue(Field& field, Value v);
    Value lookup(const Field& field, const Value& key) const;
    Value storedValue(int row, const Field& field) const;
    QByteArray readBlob(const Field& field, const Value& v) const;
    Statement& statement(const QString& sql);
    void detectPrimaryKey();
    bool rowsUpToDate() const;
    QString selectSql() const;
    // Writes the pending row and gives it as now stored; commits nothing.
    Row writeRow();
    void deleteRow();
    // Commits what a post or delete wrote, or undoes it and throws.
    void commitOrUndo();
    // The row as stored now, or empty when it is gone.
    Row readStoredRow(const Row& stored);
    QString conflictMessage() const;
    // The select list of a row: key, stored columns, and on a server the row's version.
    QString rowColumns() const;
    int rowWidth() const;
    // WHERE condition naming the stored row, its values appended to `params`.
    QString rowCondition(const Row& stored, std::vector<Value>& params) const;

    Database& m_database;
    QString m_tableName;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<Field*> m_columns;  // stored fields, in select order after the row key
    QStringList m_orderBy;
    std::vector<int> m_primaryKey;  // columns; empty: rows are written by RDB$DB_KEY

    DataSource* m_master = nullptr;
    QString m_detailField;
    QString m_masterField;
    std::unique_ptr<MasterLink> m_masterLink;
    Value m_loadedMasterValue;
    quint64 m_readChangeCount = 0;  // the database's change count for this table when the rows were read
    std::future<RowStore> m_prefetch;
    quint64 m_prefetchChangeCount = 0;

    QString m_duplicateKeyMessage;
    QString m_conflictMessage;
    QString m_filter;
    std::vector<Value> m_filterParams;
    bool m_filtered = false;

    // Each row: the database key, then the stored columns, then on a server
    // the row's version. A new, unstored row has a null key and version.
    RowStore m_rows;
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    DataSetState m_state = DataSetState::Inactive;
    Row m_buffer;  // pending values of the current row while editing
    bool m_modified = false;
    int m_disableCount = 0;

    std::vector<DataSource*> m_sources;
    QHash<QString, std::shared_ptr<Statement>> m_statements;
    mutable std::unordered_map<int, std::pair<std::uint64_t, QByteArray>> m_blobCache;
    // Lookup results of this table as a lookup source, built on first use.
    mutable std::unordered_map<QString, QHash<QString, Value>> m_lookupIndex;
};

}  // namespace db
