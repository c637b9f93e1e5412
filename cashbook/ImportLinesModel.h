#pragma once

#include "cashbook/CashCsvImport.h"

#include <QAbstractTableModel>

namespace cashbook {

// The lines an import would store, for the import window: a tick for each
// (duplicates start without one) and the code, both editable.
class ImportLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Chosen, FileLine, Date, Description, In, Out, Code, Status, ColumnCount };

    explicit ImportLinesModel(QObject* parent = nullptr);

    void setLines(std::vector<CashCsvImport::Line> lines);
    const std::vector<CashCsvImport::Line>& lines() const { return m_lines; }
    int chosenCount() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void chosenChanged();

private:
    std::vector<CashCsvImport::Line> m_lines;
};

}  // namespace cashbook
