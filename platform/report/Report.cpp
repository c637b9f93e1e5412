/*
 * Keeps a report's built-in and current layouts and hands one of them, with the datasets, to a
 * ReportPreparer that builds the pages for a print date.
 */
#include "platform/report/Report.h"

#include "platform/report/LayoutFile.h"
#include "platform/report/ReportPreparer.h"

namespace report {

// m_builtIn is copied before layout is moved into m_layout, since the members are declared in that
// order.
Report::Report(ReportLayout layout, std::vector<ReportDataset*> datasets)
    : m_builtIn(layout), m_layout(std::move(layout)), m_datasets(std::move(datasets))
{
}

void Report::loadFromFile(const QString& path)
{
    m_layout = LayoutFile::load(path);
    m_fileName = path;
}

PreparedReport Report::prepare(const QDate& printDate) const
{
    return ReportPreparer(m_layout, m_datasets, printDate).prepare();
}

PreparedReport Report::prepare(const QDate& printDate, const PageSetup& page) const
{
    // A copy, so the held layout keeps its own page setup.
    ReportLayout layout = m_layout;
    layout.page = page;
    return ReportPreparer(layout, m_datasets, printDate).prepare();
}

}  // namespace report
