/*
 * Serves rows to the report preparer in one of two ways. In the first, rows come from a db::Table
 * whose cursor first and next move. In the second, they come from rows held in memory, indexed by
 * m_row. Aliases are matched without regard to case. Cells come back as display text, plus the
 * value for Float fields.
 */
#include "platform/report/ReportDataset.h"

#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/ReportError.h"

namespace report {

ReportDataset::ReportDataset(QString userName, db::Table& table, std::vector<Alias> aliases)
    : m_userName(std::move(userName)), m_table(&table), m_aliases(std::move(aliases))
{
}

ReportDataset::ReportDataset(QString userName, QStringList aliases, std::vector<std::vector<Cell>> rows)
    : m_userName(std::move(userName)), m_rows(std::move(rows))
{
    // Rows held in memory have no fields, so each alias names itself.
    for (const QString& alias : aliases) m_aliases.push_back({alias, alias});
}

QStringList ReportDataset::aliases() const
{
    QStringList names;
    for (const Alias& a : m_aliases) names << a.alias;
    return names;
}

void ReportDataset::first()
{
    if (m_table) m_table->first();
    m_row = 0;
}

void ReportDataset::next()
{
    if (m_table) m_table->next();
    else if (m_row < m_rows.size()) ++m_row;
}

bool ReportDataset::eof() const
{
    if (!m_table) return m_row >= m_rows.size();
    // A table that reports itself empty counts as ended, wherever its cursor is.
    return m_table->isEmpty() || m_table->eof();
}

std::size_t ReportDataset::column(const QString& alias) const
{
    for (std::size_t i = 0; i < m_aliases.size(); ++i)
        if (m_aliases[i].alias.compare(alias, Qt::CaseInsensitive) == 0) return i;
    throw ReportError(QStringLiteral("データセット \"%1\" にフィールド \"%2\" がありません。").arg(m_userName, alias));
}

db::Field& ReportDataset::field(const QString& alias) const
{
    for (const Alias& a : m_aliases) {
        if (a.alias.compare(alias, Qt::CaseInsensitive) != 0) continue;
        // An alias whose field the table lacks passes on to any later alias of the same name, then
        // to the error.
        if (db::Field* f = m_table->findField(a.field)) return *f;
    }
    throw ReportError(QStringLiteral("データセット \"%1\" にフィールド \"%2\" がありません。").arg(m_userName, alias));
}

ReportDataset::Cell ReportDataset::cell(const QString& alias) const
{
    if (!m_table) {
        const std::size_t c = column(alias);
        // A row past the end, or a row shorter than the aliases, yields an empty Cell.
        return m_row < m_rows.size() && c < m_rows[m_row].size() ? m_rows[m_row][c] : Cell{};
    }
    const db::Field& f = field(alias);
    // A null field prints as empty text with no number.
    if (f.isNull()) return {};
    Cell c{f.displayText(), std::nullopt};
    if (f.type() == db::FieldType::Float) c.number = f.asFloat();
    return c;
}

QByteArray ReportDataset::bytes(const QString& alias) const
{
    // In-memory datasets hold no bytes, so the cell's text is returned as UTF-8.
    if (!m_table) return cell(alias).text.toUtf8();
    const db::Field& f = field(alias);
    return f.isNull() ? QByteArray() : f.asBytes();
}

}  // namespace report
