#include "platform/report/ReportDataset.h"

#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/ReportError.h"

namespace report {

ReportDataset::ReportDataset(QString userName, db::Table& table, std::vector<Alias> aliases)
    : m_userName(std::move(userName)), m_table(table), m_aliases(std::move(aliases))
{
}

QStringList ReportDataset::aliases() const
{
    QStringList names;
    for (const Alias& a : m_aliases) names << a.alias;
    return names;
}

void ReportDataset::first()
{
    m_table.first();
}

void ReportDataset::next()
{
    m_table.next();
}

bool ReportDataset::eof() const
{
    return m_table.isEmpty() || m_table.eof();
}

db::Field& ReportDataset::field(const QString& alias) const
{
    for (const Alias& a : m_aliases) {
        if (a.alias.compare(alias, Qt::CaseInsensitive) != 0) continue;
        if (db::Field* f = m_table.findField(a.field)) return *f;
    }
    throw ReportError(QStringLiteral("データセット \"%1\" にフィールド \"%2\" がありません。").arg(m_userName, alias));
}

ReportDataset::Cell ReportDataset::cell(const QString& alias) const
{
    const db::Field& f = field(alias);
    if (f.isNull()) return {};
    Cell c{f.displayText(), std::nullopt};
    if (f.type() == db::FieldType::Float) c.number = f.asFloat();
    return c;
}

QByteArray ReportDataset::bytes(const QString& alias) const
{
    const db::Field& f = field(alias);
    return f.isNull() ? QByteArray() : f.asBytes();
}

}  // namespace report
