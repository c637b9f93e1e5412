/*
 * Holds the rows of one database table in memory as a browsable, editable data set with a current
 * row, and writes edits back through cached prepared statements. Each RowStore row holds
 * RDB$DB_KEY in column 0 and each stored field at 1 + Field::column(); on a shared server
 * RDB$RECORD_VERSION comes last. A null key marks a row being inserted. Fields, order and master
 * are set while closed. Moves and edits pass through settle first, and each change is reported to
 * the attached DataSources and callbacks. Posts and deletes reach the RowStore only after
 * commitRetaining succeeds.
 */
#include "platform/db/Table.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <algorithm>
#include <optional>

namespace db {

namespace {

// Below this many growing rows the pages they fill are too few to be worth a
// read of the whole table (about ten pages of short rows).
constexpr std::ptrdiff_t kSpreadGrowthFrom = 1000;

// Wraps a name in double quotes and doubles any quote inside, so a"b becomes "a""b". The engine
// then matches the name exactly, case included.
QString quote(const QString& identifier)
{
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Lookup indexes are keyed by text. A text value is used as it is; any other kind uses its
// QVariant text form, so a key matches when both texts are equal.
QString keyText(const Value& v)
{
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    return toVariant(v).toString();
}

// The RDB$DB_KEY bytes of a row. A row being inserted has null there and gives an empty array,
// which findRow and the bookmarks treat as no row.
QByteArray rowKey(const RowStore& rows, int row)
{
    const Value key = rows.at(row, 0);
    const auto* k = std::get_if<QByteArray>(&key);
    return k ? *k : QByteArray();
}

}  // namespace

Table::Table(Database& database, const QString& tableName, QObject* parent)
    : QObject(parent), m_database(database), m_tableName(tableName)
{
}

Table::~Table()
{
    // The master link is dropped first. Sources are walked over a copy, since detaching one may
    // change m_sources.
    m_masterLink.reset();
    for (DataSource* source : std::vector<DataSource*>(m_sources)) source->setDataSet(nullptr);
}

Field* Table::addField(FieldType type, const QString& name, const QString& column, int size)
{
    requireClosed();
    auto field = std::make_unique<Field>(*this, type, name, column, size);
    // Lookup fields get no stored column. Every other field takes the next column index, and its
    // value sits at 1 + that index in a row, because column 0 holds the row key.
    if (type != FieldType::Lookup) {
        field->m_column = static_cast<int>(m_columns.size());
        m_columns.push_back(field.get());
    }
    m_fields.push_back(std::move(field));
    return m_fields.back().get();
}

Field* Table::addLookupField(const QString& name, const QString& resultName, int size,
                             const QString& keyField, Table* source, const QString& sourceKey,
                             const QString& sourceResult)
{
    Field* field = addField(FieldType::Lookup, name, resultName, size);
    field->setLookup(keyField, source, sourceKey, sourceResult);
    return field;
}

void Table::setOrderBy(const QStringList& columns)
{
    requireClosed();
    m_orderBy = columns;
}

void Table::setMaster(DataSource* master, const QString& detailField, const QString& masterField)
{
    requireClosed();
    m_master = master;
    m_detailField = detailField;
    m_masterField = masterField;
    // settleDetails finds detail tables through MasterLinks attached to a master's sources.
    m_masterLink = std::make_unique<MasterLink>(*this);
    m_masterLink->setDataSource(master);
}

void Table::setFilter(const QString& condition, const std::vector<Value>& params)
{
    m_filter = condition;
    m_filterParams = params;
    // A new condition rereads at once only while filtering is on and the table is open; otherwise
    // it takes effect at the next read.
    if (m_filtered && isActive()) reread();
}

void Table::setFiltered(bool on)
{
    if (on == m_filtered) return;
    m_filtered = on;
    if (isActive()) reread();
}

void Table::reread()
{
    // The row the cursor is on stays current when the new set still holds it.
    settle();
    fire(beforeScroll);
    // The current row's key is kept before reading. A new row, or a row the new set lacks, gives
    // -1 from findRow, and the cursor goes to the first row.
    const QByteArray key = m_cur >= 0 ? rowKey(m_rows, m_cur) : QByteArray();
    readRows();
    m_cur = m_rows.empty() ? -1 : std::max(0, findRow(key));
    m_bof = m_cur <= 0;
    m_eof = m_rows.empty();
    notify(DataEvent::DataSetChanged);
    fire(afterScroll);
}

void Table::requireActive() const
{
    if (!isActive())
        throw DbError(QStringLiteral("テーブル %1 が開いていません。").arg(m_tableName));
}

void Table::requireClosed() const
{
    if (isActive())
        throw DbError(QStringLiteral("テーブル %1 は開いています。").arg(m_tableName));
}

QString Table::selectSql() const
{
    // A read looks like SELECT RDB$DB_KEY, "ID", "NAME" FROM "T" WHERE "MASTER_ID" = ? AND
    // (filter) ORDER BY "ID".
    QString sql = QStringLiteral("SELECT ") + rowColumns() + QStringLiteral(" FROM ") + quote(m_tableName);
    QStringList where;
    // The master's value is the first placeholder, which is why readRows puts it before the
    // filter's own parameters.
    if (m_master) where << quote(m_detailField) + QStringLiteral(" = ?");
    if (m_filtered && !m_filter.trimmed().isEmpty()) where << u'(' + m_filter + u')';
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!m_orderBy.isEmpty()) {
        QStringList order;
        for (const QString& c : m_orderBy) order << quote(c);
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }
    return sql;
}

Statement& Table::statement(const QString& sql)
{
    // Statements are prepared once per SQL text and kept until close or a failed open. The text is
    // the key, so updates with different column lists are separate statements.
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.insert(sql, std::make_shared<Statement>(m_database, sql));
    return **it;
}

void Table::detectPrimaryKey()
{
    m_primaryKey.clear();
    // Reads the primary key's column names in index order from the system tables, comparing the
    // table name as given.
    Statement& s = statement(QStringLiteral(
        "SELECT s.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS c "
        "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
        "WHERE c.RDB$RELATION_NAME = ? AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
        "ORDER BY s.RDB$FIELD_POSITION"));
    std::vector<int> key;
    bool complete = true;
    s.select({m_tableName}, [&](Row&& row) {
        const QString column = std::get<QString>(row[0]).trimmed();
        const auto it = std::find_if(m_columns.begin(), m_columns.end(),
                                     [&](const Field* f) { return f->fieldName() == column; });
        // A key column with no field here leaves the key unusable. m_primaryKey then stays empty,
        // and rowCondition identifies rows by RDB$DB_KEY alone.
        if (it == m_columns.end())
            complete = false;
        else
            key.push_back((*it)->column());
    });
    if (complete) m_primaryKey = std::move(key);
}

void Table::readRows()
{
    // Kept so that rowsUpToDate and writeValues can later tell whether this connection changed the
    // table since this read.
    m_readChangeCount = m_database.changeCount(m_tableName);
    std::vector<Value> params;
    if (m_master) {
        m_loadedMasterValue = masterValue();
        // A detail whose master has no current row or a null linking value holds an empty set, and
        // no query runs.
        if (isNull(m_loadedMasterValue)) {
            m_rows = RowStore(rowWidth());
            m_lookupIndex.clear();
            return;
        }
        params.push_back(m_loadedMasterValue);
    }
    if (m_filtered && !m_filter.trimmed().isEmpty())
        params.insert(params.end(), m_filterParams.begin(), m_filterParams.end());
    std::optional<RowStore> rows;
    // Rows a prefetch read are taken only when no change was counted for the table between the
    // prefetch's start and now. Otherwise, or when the prefetch failed, the query runs here.
    if (std::future<RowStore> ahead = std::exchange(m_prefetch, {}); ahead.valid()) {
        try {
            if (m_prefetchChangeCount == m_readChangeCount) rows = ahead.get();
        } catch (const DbError&) {
            // Read here instead.
        }
        ahead = {};  // waits for the reading thread if its rows went unused
    }
    if (!rows) {
        rows.emplace(rowWidth());
        statement(selectSql()).select(params, [&](Row&& row) { rows->append(row); });
        rows->squeeze();
    }
    m_rows = std::move(*rows);
    // Cached blobs and lookup indexes describe the old rows, so both are dropped.
    m_blobCache.clear();
    m_lookupIndex.clear();
}

void Table::open()
{
    if (isActive()) return;
    if (m_columns.empty())
        throw DbError(QStringLiteral("テーブル %1 にフィールドがありません。").arg(m_tableName));
    // The key is detected again on each open, because fields can change only while the table is
    // closed.
    try {
        detectPrimaryKey();
        readRows();
    } catch (...) {
        // On failure the table stays inactive, with no rows and no prepared statements.
        m_statements.clear();
        m_rows.clear();
        throw;
    }
    m_state = DataSetState::Browse;
    m_cur = m_rows.empty() ? -1 : 0;
    // bof starts true even for a nonempty set; eof starts true only for an empty one.
    m_bof = true;
    m_eof = m_rows.empty();
    m_modified = false;
    notify(DataEvent::ActiveChanged);
    fire(afterOpen);
    if (!m_rows.empty()) fire(afterScroll);
}

void Table::prefetch()
{
    // Skipped for an open table, one already prefetching, a detail, a filtered table, a shared
    // server, or a table with no fields. The thread's SELECT runs without parameters, so it could
    // apply neither a master value nor a filter.
    if (isActive() || m_prefetch.valid() || m_master || m_filtered || m_database.sharedServer() || m_columns.empty())
        return;
    // The key is detected on the caller's connection before the thread starts.
    detectPrimaryKey();
    m_prefetchChangeCount = m_database.changeCount(m_tableName);
    // The thread opens its own Database with the same parameters and runs the same SELECT at the
    // same row width, so readRows can take its RowStore as it is. Everything the thread uses is
    // captured by value.
    m_prefetch = std::async(std::launch::async, [params = m_database.params(), sql = selectSql(), width = rowWidth()] {
        Database own;
        own.open(params);
        RowStore rows(width);
        Statement(own, sql).select({}, [&](Row&& row) { rows.append(row); });
        own.close();
        rows.squeeze();
        return rows;
    });
}

void Table::close()
{
    if (!isActive()) return;
    m_state = DataSetState::Inactive;
    m_rows.clear();
    m_buffer.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_statements.clear();
    m_blobCache.clear();
    m_lookupIndex.clear();
    notify(DataEvent::ActiveChanged);
}

void Table::fire(const Event& e)
{
    if (e) e(*this);
}

void Table::notify(DataEvent e, Field* field)
{
    // While controls are disabled, only ActiveChanged gets through; enableControls makes up for
    // the rest with one DataSetChanged and one EditingChanged.
    if (m_disableCount > 0 && e != DataEvent::ActiveChanged) return;
    for (DataSource* source : std::vector<DataSource*>(m_sources)) source->notify(e, field);
}

void Table::settle()
{
    // A detail's pending row is settled before its master moves on: when it
    // is refused, the master stays where it is and everything still agrees.
    settleDetails();
    if (!isEditing()) return;
    // UpdateData lets bound controls move pending input into the buffer. A receiver may post or
    // cancel, so editing is checked again.
    notify(DataEvent::UpdateData);
    if (!isEditing()) return;
    if (m_modified)
        post();
    else
        cancel();
}

void Table::settleDetails()
{
    for (DataSource* source : std::vector<DataSource*>(m_sources)) {
        for (DataLink* link : std::vector<DataLink*>(source->m_links)) {
            // Each MasterLink on one of this table's sources belongs to a detail table, and that
            // detail settles first.
            if (const auto* master = dynamic_cast<const MasterLink*>(link)) master->detail().settle();
        }
    }
}

void Table::first()
{
    moveToEnd(true);
}

void Table::last()
{
    moveToEnd(false);
}

void Table::next()
{
    requireActive();
    settle();
    fire(beforeScroll);
    // At the last row, next only sets eof. afterScroll fires whether or not the cursor moved;
    // prior mirrors this at the first row.
    if (!m_eof) {
        if (m_cur + 1 < recordCount()) {
            ++m_cur;
            m_bof = false;
            notify(DataEvent::DataSetScrolled);
        } else {
            m_eof = true;
        }
    }
    fire(afterScroll);
}

void Table::prior()
{
    requireActive();
    settle();
    fire(beforeScroll);
    if (!m_bof) {
        if (m_cur > 0) {
            --m_cur;
            m_eof = false;
            notify(DataEvent::DataSetScrolled);
        } else {
            m_bof = true;
        }
    }
    fire(afterScroll);
}

void Table::moveToEnd(bool toFirst)
{
    requireActive();
    settle();
    fire(beforeScroll);
    const bool empty = m_rows.empty();
    // An empty set puts the cursor at -1 with both bof and eof set.
    m_cur = empty ? -1 : (toFirst ? 0 : recordCount() - 1);
    m_bof = toFirst || empty;
    m_eof = !toFirst || empty;
    notify(DataEvent::DataSetScrolled);
    fire(afterScroll);
}

bool Table::locate(const QString& fieldName, const Value& value)
{
    requireActive();
    const Field* field = fieldByName(fieldName);
    settle();
    fire(beforeScroll);
    int found = -1;
    // The first matching row wins. When none matches the cursor stays put, though both scroll
    // events still fire.
    for (int i = 0; i < recordCount() && found < 0; ++i) {
        // Stored columns are compared in place: this runs over every row.
        const bool pending = field->isLookup() || (i == m_cur && isEditing());
        const bool equal = pending ? compareValues(valueAt(i, *field), value) == 0
                                   : m_rows.compare(i, 1 + field->column(), value) == 0;
        if (equal) found = i;
    }
    if (found >= 0) {
        m_cur = found;
        m_bof = m_eof = false;
        notify(DataEvent::DataSetScrolled);
    }
    fire(afterScroll);
    return found >= 0;
}

void Table::append()
{
    startInsert(true);
}

void Table::insert()
{
    startInsert(false);
}

void Table::startInsert(bool atEnd)
{
    requireActive();
    settle();
    fire(beforeInsert);
    fire(beforeScroll);
    // A row of nulls. The null in column 0 is what marks it as not yet stored.
    Row row(rowWidth());
    if (m_master) {
        // A detail's linking field starts with the master's current value, unless that field is a
        // lookup.
        if (const Field* f = findField(m_detailField); f && !f->isLookup())
            row[1 + f->column()] = masterValue();
    }
    // insert places the row at the current position, pushing the current row down. append, and
    // insert with no current row, place it at the end.
    const int pos = (atEnd || m_cur < 0) ? recordCount() : m_cur;
    m_rows.insert(pos, row);
    m_cur = pos;
    m_buffer = std::move(row);
    m_state = DataSetState::Insert;
    m_modified = false;
    m_bof = m_eof = false;
    notify(DataEvent::DataSetChanged);
    notify(DataEvent::EditingChanged);
    fire(afterInsert);
    fire(afterScroll);
}

void Table::edit()
{
    requireActive();
    if (isEditing()) return;
    // Editing an empty set starts an insert instead.
    if (m_rows.empty()) {
        insert();
        return;
    }
    fire(beforeEdit);
    m_buffer = m_rows.row(m_cur);
    m_state = DataSetState::Edit;
    m_modified = false;
    notify(DataEvent::EditingChanged);
    fire(afterEdit);
}

void Table::post()
{
    requireActive();
    if (!isEditing()) return;
    notify(DataEvent::UpdateData);
    fire(beforePost);
    // UpdateData or beforePost may have posted or cancelled already, so editing is checked again.
    if (!isEditing()) return;
    for (const Field* f : m_columns) {
        // A missing required value throws before anything is written, and the row stays pending.
        if (f->required() && isNull(m_buffer[1 + f->column()]))
            throw DbError(QStringLiteral("項目 '%1' の値が必要です").arg(f->displayName()));
    }
    Row stored = writeRow();
    // Stored only once durable: a refused commit leaves the row pending.
    commitOrUndo();
    // The held row becomes what RETURNING gave, with the engine's key and version, not the buffer.
    m_rows.set(m_cur, stored);
    m_state = DataSetState::Browse;
    m_modified = false;
    m_buffer.clear();
    m_lookupIndex.clear();
    notify(DataEvent::DataSetChanged);
    notify(DataEvent::EditingChanged);
    fire(afterPost);
}

// Makes the writes of a post or delete durable. On refusal the whole transaction is rolled back
// and the error passes on, so callers never reach their RowStore changes.
void Table::commitOrUndo()
{
    try {
        m_database.transaction().commitRetaining();
    } catch (const DbError&) {
        // What this post or delete wrote must not reach the book with a later commit.
        m_database.transaction().rollback();
        throw;
    }
}

Row Table::writeRow()
{
    m_database.requireFile();
    const bool inserting = m_state == DataSetState::Insert;
    const Row stored = m_rows.row(m_cur);
    QStringList columns;
    std::vector<Value> params;
    for (const Field* f : m_columns) {
        const Value& v = m_buffer[1 + f->column()];
        // Unchanged blobs stay where they are instead of being copied.
        if (!inserting && f->isBlob() && compareValues(v, stored[1 + f->column()]) == 0) continue;
        columns << quote(f->fieldName());
        params.push_back(v);
    }
    // An edit with nothing to write, such as only unchanged blobs, leaves the database alone and
    // keeps the buffer as the stored row.
    if (!inserting && columns.isEmpty()) return m_buffer;
    // RETURNING gives the row in the same column order as a read, so it can replace the held row
    // directly.
    const QString returning = QStringLiteral(" RETURNING ") + rowColumns();

    QString sql;
    if (inserting) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        // Gives, for example, INSERT INTO "T" ("A", "B") VALUES (?, ?) with one placeholder per
        // written column.
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quote(m_tableName), columns.join(QStringLiteral(", ")),
                       marks.join(QStringLiteral(", ")));
    } else {
        QStringList sets;
        for (const QString& c : columns) sets << c + QStringLiteral(" = ?");
        // rowCondition appends its own parameters after the SET values, matching their order in
        // the text.
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                  .arg(quote(m_tableName), sets.join(QStringLiteral(", ")), rowCondition(stored, params));
    }
    Row result;
    try {
        result = statement(sql + returning).execute(params);
    } catch (const DbError& e) {
        // An update conflict gets this table's conflict text. A duplicate key is reworded only
        // when a message for it was set; otherwise the engine's error passes on.
        if (e.isUpdateConflict()) throw DbError(conflictMessage(), e.engineCode(), e.kind());
        if (!e.isDuplicateKey() || m_duplicateKeyMessage.isEmpty()) throw;
        throw DbError(m_duplicateKeyMessage, e.engineCode(), e.kind());
    }
    // No row back, or a null key in it, means the statement matched nothing. For an insert no
    // stored row is looked up, so the deleted-elsewhere error follows.
    if (result.empty() || isNull(result.front())) {
        // Nothing matched: the row is gone, or another connection stored a
        // newer version of it since it was read.
        Row current = inserting ? Row() : readStoredRow(stored);
        if (current.empty()) throw DbError(QStringLiteral("このレコードは他で削除されたため保存できません。"));
        // The pending values stay; the newer version becomes the stored one,
        // so a cancel shows it and a second post knowingly replaces it.
        m_rows.set(m_cur, current);
        throw DbError(conflictMessage(), 0, DbError::Kind::UpdateConflict);
    }
    return result;
}

// Rereads one row by its RDB$DB_KEY. An empty row means no row has that key any more.
Row Table::readStoredRow(const Row& stored)
{
    std::vector<Value> params;
    params.push_back(stored.front());
    Row row;
    statement(QStringLiteral("SELECT %1 FROM %2 WHERE RDB$DB_KEY = ?").arg(rowColumns(), quote(m_tableName)))
        .select(params, [&](Row&& r) { row = std::move(r); });
    return row;
}

QString Table::conflictMessage() const
{
    return m_conflictMessage.isEmpty()
               ? QStringLiteral("このレコードは、他のユーザーが先に変更しました。\r\n入力した内容はまだ保存されていません。"
                                "もう一度保存するとこの内容で上書きし、取り消すと先の変更を表示します。")
               : m_conflictMessage;
}

int Table::rowWidth() const
{
    // Three fields give width 4, or 5 on a shared server, where the version takes the last column.
    return 1 + static_cast<int>(m_columns.size()) + (m_database.sharedServer() ? 1 : 0);
}

QString Table::rowColumns() const
{
    QString list = QStringLiteral("RDB$DB_KEY");
    for (const Field* f : m_columns) list += QStringLiteral(", ") + quote(f->fieldName());
    // On a server other connections change rows: each row carries the version
    // it was read in, and is written only over that version.
    if (m_database.sharedServer()) list += QStringLiteral(", RDB$RECORD_VERSION");
    return list;
}

void Table::cancel()
{
    requireActive();
    if (!isEditing()) return;
    fire(beforeCancel);
    const bool wasInsert = m_state == DataSetState::Insert;
    // A before-scroll handler may store the new row at this point instead.
    if (wasInsert) fire(beforeScroll);
    // The pending row is dropped only if editing survived that handler. An inserted row is erased,
    // and the cursor is clamped to the new last row, or -1 when none is left.
    if (isEditing()) {
        if (m_state == DataSetState::Insert) {
            m_rows.erase(m_cur);
            m_cur = std::min(m_cur, recordCount() - 1);
        }
        m_state = DataSetState::Browse;
        m_modified = false;
        m_buffer.clear();
        if (m_rows.empty()) m_bof = m_eof = true;
    }
    notify(DataEvent::DataSetChanged);
    notify(DataEvent::EditingChanged);
    fire(afterCancel);
    if (wasInsert) fire(afterScroll);
}

void Table::remove()
{
    requireActive();
    // Removing a row still being inserted only cancels it; nothing was stored.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty()) throw DbError(QStringLiteral("削除するレコードがありません。"));
    fire(beforeDelete);
    fire(beforeScroll);
    // A row without a key was never stored, so after the before-events nothing is deleted or
    // changed.
    if (m_cur < 0 || isNewRow(m_cur)) return;
    deleteRow();
    commitOrUndo();
    // Erased from the held rows only after the commit; a failed delete or commit leaves the row in
    // place.
    m_rows.erase(m_cur);
    m_cur = std::min(m_cur, recordCount() - 1);
    const bool wasEditing = isEditing();
    m_state = DataSetState::Browse;
    m_modified = false;
    m_buffer.clear();
    m_bof = m_eof = m_rows.empty();
    m_lookupIndex.clear();
    m_blobCache.clear();
    notify(DataEvent::DataSetChanged);
    if (wasEditing) notify(DataEvent::EditingChanged);
    fire(afterDelete);
    fire(afterScroll);
}

int Table::writeValues(const Field& field, const std::vector<std::pair<int, Value>>& values,
                       const std::function<bool(int)>& progress)
{
    requireActive();
    if (isEditing()) throw DbError(QStringLiteral("テーブル %1 は編集中です。").arg(m_tableName));
    if (field.isLookup() || &field.table() != this)
        throw DbError(QStringLiteral("フィールド '%1' には書き込めません。").arg(field.fieldName()));
    // Recorded before writing. When the rows were current, finish can mark them current again
    // despite the changes that this method's own updates note.
    const bool wasCurrent = m_readChangeCount == m_database.changeCount(m_tableName);
    // On a server the rows held keep the version now stored, or their next post would count as a conflict.
    const bool versioned = m_database.sharedServer();
    // The WHERE clause uses RDB$DB_KEY alone, without the version check a post adds.
    Statement& update = statement(QStringLiteral("UPDATE %1 SET %2 = ? WHERE RDB$DB_KEY = ?%3")
                                      .arg(quote(m_tableName), quote(field.fieldName()),
                                           versioned ? QStringLiteral(" RETURNING RDB$RECORD_VERSION") : QString()));
    int done = 0;
    // Runs after a normal end and after a failure alike, committing whatever rows were written so
    // far.
    const auto finish = [&] {
        if (done > 0) {
            // Not retained: a retained transaction keeps every old version it
            // replaced from being collected, and the next pass would meet them.
            try {
                m_database.transaction().commit();
            } catch (const DbError&) {
                // The rows held must show what the book holds.
                m_database.transaction().rollback();
                reread();
                throw;
            }
            // Our rows hold what was written: nothing else changed them.
            if (wasCurrent) m_readChangeCount = m_database.changeCount(m_tableName);
            m_lookupIndex.clear();
            notify(DataEvent::DataSetChanged);
        }
    };
    // A row that held no value grows when it gets one. Written in one round,
    // the engine keeps each row's old version on the row's own page while there
    // is room, the page fills, and the rows written after that no longer fit:
    // they are split over two pages for good, and every later write to them
    // makes the engine write several pages in a forced order, each with a disk
    // sync (seconds on a large table). So when many rows grow, every other one
    // is written first, made durable, the old versions that round left are
    // collected by reading the table, and the rest follow into the room it freed.
    const int col = 1 + field.column();
    const auto grows = [&](const std::pair<int, Value>& v) {
        // A value grows a row when the row exists, its column is null now, and the new value is
        // not null. For instance, 2500 values of which 1200 fill empty cells make a spread write,
        // since 1200 reaches kSpreadGrowthFrom.
        return v.first >= 0 && v.first < recordCount() && m_rows.isNull(v.first, col) && !isNull(v.second);
    };
    const bool spread = std::count_if(values.begin(), values.end(), grows) >= kSpreadGrowthFrom;
    const auto write = [&](std::size_t from, std::size_t step) {
        for (std::size_t i = from; i < values.size(); i += step) {
            const auto& [row, value] = values[i];
            // Rows out of range, or not yet stored, are skipped and not counted.
            if (row < 0 || row >= recordCount() || isNewRow(row)) continue;
            const Row version = update.execute({value, m_rows.at(row, 0)});
            m_rows.setValue(row, col, value);
            // On a shared server the version that RETURNING gave goes into the last column, which
            // rowCondition later compares.
            if (versioned && !version.empty()) m_rows.setValue(row, m_rows.width() - 1, version.front());
            ++done;
            // done counts the rows written so far, so the fifth write passes 5. A callback
            // returning false stops the write, and write returns false.
            if (progress && !progress(done)) return false;
        }
        return true;
    };
    try {
        if (!spread) {
            // When the first pass is stopped, the second pass and the table read are skipped.
            write(0, 1);
        } else if (write(0, 2)) {
            // A full commit: a retained transaction would keep those old versions alive.
            m_database.transaction().commit();
            statement(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL")
                          .arg(quote(m_tableName), quote(field.fieldName())))
                .execute();
            write(1, 2);
        }
    } catch (...) {
        // Whatever was written before a failure or a stop is still committed before the error
        // passes on.
        finish();
        throw;
    }
    finish();
    return done;
}

QString Table::rowCondition(const Row& stored, std::vector<Value>& params) const
{
    // The stored key values, not the pending ones: an edit may change the key itself.
    QStringList where;
    // Without a usable primary key, a row is found by RDB$DB_KEY; with one, by its key columns in
    // index order.
    if (m_primaryKey.empty()) {
        where << QStringLiteral("RDB$DB_KEY = ?");
        params.push_back(stored.front());
    }
    for (int k : m_primaryKey) {
        where << quote(m_columns[k]->fieldName()) + QStringLiteral(" = ?");
        params.push_back(stored[1 + k]);
    }
    // A row wider than key plus fields carries a version in its last column. When that version is
    // not null it joins the condition, so a row that another connection has rewritten since
    // matches nothing.
    if (stored.size() > 1 + m_columns.size() && !isNull(stored.back())) {
        where << QStringLiteral("RDB$RECORD_VERSION = ?");
        params.push_back(stored.back());
    }
    return where.join(QStringLiteral(" AND "));
}

void Table::deleteRow()
{
    m_database.requireFile();
    std::vector<Value> params;
    const QString where = rowCondition(m_rows.row(m_cur), params);
    Statement& s = statement(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quote(m_tableName), where));
    s.execute(params);
    // When nothing was deleted, either the row is gone or its key or version no longer matches;
    // rereading it tells which.
    if (s.affectedRows() > 0) return;
    Row current = readStoredRow(m_rows.row(m_cur));
    if (current.empty()) throw DbError(QStringLiteral("このレコードは既に他で削除されています。"));
    // The newer version replaces the held one, so a second delete targets it knowingly.
    m_rows.set(m_cur, current);
    throw DbError(conflictMessage(), 0, DbError::Kind::UpdateConflict);
}

bool Table::rowsUpToDate() const
{
    // Never on a shared server. Otherwise the rows are current when this connection noted no
    // change to the table since the read and, for a detail, the master still has the value the
    // rows were read with.
    return !m_database.sharedServer() && m_readChangeCount == m_database.changeCount(m_tableName)
           && (!m_master || compareValues(masterValue(), m_loadedMasterValue) == 0);
}

void Table::refresh()
{
    requireActive();
    fire(beforeRefresh);
    settle();
    // Rows that no statement of this connection can have changed since they
    // were read are what the query would give again.
    if (rowsUpToDate()) {
        fire(afterRefresh);
        return;
    }
    const int oldIndex = m_cur;
    const QByteArray key = m_cur >= 0 ? rowKey(m_rows, m_cur) : QByteArray();
    readRows();
    const int found = findRow(key);
    // The current row is found again by key. Failing that, the cursor keeps its index clamped to
    // the new last row, so index 7 with 5 rows left becomes 4.
    m_cur = found >= 0 ? found : std::min(oldIndex, recordCount() - 1);
    if (m_cur < 0 && !m_rows.empty()) m_cur = 0;
    // bof and eof are both true on an empty set and both false otherwise.
    m_bof = m_eof = m_rows.empty();
    notify(DataEvent::DataSetChanged);
    fire(afterRefresh);
}

bool Table::isNewRow(int row) const
{
    return row >= 0 && row < recordCount() && m_rows.isNull(row, 0);
}

int Table::findRow(const QByteArray& key) const
{
    return key.isEmpty() ? -1 : m_rows.find(0, key);
}

Bookmark Table::bookmark() const
{
    // A bookmark is the row's key bytes. No current row, or a new row, gives an empty key, which
    // no row matches.
    if (m_cur < 0) return {};
    return {rowKey(m_rows, m_cur)};
}

Bookmark Table::bookmarkAt(int row) const
{
    if (row < 0 || row >= recordCount() || isNewRow(row)) return {};
    return {rowKey(m_rows, row)};
}

bool Table::bookmarkValid(const Bookmark& b) const
{
    return isActive() && findRow(b.key) >= 0;
}

void Table::gotoBookmark(const Bookmark& b)
{
    requireActive();
    settle();
    // Looked up before beforeScroll, so a missing row throws without firing any scroll event.
    const int row = findRow(b.key);
    if (row < 0) throw DbError(QStringLiteral("ブックマークのレコードが見つかりません。"));
    fire(beforeScroll);
    m_cur = std::max(0, findRow(b.key));  // a handler may have re-read the rows
    m_bof = m_eof = false;
    notify(DataEvent::DataSetScrolled);
    fire(afterScroll);
}

void Table::disableControls()
{
    ++m_disableCount;
}

void Table::enableControls()
{
    // Calls nest: notifications resume only when every disable has been matched, and an extra
    // enable is ignored.
    if (m_disableCount == 0) return;
    if (--m_disableCount > 0) return;
    notify(DataEvent::DataSetChanged);
    notify(DataEvent::EditingChanged);
}

Field* Table::findField(const QString& name) const
{
    for (const auto& f : m_fields) {
        // Names match regardless of case.
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    }
    return nullptr;
}

Field* Table::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f) throw DbError(QStringLiteral("フィールド '%1' が見つかりません。").arg(name));
    return f;
}

Value Table::valueAt(int row, const Field& field) const
{
    if (row < 0 || row >= recordCount()) return std::monostate{};
    // The rowRead callback, when set, hears of every row read through here and through blobAt.
    if (rowRead) rowRead(row);
    if (field.isLookup()) {
        const Field* key = findField(field.lookupKeyField());
        // A lookup field's value is found through its key field's value, which may itself come
        // from the pending buffer.
        return key ? lookup(field, valueAt(row, *key)) : Value(std::monostate{});
    }
    return storedValue(row, field);
}

Value Table::readValueAt(int row, const Field& field) const
{
    // Reads the held row only, ignoring any pending edit; lookup fields give null.
    if (row < 0 || row >= recordCount() || field.isLookup()) return std::monostate{};
    return m_rows.at(row, 1 + field.column());
}

QByteArray Table::blobAt(int row, const Field& field) const
{
    if (row < 0 || row >= recordCount() || field.isLookup()) return {};
    if (rowRead) rowRead(row);
    const Value v = storedValue(row, field);
    if (const auto* bytes = std::get_if<QByteArray>(&v)) return *bytes;
    if (const auto* text = std::get_if<QString>(&v)) return text->toUtf8();
    // A blob reference is read from the database on each call here; readBlob is the variant that
    // caches.
    if (const auto* ref = std::get_if<BlobRef>(&v)) return m_database.readBlob(*ref);
    return {};
}

Value Table::storedValue(int row, const Field& field) const
{
    // The row under edit reads from the buffer, so controls see pending values.
    if (row == m_cur && isEditing()) return m_buffer[1 + field.column()];
    return m_rows.at(row, 1 + field.column());
}

void Table::setCurrentValue(Field& field, Value v)
{
    if (!isEditing())
        throw DbError(QStringLiteral("テーブル %1 は編集中ではありません。").arg(m_tableName));
    if (field.isLookup()) {
        // Choosing a result sets the key it was found under.
        Table* source = field.lookupSource();
        Field* key = findField(field.lookupKeyField());
        if (!source || !key) return;
        const Field* sourceKey = source->fieldByName(field.lookupSourceKey());
        const Field* sourceResult = source->fieldByName(field.lookupResultField());
        Value newKey = std::monostate{};
        // Takes the key of the first source row whose result equals v and sets it on the key
        // field. A null v, or no match, sets a null key.
        for (int i = 0; i < source->recordCount() && !isNull(v); ++i) {
            if (compareValues(source->valueAt(i, *sourceResult), v) == 0) {
                newKey = source->valueAt(i, *sourceKey);
                break;
            }
        }
        key->setValue(newKey);
        return;
    }
    m_buffer[1 + field.column()] = std::move(v);
    // m_modified decides whether settle posts or cancels the edit.
    m_modified = true;
    notify(DataEvent::RecordChanged, &field);
}

Value Table::masterValue() const
{
    const Table* master = m_master ? m_master->dataSet() : nullptr;
    // Null when there is no master, when it is closed or has no current row, or when it lacks the
    // linking field.
    if (!master || !master->isActive() || master->currentRow() < 0) return std::monostate{};
    const Field* f = master->findField(m_masterField);
    return f ? f->value() : Value(std::monostate{});
}

void Table::masterChanged()
{
    if (!isActive()) return;
    // Nothing happens while the linking value equals the one the rows were read with.
    if (compareValues(masterValue(), m_loadedMasterValue) == 0) return;
    // A master that closed or is being unbound (as when the objects go at the
    // end) moves nothing here: a pending row is not stored from a destructor.
    const Table* master = m_master ? m_master->dataSet() : nullptr;
    if (!master || !master->isActive()) return;
    settle();
    readRows();
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    notify(DataEvent::DataSetChanged);
    fire(afterScroll);
}

Value Table::lookup(const Field& field, const Value& key) const
{
    const Table* source = field.lookupSource();
    if (!source || !source->isActive() || isNull(key)) return std::monostate{};
    // The source holds one index per pair of key and result field names, cleared whenever its rows
    // are reread, posted, deleted or closed. An empty index is built from every source row on
    // first use, and the first row with a given key text wins.
    auto& index = source->m_lookupIndex[field.lookupSourceKey() + u'\n' + field.lookupResultField()];
    if (index.isEmpty()) {
        const Field* k = source->findField(field.lookupSourceKey());
        const Field* r = source->findField(field.lookupResultField());
        // With unusable fields the index stays empty, so the next lookup tries to build it again.
        if (!k || !r || k->isLookup() || r->isLookup()) return std::monostate{};
        for (int i = 0; i < source->recordCount(); ++i) {
            const QString text = keyText(source->valueAt(i, *k));
            if (!index.contains(text)) index.insert(text, source->valueAt(i, *r));
        }
    }
    Value result = index.value(keyText(key));
    // A text result is cut to the field's size when one is set, so size 10 keeps the first 10
    // characters.
    if (auto* s = std::get_if<QString>(&result); s && field.size() > 0 && s->size() > field.size())
        *s = s->left(field.size());
    return result;
}

QByteArray Table::readBlob(const Field& field, const Value& v) const
{
    // v must hold a BlobRef, or std::get throws. One blob per column is cached, the last one read;
    // a different id reads again and replaces it.
    const BlobRef ref = std::get<BlobRef>(v);
    auto it = m_blobCache.find(field.column());
    if (it != m_blobCache.end() && it->second.first == ref.id) return it->second.second;
    QByteArray bytes = m_database.readBlob(ref);
    m_blobCache[field.column()] = {ref.id, bytes};
    return bytes;
}

}  // namespace db
