#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportLayout.h"

#include <QDate>

#include <vector>

namespace report {

class ReportDataset;

// A report object: the layout it holds now (the one it was made with until a
// file is loaded into it), the file that layout came from, and the datasets
// its layouts may name.
class Report {
public:
    Report(ReportLayout layout, std::vector<ReportDataset*> datasets);

    const ReportLayout& layout() const { return m_layout; }
    // The file of the layout held; empty when it came from no file.
    const QString& fileName() const { return m_fileName; }
    void setLayout(ReportLayout layout, const QString& fileName = {})
    {
        m_layout = std::move(layout);
        m_fileName = fileName;
    }
    // The layout the object was made with.
    const ReportLayout& builtInLayout() const { return m_builtIn; }
    const std::vector<ReportDataset*>& datasets() const { return m_datasets; }

    // Replaces the layout with a file's; throws ReportError and keeps the
    // layout it holds when the file cannot be read.
    void loadFromFile(const QString& path);

    // Walks the datasets; throws ReportError (or the datasets' own errors).
    PreparedReport prepare(const QDate& printDate) const;
    // The same with another page setup, for the previewer's page settings.
    PreparedReport prepare(const QDate& printDate, const PageSetup& page) const;

private:
    ReportLayout m_builtIn;
    ReportLayout m_layout;
    QString m_fileName;
    std::vector<ReportDataset*> m_datasets;
};

}  // namespace report
