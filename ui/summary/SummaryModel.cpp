/*
 * Turns a cash summary table into a grid: one row per period plus a total row, and columns for the
 * label, each subject, then money in, money out and difference over all subjects. setTable
 * replaces the whole table with a model reset. setFigure only changes which figure the subject
 * columns show, so it signals changed data instead. value is the one numeric source: data formats
 * and colours it, and csv writes it as numbers, so the view and the file agree.
 */
#include "ui/summary/SummaryModel.h"

#include "cashbook/CashCsvExport.h"
#include "platform/db/DisplayFormat.h"
#include "platform/text/Csv.h"

#include <QBrush>
#include <QFont>

#include <cmath>

namespace ui {

namespace {

// The three columns of all subjects after the subjects' own.
enum Totals { TotalIn, TotalOut, TotalDifference, TotalColumns };

}  // namespace

SummaryModel::SummaryModel(QObject* parent) : QAbstractTableModel(parent) {}

void SummaryModel::setTable(cashbook::CashSummary::Table table, const QString& periodHeading, const QString& totalLabel)
{
    beginResetModel();
    m_table = std::move(table);
    m_periodHeading = periodHeading;
    m_totalLabel = totalLabel;
    endResetModel();
}

void SummaryModel::setFigure(Figure figure)
{
    m_figure = figure;
    // Only columns 1 to subjectCount depend on the figure, since the label and total columns do
    // not, so only that block is marked changed. With no subjects that range would be inverted, so
    // nothing is emitted.
    if (rowCount() > 0 && subjectCount() > 0)
        emit dataChanged(index(0, 1), index(rowCount() - 1, subjectCount()));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int SummaryModel::rowCount(const QModelIndex& parent) const
{
    // An empty table still has one row, the total row.
    return parent.isValid() ? 0 : totalRow() + 1;
}

int SummaryModel::columnCount(const QModelIndex& parent) const
{
    // For example, 4 subjects give 1 + 4 + 3 = 8 columns.
    return parent.isValid() ? 0 : 1 + subjectCount() + TotalColumns;
}

cashbook::CashSummary::Amount SummaryModel::amount(int row, int subject) const
{
    // A subject of -1 asks for the sum over all subjects. On the total row that is the table's
    // grand total; on a period row it is that period's total.
    if (row == totalRow()) {
        return subject < 0 ? m_table.total() : m_table.subjectTotal(static_cast<std::size_t>(subject));
    }
    const auto period = static_cast<std::size_t>(row);
    return subject < 0 ? m_table.periodTotal(period) : m_table.cells[period][static_cast<std::size_t>(subject)];
}

double SummaryModel::value(int row, int column) const
{
    // Column 0 holds the label, not a number, and rows outside the grid give 0.
    if (column <= 0 || row < 0 || row > totalRow()) return 0;
    // Subject columns use the chosen figure. The three total columns ignore it and take in, out or
    // difference. With 4 subjects, column 6 gives 6 - 4 - 1 = 1, which is TotalOut.
    if (column <= subjectCount()) return cashbook::SummaryReport::figure(amount(row, column - 1), m_figure);
    const cashbook::CashSummary::Amount all = amount(row, -1);
    switch (column - subjectCount() - 1) {
    case TotalIn: return all.in;
    case TotalOut: return all.out;
    default: return all.difference();
    }
}

QVariant SummaryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int row = index.row();
    const int column = index.column();
    // Both the total row and the three total columns are shown in bold.
    const bool total = row == totalRow() || column > subjectCount();
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0) return row == totalRow() ? m_totalLabel : m_table.periods[static_cast<std::size_t>(row)].label;
        return db::formatNumber(value(row, column), QStringLiteral("#,###"));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue((column == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Rounding first means a value that rounds to zero is never shown in red.
        if (column > 0 && std::round(value(row, column)) < 0) return QBrush(Qt::red);
        return {};
    case Qt::FontRole:
        if (total) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ToolTipRole:
        // The total row covers no single date range, so it has no tooltip.
        if (row < totalRow()) {
            const cashbook::CashSummary::Period& p = m_table.periods[static_cast<std::size_t>(row)];
            return QStringLiteral("%1〜%2").arg(p.from.toString(QStringLiteral("yyyy/MM/dd")), p.to.toString(QStringLiteral("yyyy/MM/dd")));
        }
        return {};
    default:
        return {};
    }
}

QVariant SummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section >= 1 && section <= subjectCount())
        return m_table.subjects[static_cast<std::size_t>(section - 1)].name;
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0) return m_periodHeading;
    if (section <= subjectCount()) return m_table.subjects[static_cast<std::size_t>(section - 1)].name;
    switch (section - subjectCount() - 1) {
    case TotalIn: return QStringLiteral("入金計");
    case TotalOut: return QStringLiteral("出金計");
    default: return QStringLiteral("差引");
    }
}

QString SummaryModel::csv() const
{
    QStringList heading;
    for (int c = 0; c < columnCount(); ++c) {
        const QString name = headerData(c, Qt::Horizontal).toString();
        // Subject headings name the figure in brackets, so the file says what its numbers mean.
        // Total headings stay as they are.
        heading << (c >= 1 && c <= subjectCount() ? QStringLiteral("%1（%2）").arg(name, cashbook::SummaryReport::figureName(m_figure)) : name);
    }
    QString text = platform::Csv::record(heading);
    for (int r = 0; r < rowCount(); ++r) {
        QStringList cells{data(index(r, 0)).toString()};
        // Numbers are taken from value rather than from the formatted display text.
        for (int c = 1; c < columnCount(); ++c) cells << cashbook::CashCsvExport::amountText(value(r, c));
        text += platform::Csv::record(cells);
    }
    return text;
}

}  // namespace ui
