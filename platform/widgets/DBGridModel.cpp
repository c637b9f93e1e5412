/*
 * Presents the rows of a db::Table through a Qt table model, reading each cell from the table only
 * when a view asks for it. While a sort column or a filter is set (mapped()), rebuildOrder fills
 * m_order with the table rows to show, in view order; otherwise view rows are table rows and
 * m_order stays empty. The Link forwards data-set notifications to rowsChanged, scrolled and
 * currentChanged. These announce the change to views and then call the onRowsChanged and
 * onScrolled hooks. Memo texts and picture thumbnails are cached by blob id; thumbnails are made
 * by a ThumbnailLoader and arrive through thumbnailReady.
 */
#include "platform/widgets/DBGridModel.h"

#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/DisplayFormat.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <QImage>

#include <algorithm>

namespace widgets {

namespace {

constexpr int kThumbnailHeight = 48;

// The glyph the vertical header shows for the current row: one for Edit, one for Insert, and a
// plain pointer for every other state.
QString indicator(const db::Table& table)
{
    switch (table.state()) {
    case db::DataSetState::Edit: return QStringLiteral("✎");
    case db::DataSetState::Insert: return QStringLiteral("＊");
    default: return QStringLiteral("▶");
    }
}

}  // namespace

DBGridModel::DBGridModel(QObject* parent) : QAbstractTableModel(parent) {}

DBGridModel::~DBGridModel() = default;

void DBGridModel::setDataSource(db::DataSource* source)
{
    m_link.setDataSource(source);
    // The new source may not be active yet; table() is then nullptr and the row count drops to 0.
    rowsChanged();
}

db::Table* DBGridModel::table() const
{
    // nullptr while the link is inactive; every reader below checks for it.
    return m_link.active() ? m_link.dataSet() : nullptr;
}

int DBGridModel::addColumn(const DBGridColumn& column)
{
    // The new column's position is columnCountAll() taken before the push, so views see it appear
    // at the end.
    beginInsertColumns({}, columnCountAll(), columnCountAll());
    m_columns.push_back(column);
    endInsertColumns();
    return columnCountAll() - 1;
}

db::Field* DBGridModel::field(int c) const
{
    const db::Table* t = table();
    // The field is looked up by name on each call; a name matching no field gives nullptr, so that
    // column shows nothing and cannot be edited.
    return t && c >= 0 && c < columnCountAll() ? t->findField(m_columns[c].fieldName) : nullptr;
}

int DBGridModel::tableRow(int row) const
{
    if (row < 0 || row >= m_count) return -1;
    // When mapped, m_count equals m_order.size(), so the range check above also bounds the index
    // into m_order.
    return mapped() ? m_order[row] : row;
}

int DBGridModel::viewRow(int tableRow) const
{
    if (tableRow < 0) return -1;
    if (!mapped()) return tableRow < m_count ? tableRow : -1;
    // A linear search through m_order; a table row that is filtered out gives -1.
    const auto it = std::find(m_order.begin(), m_order.end(), tableRow);
    return it == m_order.end() ? -1 : static_cast<int>(it - m_order.begin());
}

// Column -1 clears sorting; the model is reset because any row may move.
void DBGridModel::sortBy(int c, Qt::SortOrder order)
{
    m_sortColumn = c;
    m_sortOrder = order;
    beginResetModel();
    rebuildOrder();
    endResetModel();
    if (onRowsChanged) onRowsChanged();
}

void DBGridModel::setColumnFilter(int c, const std::optional<QString>& text)
{
    // operator[] replaces a filter already set on the column.
    if (text) m_filters[c] = *text;
    else m_filters.erase(c);
    beginResetModel();
    rebuildOrder();
    endResetModel();
    if (onRowsChanged) onRowsChanged();
}

std::optional<QString> DBGridModel::columnFilter(int c) const
{
    const auto it = m_filters.find(c);
    if (it == m_filters.end()) return std::nullopt;
    return it->second;
}

QStringList DBGridModel::distinctTexts(int c, int limit) const
{
    const db::Table* t = table();
    if (!t) return {};
    std::set<QString> seen;
    // Walks table rows, not view rows, so other columns' filters do not narrow the choices; the
    // walk stops once `limit` distinct texts are found, so rarer later texts can be absent.
    // std::set returns them sorted.
    for (int r = 0; r < t->recordCount() && static_cast<int>(seen.size()) < limit; ++r) seen.insert(cellText(r, c));
    return {seen.begin(), seen.end()};
}

void DBGridModel::rebuildOrder()
{
    m_order.clear();
    const db::Table* t = table();
    const int rows = t ? t->recordCount() : 0;
    // Unsorted and unfiltered: no map, and the row count is the table's record count.
    if (!mapped()) {
        m_count = rows;
        return;
    }
    for (int r = 0; r < rows; ++r) {
        bool keep = true;
        // A new row stays in sight whatever the filters say.
        if (!t->isNewRow(r)) {
            for (const auto& [c, text] : m_filters) {
                // Matching is exact on the display text, so a filter holds the formatted text, not
                // the stored value.
                if (cellText(r, c) != text) {
                    keep = false;
                    break;
                }
            }
        }
        if (keep) m_order.push_back(r);
    }
    if (m_sortColumn >= 0) {
        if (const db::Field* f = field(m_sortColumn)) {
            // Each value once: the table makes a text afresh each time it is asked.
            std::vector<db::Value> keys(rows);
            // keys is indexed by table row and sized for all rows; only rows kept by the filters
            // are filled and compared.
            for (const int r : m_order) keys[r] = t->valueAt(r, *f);
            std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
                // A new row sorts after every other row in both directions, because a comes first
                // exactly when b is new. stable_sort keeps table order among equal keys.
                if (t->isNewRow(a) != t->isNewRow(b)) return t->isNewRow(b);
                const int cmp = db::compareValues(keys[a], keys[b]);
                return m_sortOrder == Qt::AscendingOrder ? cmp < 0 : cmp > 0;
            });
        }
    }
    m_count = static_cast<int>(m_order.size());
}

void DBGridModel::rowsChanged()
{
    const int old = m_count;
    if (mapped()) {
        beginResetModel();
        rebuildOrder();
        endResetModel();
    } else {
        // Growing or shrinking at the end keeps the view's scroll position;
        // the values of every row are then announced afresh.
        rebuildOrder();
        // Qt expects rowCount() to report the old count until the begin call returns, so m_count
        // is set back for it. Example: 10 rows growing to 12 sets 10, announces rows 10 to 11,
        // then sets 12.
        const int now = m_count;
        if (now > old) {
            m_count = old;
            beginInsertRows({}, old, now - 1);
            m_count = now;
            endInsertRows();
        } else if (now < old) {
            m_count = old;
            beginRemoveRows({}, now, old - 1);
            m_count = now;
            endRemoveRows();
        }
        // Only the tail was announced as inserted or removed, and values of the remaining rows may
        // have changed too.
        if (now > 0 && columnCountAll() > 0) emit dataChanged(index(0, 0), index(now - 1, columnCountAll() - 1));
        // The row indicator may have moved; std::max keeps the range from going negative on an
        // empty table.
        emit headerDataChanged(Qt::Vertical, 0, std::max(now - 1, 0));
    }
    if (onRowsChanged) onRowsChanged();
    if (onScrolled) onScrolled();
}

void DBGridModel::scrolled()
{
    // A scroll moves the table's current row, so the vertical header is redrawn to move the
    // indicator.
    emit headerDataChanged(Qt::Vertical, 0, std::max(m_count - 1, 0));
    if (onScrolled) onScrolled();
}

void DBGridModel::currentChanged()
{
    const db::Table* t = table();
    // A current row hidden by a filter gives -1: nothing is redrawn, but onRowsChanged still runs.
    const int row = t ? viewRow(t->currentRow()) : -1;
    if (row >= 0 && columnCountAll() > 0) {
        emit dataChanged(index(row, 0), index(row, columnCountAll() - 1));
        emit headerDataChanged(Qt::Vertical, row, row);
    }
    if (onRowsChanged) onRowsChanged();
}

QString DBGridModel::cellText(int tableRow, int c) const
{
    const db::Table* t = table();
    const db::Field* f = field(c);
    if (!t || !f) return {};
    const DBGridColumn& col = m_columns[c];
    if (col.editor == ColumnEditor::Image) return {};
    const db::Value v = t->valueAt(tableRow, *f);
    if (f->type() == db::FieldType::Memo) {
        if (const auto* ref = std::get_if<db::BlobRef>(&v)) {
            // Memo texts are cached by blob id at cost 1 each, so up to 4000 are kept. The text is
            // copied before insert because the cache owns it from then on and may delete it.
            if (const QString* cached = m_memoCache.object(ref->id)) return *cached;
            auto* text = new QString(QString::fromUtf8(t->blobAt(tableRow, *f)));
            const QString copy = *text;
            m_memoCache.insert(ref->id, text, 1);
            return copy;
        }
        // A memo not stored as a blob yet is held as a string or as bytes.
        if (const auto* s = std::get_if<QString>(&v)) return *s;
        if (const auto* b = std::get_if<QByteArray>(&v)) return QString::fromUtf8(*b);
        return {};
    }
    // The column's own format applies only to numbers and dates; everything else uses the field's
    // formatting.
    if (!col.displayFormat.isEmpty()) {
        if (const auto* x = std::get_if<double>(&v)) return db::formatNumber(*x, col.displayFormat);
        if (const auto* d = std::get_if<QDate>(&v)) return db::formatDate(*d, col.displayFormat);
    }
    return f->format(v);
}

QPixmap DBGridModel::thumbnail(int tableRow, int c) const
{
    const db::Table* t = table();
    const db::Field* f = field(c);
    if (!t || !f) return {};
    const db::Value v = t->valueAt(tableRow, *f);
    if (std::holds_alternative<std::monostate>(v)) return {};
    const auto* ref = std::get_if<db::BlobRef>(&v);
    // A picture not stored yet (the row being edited) is made at once.
    if (!ref) return QPixmap::fromImage(ThumbnailLoader::make(t->blobAt(tableRow, *f), kThumbnailHeight));
    if (const QPixmap* cached = m_thumbCache.object(ref->id)) return *cached;
    if (!m_thumbnails) {
        m_thumbnails = std::make_unique<ThumbnailLoader>(kThumbnailHeight);
        connect(m_thumbnails.get(), &ThumbnailLoader::ready, this, &DBGridModel::thumbnailReady);
    }
    // m_thumbsPending keeps the same picture from being requested again while it is made;
    // insert().second is true only the first time.
    if (m_thumbsPending.insert(ref->id).second) m_thumbnails->request(ref->id, t->blobAt(tableRow, *f));
    // One shared transparent placeholder, 64 by 48 pixels (48 × 4 / 3 wide), made on first use.
    static const QPixmap waiting = [] {
        QPixmap p(kThumbnailHeight * 4 / 3, kThumbnailHeight);
        p.fill(Qt::transparent);
        return p;
    }();
    return waiting;
}

void DBGridModel::thumbnailReady(quint64 id, const QImage& image)
{
    m_thumbsPending.erase(id);
    // Kept even when the picture could not be read: it is not asked for again.
    m_thumbCache.insert(id, new QPixmap(QPixmap::fromImage(image)), 1);
    if (m_count == 0) return;
    for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
        // Which rows show this picture is not tracked, so every row of each image column is
        // announced, for DecorationRole only.
        if (m_columns[c].editor == ColumnEditor::Image) emit dataChanged(index(0, c), index(m_count - 1, c), {Qt::DecorationRole});
    }
}

double DBGridModel::columnSum(int c) const
{
    const db::Table* t = table();
    const db::Field* f = field(c);
    if (!t || !f) return 0;
    double sum = 0;
    // Walks view rows, so rows hidden by filters are left out; values that are not doubles, null
    // included, add nothing.
    for (int r = 0; r < m_count; ++r) {
        const db::Value v = t->valueAt(tableRow(r), *f);
        if (const auto* x = std::get_if<double>(&v)) sum += *x;
    }
    return sum;
}

QString DBGridModel::formatted(int c, double value) const
{
    const db::Field* f = field(c);
    // The column's display format comes first, then the field's, else an empty format.
    const QString fmt = !m_columns[c].displayFormat.isEmpty() ? m_columns[c].displayFormat
                        : f                                   ? f->displayFormat()
                                                              : QString();
    return db::formatNumber(value, fmt);
}

int DBGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int DBGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCountAll();
}

QVariant DBGridModel::data(const QModelIndex& index, int role) const
{
    // The view row is mapped to a table row; -1 when it is out of range.
    const int r = tableRow(index.row());
    const db::Table* t = table();
    if (r < 0 || !t) return {};
    const int c = index.column();
    const DBGridColumn& col = m_columns[c];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(r, c);
    case Qt::DecorationRole:
        return col.editor == ColumnEditor::Image ? QVariant(thumbnail(r, c)) : QVariant();
    case Qt::EditRole: {
        const db::Field* f = field(c);
        if (!f) return {};
        // Memo editors get the text rather than the stored blob reference.
        if (f->type() == db::FieldType::Memo) return cellText(r, c);
        const db::Value v = t->valueAt(r, *f);
        // A null value gives an invalid QVariant, so the editor starts empty.
        if (std::holds_alternative<std::monostate>(v)) return {};
        return db::toVariant(v);
    }
    case Qt::TextAlignmentRole: {
        const db::Field* f = field(c);
        if (f && f->type() == db::FieldType::Float) return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

bool DBGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    db::Table* t = table();
    db::Field* f = field(index.column());
    const int r = tableRow(index.row());
    if (role != Qt::EditRole || !t || !f || r < 0) return false;
    // An unchanged value succeeds without touching the table, so just leaving an editor does not
    // put the row into Edit state.
    if (data(index, Qt::EditRole) == value) return true;
    try {
        // The table edits its current row, so it is moved to this row first; a DbError from the
        // move or the assignment is reported through refused().
        if (r != t->currentRow()) t->gotoBookmark(t->bookmarkAt(r));
        if (!t->isEditing()) t->edit();
        // Memo and lookup fields take their value as a string; all other fields take the variant.
        if (f->type() == db::FieldType::Memo || f->isLookup()) {
            f->setAsString(value.toString());
        } else {
            f->setAsVariant(value);
        }
    } catch (const db::DbError& e) {
        emit refused(e.message());
        return false;
    }
    return true;
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) {
        const db::Table* t = table();
        // Only the table's current row shows an indicator; every other row header is empty.
        return t && tableRow(section) == t->currentRow() ? indicator(*t) : QString();
    }
    if (section < 0 || section >= columnCountAll()) return {};
    const DBGridColumn& col = m_columns[section];
    if (!col.caption.isEmpty()) return col.caption;
    if (const db::Field* f = field(section)) return f->displayName();
    return col.fieldName;
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const DBGridColumn& col = m_columns[index.column()];
    // A cell is editable only when its column is not read-only, is not an image column and has a
    // field in the open table.
    if (!col.readOnly && col.editor != ColumnEditor::Image && field(index.column())) flags |= Qt::ItemIsEditable;
    return flags;
}

}  // namespace widgets
