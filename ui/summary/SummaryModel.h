#pragma once

#include "cashbook/CashSummary.h"
#include "cashbook/SummaryReport.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace ui {

// The summary as the window's table: periods down, then the total row;
// the chosen figure of each subject across, then money in, money out and
// the difference of all subjects.
class SummaryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Figure = cashbook::SummaryReport::Figure;

    explicit SummaryModel(QObject* parent = nullptr);

    void setTable(cashbook::CashSummary::Table table, const QString& periodHeading, const QString& totalLabel);
    void setFigure(Figure figure);
    const cashbook::CashSummary::Table& table() const { return m_table; }
    Figure figure() const { return m_figure; }
    // The row of the totals, after the periods.
    int totalRow() const { return static_cast<int>(m_table.periods.size()); }
    // The subjects' columns come after the period's, the totals' after them.
    int subjectCount() const { return static_cast<int>(m_table.subjects.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The value a cell shows, as a number; the label column has none.
    double value(int row, int column) const;
    // The table as CSV records: the headings, then each row with plain numbers.
    QString csv() const;

private:
    cashbook::CashSummary::Amount amount(int row, int subject) const;

    cashbook::CashSummary::Table m_table;
    QString m_periodHeading;
    QString m_totalLabel;
    Figure m_figure = Figure::Out;
};

}  // namespace ui
