#pragma once

#include "platform/widgets/DBGridColumn.h"

#include <QVariant>
#include <QWidget>

namespace db {
class DataSource;
}

namespace widgets {

class DBGridFooter;
class DBGridModel;
class DBGridView;

// A data grid: one table view over a data source with its columns, an optional
// footer of sums, header sorting and filtering that can be switched off, and
// the row options the program's grids use.
class DBGrid : public QWidget {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    DBGridView* view() const { return m_view; }
    DBGridModel* model() const { return m_model; }

    void setDataSource(db::DataSource* source);
    int addColumn(const DBGridColumn& column);
    int columnIndex(const QString& name) const;
    // The column's own width; with auto-width the columns are shown in
    // proportion to these. Dragging a border sets them from what is shown.
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    // Sorting by clicking a header, and the header filter (right click):
    // for the whole view, and per column through DBGridColumn.
    void setSortingEnabled(bool on);
    bool sortingEnabled() const { return m_sorting; }
    void setFilteringEnabled(bool on) { m_filtering = on; }
    void setFooterVisible(bool on);
    // Tab moves cell by cell inside the grid instead of leaving it.
    void setTabCells(bool on);
    // The columns share the grid's width in proportion to their widths.
    void setColumnAutoWidth(bool on);
    // Row heights follow the text of the rows in sight; only those rows are
    // ever read for it, and a hidden grid reads none until it is shown.
    void setCellAutoHeight(bool on);
    void setShowIndicator(bool on);

    // The cell whose editor is open and what the editor would hand over now,
    // before the user has finished the cell; column -1 when no editor is open
    // or what it holds cannot be read.
    struct PendingCell {
        int column = -1;
        QVariant value;
    };
    PendingCell pendingCell() const;

signals:
    // The focus went from the grid to another control of its window.
    void exited();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void headerClicked(int section);
    void headerMenu(const QPoint& pos);
    void columnResized(int column, int oldWidth, int width);
    void fitColumns();
    void fitColumnsNow();
    void fitRowHeights();
    void onFocusChanged(QWidget* old, QWidget* now);

    DBGridModel* m_model = nullptr;
    DBGridView* m_view = nullptr;
    DBGridFooter* m_footer = nullptr;
    bool m_sorting = true;
    bool m_filtering = true;
    bool m_autoWidth = false;
    bool m_autoHeight = false;
    bool m_fittingRows = false;
    bool m_rowsUnfitted = false;
    bool m_fittingColumns = false;
};

}  // namespace widgets
