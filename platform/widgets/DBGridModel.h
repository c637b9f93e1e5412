#pragma once

#include "platform/db/DataLink.h"
#include "platform/widgets/DBGridColumn.h"
#include "platform/widgets/ThumbnailLoader.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QPixmap>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace db {
class DataSource;
class Field;
class Table;
}

namespace widgets {

// The rows of a data source's table as a Qt model. Cells are read from the
// table's rows in memory when the view asks for them, so a view over 110,000
// rows costs only what it shows. Sorting and filtering by column reorder the
// view, never the table.
class DBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DBGridModel(QObject* parent = nullptr);
    ~DBGridModel() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return m_link.dataSource(); }
    db::Table* table() const;

    int addColumn(const DBGridColumn& column);
    const DBGridColumn& column(int c) const { return m_columns[c]; }
    DBGridColumn& column(int c) { return m_columns[c]; }
    int columnCountAll() const { return static_cast<int>(m_columns.size()); }
    // The field of column `c` while the table is open, else nullptr.
    db::Field* field(int c) const;

    // Table row shown in view row `row`, and back; -1 when none.
    int tableRow(int row) const;
    int viewRow(int tableRow) const;

    // Sorting: a column and direction, or none (column -1).
    void sortBy(int c, Qt::SortOrder order);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // Filtering: only rows whose display text in column `c` is `text`; an
    // empty optional clears the column's filter.
    void setColumnFilter(int c, const std::optional<QString>& text);
    std::optional<QString> columnFilter(int c) const;
    // The distinct display texts of column `c`, sorted.
    QStringList distinctTexts(int c, int limit = 500) const;

    // Sum of the column's numbers over the rows the view shows.
    double columnSum(int c) const;
    QString formatted(int c, double value) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // False when the table refused the value; refused() then says why.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Raised after the rows or values changed (for footers), and when the
    // table moved to another row (for the view's current row).
    std::function<void()> onRowsChanged;
    std::function<void()> onScrolled;
    // Raised before the table stores or leaves its row: the cell still open
    // hands over what it holds, or throws db::DbError when it cannot.
    std::function<void()> onUpdateData;

signals:
    // A value was refused, with the table's words; the grid shows them.
    void refused(const QString& message);

private:
    class Link : public db::DataLink {
    public:
        explicit Link(DBGridModel& model) : m_model(model) {}

    protected:
        void activeChanged() override { m_model.rowsChanged(); }
        void dataSetChanged() override { m_model.rowsChanged(); }
        void dataSetScrolled() override { m_model.scrolled(); }
        void recordChanged(db::Field*) override { m_model.currentChanged(); }
        void editingChanged() override { m_model.currentChanged(); }
        void updateData() override
        {
            if (m_model.onUpdateData) m_model.onUpdateData();
        }

    private:
        DBGridModel& m_model;
    };

    void rowsChanged();
    void scrolled();
    void currentChanged();
    void rebuildOrder();
    bool mapped() const { return m_sortColumn >= 0 || !m_filters.empty(); }
    QString cellText(int tableRow, int c) const;
    QPixmap thumbnail(int tableRow, int c) const;
    void thumbnailReady(quint64 id, const QImage& image);

    Link m_link{*this};
    std::vector<DBGridColumn> m_columns;
    int m_count = 0;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::map<int, QString> m_filters;
    // View row -> table row while sorted or filtered.
    std::vector<int> m_order;
    mutable QCache<quint64, QString> m_memoCache{4000};
    mutable QCache<quint64, QPixmap> m_thumbCache{200};
    // Pictures are made into thumbnails off the window's thread (started by
    // the first picture a grid shows); until one is ready its cell shows an
    // empty place of the thumbnail's height.
    mutable std::unique_ptr<ThumbnailLoader> m_thumbnails;
    mutable std::set<quint64> m_thumbsPending;
};

}  // namespace widgets
