/*
 * A table model over a vector of CashCsvImport::Line for the import window. setLines replaces
 * every line through a model reset; data formats dates and amounts, shades duplicates and explains
 * them in the Status column; setData changes only the tick and the code. chosenChanged fires on
 * every reset and every tick change so that a count built from chosenCount can be brought up to
 * date.
 */
#include "cashbook/ImportLinesModel.h"

#include "cashbook/CsvMapping.h"
#include "platform/db/DisplayFormat.h"

#include <QBrush>

#include <algorithm>
#include <cmath>

namespace cashbook {

ImportLinesModel::ImportLinesModel(QObject* parent) : QAbstractTableModel(parent) {}

void ImportLinesModel::setLines(std::vector<CashCsvImport::Line> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
    // A new set of lines carries ticks of its own, so listeners must count again.
    emit chosenChanged();
}

int ImportLinesModel::chosenCount() const
{
    // Counted afresh on each call by walking every line.
    return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [](const auto& l) { return l.chosen; }));
}

int ImportLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

int ImportLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ImportLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const CashCsvImport::Line& line = m_lines[static_cast<std::size_t>(index.row())];
    // "#,###" as the cash grids show amounts, with the decimals a file may have.
    const auto amount = [](const std::optional<double>& v) {
        if (!v) return QString();
        // 1234 shows as "1,234" and 1234.5 as "1,234.50"; an empty optional leaves the cell blank,
        // so a line with only an outgoing amount shows nothing under 入金.
        return db::formatNumber(*v, std::floor(*v) == *v ? QStringLiteral("#,###") : QStringLiteral("#,##0.00"));
    };
    if (role == Qt::CheckStateRole && index.column() == Chosen) return line.chosen ? Qt::Checked : Qt::Unchecked;
    // Returned for every column, so the whole row of a duplicate is shaded.
    if (role == Qt::BackgroundRole && line.duplicate) return QBrush(QColor(0xff, 0xf3, 0xc4));
    if (role == Qt::TextAlignmentRole && (index.column() == In || index.column() == Out || index.column() == FileLine))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == Status && line.duplicate) return line.likeText();
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (index.column()) {
    case FileLine: return line.fileLine;
    case Date: return line.date.toString(QStringLiteral("yyyy/MM/dd"));
    case Description: return line.description;
    case In: return amount(line.in);
    case Out: return amount(line.out);
    case Code: return line.code;
    case Status: return line.duplicate ? line.likeText() : QString();
    default: return {};
    }
}

bool ImportLinesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid()) return false;
    CashCsvImport::Line& line = m_lines[static_cast<std::size_t>(index.row())];
    if (index.column() == Chosen && role == Qt::CheckStateRole) {
        // Any value but Qt::Checked, a partial check included, unticks the line.
        line.chosen = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {role});
        emit chosenChanged();
        return true;
    }
    if (index.column() == Code && role == Qt::EditRole) {
        // The code column holds 16 characters: a longer code is refused, not cut.
        const QString code = value.toString().trimmed();
        if (code.size() > CsvMapping::kCodeLength) return false;
        // An emptied cell stores CsvMapping::kNoCode rather than an empty string.
        line.code = code.isEmpty() ? CsvMapping::kNoCode : code;
        // DisplayRole is named too, since the same column shows the code.
        emit dataChanged(index, index, {role, Qt::DisplayRole});
        return true;
    }
    return false;
}

Qt::ItemFlags ImportLinesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the tick column is checkable and only the code column editable; every other cell is
    // read-only.
    if (index.column() == Chosen) f |= Qt::ItemIsUserCheckable;
    if (index.column() == Code) f |= Qt::ItemIsEditable;
    return f;
}

QVariant ImportLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    // In the order of the Column enum; ColumnCount bounds the index, so any other section gets an
    // empty QVariant.
    static const char* const names[] = {"取込", "行", "年月日", "摘要", "入金", "出金", "コード", "状態"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(names[section]) : QVariant();
}

}  // namespace cashbook
