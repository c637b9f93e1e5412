#include "platform/widgets/DBGrid.h"

#include "platform/db/DbError.h"
#include "platform/widgets/DBGridDelegate.h"
#include "platform/widgets/DBGridFooter.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/DBGridView.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace widgets {

namespace {
constexpr int kMaxFittedRowHeight = 200;
}

DBGrid::DBGrid(QWidget* parent) : QWidget(parent)
{
    m_model = new DBGridModel(this);
    m_view = new DBGridView(*m_model, this);
    auto* delegate = new DBGridDelegate(*m_model, m_view);
    m_view->setItemDelegate(delegate);
    // After the event that found it: the editor stays open with what was typed.
    connect(delegate, &DBGridDelegate::refused, this, [this](QWidget* editor, const QString& message) {
        QTimer::singleShot(0, this, [this, e = QPointer<QWidget>(editor), message] {
            Dialogs::warning(message, this);
            if (e) e->setFocus();
        });
    }, Qt::DirectConnection);
    m_footer = new DBGridFooter(*m_model, *m_view, this);
    m_footer->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    setFocusProxy(m_view);

    QHeaderView* header = m_view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::sectionClicked, this, &DBGrid::headerClicked);
    connect(header, &QHeaderView::sectionResized, this, &DBGrid::columnResized);
    connect(header, &QWidget::customContextMenuRequested, this, &DBGrid::headerMenu);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);

    m_model->onRowsChanged = [this] {
        m_footer->invalidate();
        if (m_autoHeight) QTimer::singleShot(0, this, &DBGrid::fitRowHeights);
    };
    m_model->onScrolled = [this] { m_view->followTable(); };
    m_model->onUpdateData = [this, delegate] {
        // The row is about to be stored or left (登録, another day): what the
        // open cell holds goes with it, and an amount that cannot be read
        // keeps the whole row where it is.
        QString refusal;
        if (m_view->refusingEditor(&refusal)) throw db::DbError(refusal);
        const QModelIndex index = m_view->currentIndex();
        if (QWidget* editor = index.isValid() ? m_view->indexWidget(index) : nullptr)
            delegate->setModelData(editor, m_model, index);
    };
    connect(m_model, &DBGridModel::refused, this, [this](const QString& message) { Dialogs::applicationError(message, this); });
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_autoHeight) fitRowHeights();
    });
    m_view->viewport()->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &DBGrid::onFocusChanged);
}

DBGrid::PendingCell DBGrid::pendingCell() const
{
    const QModelIndex index = m_view->currentIndex();
    QWidget* editor = index.isValid() ? m_view->indexWidget(index) : nullptr;
    const auto* delegate = qobject_cast<const DBGridDelegate*>(m_view->itemDelegate());
    PendingCell cell;
    if (editor && delegate && delegate->editorValue(editor, index.column(), cell.value)) cell.column = index.column();
    return cell;
}

DBGrid::~DBGrid()
{
    // QWidget's destructor moves the focus away and tells the application, and
    // deletes the view and the model, which may still report: by then this is
    // no DBGrid to be told any more.
    disconnect(qApp, &QApplication::focusChanged, this, &DBGrid::onFocusChanged);
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

void DBGrid::setDataSource(db::DataSource* source)
{
    m_model->setDataSource(source);
}

int DBGrid::addColumn(const DBGridColumn& column)
{
    const int c = m_model->addColumn(column);
    m_footer->invalidate();
    m_fittingColumns = true;
    m_view->setColumnWidth(c, column.width);
    m_fittingColumns = false;
    if (column.editor == ColumnEditor::Image) {
        m_view->verticalHeader()->setDefaultSectionSize(
            std::max(m_view->verticalHeader()->defaultSectionSize(), 52));
    }
    fitColumns();
    return c;
}

int DBGrid::columnIndex(const QString& name) const
{
    for (int c = 0; c < m_model->columnCountAll(); ++c) {
        if (m_model->column(c).name == name) return c;
    }
    return -1;
}

int DBGrid::columnWidth(int column) const
{
    return m_model->column(column).width;
}

void DBGrid::setColumnWidth(int column, int width)
{
    m_model->column(column).width = width;
    m_fittingColumns = true;
    m_view->setColumnWidth(column, width);
    m_fittingColumns = false;
    fitColumns();
}

void DBGrid::setSortingEnabled(bool on)
{
    m_sorting = on;
    if (!on && m_model->sortColumn() >= 0) {
        m_model->sortBy(-1, Qt::AscendingOrder);
        m_view->horizontalHeader()->setSortIndicatorShown(false);
    }
}

void DBGrid::setFooterVisible(bool on)
{
    m_footer->setVisible(on);
}

void DBGrid::setTabCells(bool on)
{
    m_view->setTabKeyNavigation(on);
}

void DBGrid::setColumnAutoWidth(bool on)
{
    m_autoWidth = on;
    m_view->horizontalHeader()->setStretchLastSection(false);
    fitColumns();
}

void DBGrid::setCellAutoHeight(bool on)
{
    m_autoHeight = on;
    m_view->setWordWrap(on);
    if (on) fitRowHeights();
}

void DBGrid::setShowIndicator(bool on)
{
    m_view->verticalHeader()->setVisible(on);
}

void DBGrid::headerClicked(int section)
{
    if (!m_sorting || !m_model->column(section).sortable) return;
    // Ascending, descending, then back to the table's own order.
    if (m_model->sortColumn() != section) {
        m_model->sortBy(section, Qt::AscendingOrder);
    } else if (m_model->sortOrder() == Qt::AscendingOrder) {
        m_model->sortBy(section, Qt::DescendingOrder);
    } else {
        m_model->sortBy(-1, Qt::AscendingOrder);
    }
    QHeaderView* header = m_view->horizontalHeader();
    header->setSortIndicatorShown(m_model->sortColumn() >= 0);
    if (m_model->sortColumn() >= 0) header->setSortIndicator(section, m_model->sortOrder());
    m_view->followTable();
}

void DBGrid::headerMenu(const QPoint& pos)
{
    const int section = m_view->horizontalHeader()->logicalIndexAt(pos);
    if (section < 0 || !m_filtering || !m_model->column(section).filterable) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("FilterMenu"));
    QAction* all = menu.addAction(QStringLiteral("(すべて)"));
    all->setCheckable(true);
    all->setChecked(!m_model->columnFilter(section));
    connect(all, &QAction::triggered, this, [this, section] { m_model->setColumnFilter(section, std::nullopt); });
    menu.addSeparator();
    for (const QString& text : m_model->distinctTexts(section)) {
        QAction* a = menu.addAction(text.isEmpty() ? QStringLiteral("(空白)") : text.left(40));
        a->setCheckable(true);
        a->setChecked(m_model->columnFilter(section) == text);
        connect(a, &QAction::triggered, this, [this, section, text] { m_model->setColumnFilter(section, text); });
    }
    menu.exec(m_view->horizontalHeader()->mapToGlobal(pos));
    m_view->followTable();
}

void DBGrid::columnResized(int column, int, int width)
{
    if (m_fittingColumns || column < 0 || column >= m_model->columnCountAll()) return;
    // The user dragged a border: what is shown now becomes the widths to keep.
    if (m_autoWidth) {
        for (int c = 0; c < m_model->columnCountAll(); ++c) m_model->column(c).width = m_view->columnWidth(c);
        fitColumns();
    } else {
        m_model->column(column).width = width;
    }
}

void DBGrid::fitColumns()
{
    if (!m_autoWidth) return;
    m_fittingColumns = true;
    fitColumnsNow();
    m_fittingColumns = false;
}

void DBGrid::fitColumnsNow()
{
    int total = 0;
    for (int c = 0; c < m_model->columnCountAll(); ++c) {
        if (!m_view->isColumnHidden(c)) total += m_model->column(c).width;
    }
    const int available = m_view->viewport()->width();
    if (total <= 0 || available <= 0) return;
    int used = 0;
    int last = -1;
    for (int c = 0; c < m_model->columnCountAll(); ++c) {
        if (m_view->isColumnHidden(c)) continue;
        const int w = m_model->column(c).width * available / total;
        m_view->setColumnWidth(c, w);
        used += w;
        last = c;
    }
    if (last >= 0) m_view->setColumnWidth(last, m_view->columnWidth(last) + available - used);
}

void DBGrid::fitRowHeights()
{
    if (!m_autoHeight || m_fittingRows) return;
    // A hidden grid is fitted when it is shown; until then it reads nothing.
    if (!m_view->isVisible()) {
        m_rowsUnfitted = true;
        return;
    }
    m_rowsUnfitted = false;
    m_fittingRows = true;
    // Only the rows in sight, each fitted before the next is placed under it.
    // Before the view has laid itself out its offset may lie past the rows
    // (no row at the top: fit the last ones) or far above the viewport (rows
    // above it are passed over, never fitted).
    const int height = m_view->viewport()->height();
    const int rows = m_model->rowCount();
    const auto fit = [&](int r) {
        m_view->resizeRowToContents(r);
        if (m_view->rowHeight(r) > kMaxFittedRowHeight) m_view->setRowHeight(r, kMaxFittedRowHeight);
    };
    const auto fitInSight = [&] {
        // Never more rows than the viewport can hold at the smallest height a row has.
        int budget = height / std::max(1, m_view->verticalHeader()->minimumSectionSize()) + 2;
        int first = m_view->rowAt(0);
        if (first < 0 && m_view->verticalHeader()->offset() > 0) {
            // Scrolled while the viewport was smaller: the view will show the
            // last rows at its foot, so those are fitted, from the bottom up.
            for (int r = rows - 1, y = height; r >= 0 && y > 0 && budget > 0; --r, --budget) {
                fit(r);
                y -= m_view->rowHeight(r);
            }
            return;
        }
        first = std::max(first, 0);
        int y = m_view->rowViewportPosition(first);
        for (int r = first; r < rows && y < height && budget > 0; ++r) {
            if (y + m_view->rowHeight(r) <= 0) {
                y += m_view->rowHeight(r);
                continue;
            }
            fit(r);
            y += m_view->rowHeight(r);
            --budget;
        }
    };
    // The current row in sight stays in sight: rows fitted above it push it
    // down, and the rows it brings back into sight are fitted in turn.
    const int current = m_view->currentIndex().row();
    const auto inSight = [&] {
        const int top = m_view->rowViewportPosition(current);
        return current >= 0 && top >= 0 && top + m_view->rowHeight(current) <= height;
    };
    const bool keepCurrent = inSight();
    fitInSight();
    for (int pass = 0; keepCurrent && !inSight() && pass < 3; ++pass) {
        m_view->scrollTo(m_view->currentIndex());
        fitInSight();
    }
    m_fittingRows = false;
}

void DBGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_rowsUnfitted) fitRowHeights();
}

void DBGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

bool DBGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
        fitColumns();
        if (m_autoHeight) fitRowHeights();
    }
    return QWidget::eventFilter(watched, event);
}

void DBGrid::onFocusChanged(QWidget* old, QWidget* now)
{
    const bool wasInside = old && (old == this || isAncestorOf(old));
    const bool isInside = now && (now == this || isAncestorOf(now));
    // Only a control of this window takes the focus from the grid: a message
    // box (the grid's own refusal among them), a pop-up or another program
    // coming to the front leave the user in the grid, and the focus comes
    // back to it. So does a cell holding what cannot be read, at once: the
    // row is not left with part of what was typed.
    if (wasInside && !isInside && now && now->window() == window() && !m_view->refusingEditor()) emit exited();
}

}  // namespace widgets
