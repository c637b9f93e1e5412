#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportLayout.h"

#include <QDate>

#include <vector>

namespace report {

class ReportDataset;

// A report object: the layout it holds now (the one it was made with until a
// file is loaded into it) and the datasets its layouts may name.
class Report {
public:
    Report(ReportLayout layout, std::vector<ReportDataset*> datasets);

    const ReportLayout& layout() const { return m_layout; }
    void setLayout(ReportLayout layout) { m_layout = std::move(layout); }
    const std::vector<ReportDataset*>& datasets() const { return m_datasets; }

    // Replaces the layout with a file's; throws ReportError and keeps the
    // layout it holds when the file cannot be read.
    void loadFromFile(const QString& path);

    // Walks the datasets; throws ReportError (or the datasets' own errors).
    PreparedReport prepare(const QDate& printDate) const;
    // The same with another page setup, for the previewer's page settings.
    PreparedReport prepare(const QDate& printDate, const PageSetup& page) const;

private:
    ReportLayout m_layout;
    std::vector<ReportDataset*> m_datasets;
};

}  // namespace report
