#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDataset.h"

#include <QDate>
#include <QString>

#include <optional>

namespace data {
class TDtmDabrena;
}

namespace printing {

// The diary prints: the two report objects with the layouts the program is
// made with, the datasets their layouts name, and the walk over a range of days.
class DiaryReports {
public:
    enum class Choice { Diary = 0, DiaryKinsen = 1, DiaryKinsenPicture = 2 };

    explicit DiaryReports(data::TDtmDabrena& dataModule);

    // The layout file a choice looks for in the layout folder.
    static QString layoutFile(Choice choice);
    // The print window's caption for a choice.
    static QString caption(Choice choice);

    struct Result {
        report::PreparedReport pages;
        // Why the choice's layout file could not be used; the object's layout printed instead.
        QString layoutProblem;
    };
    // Prints the days from `from` to `to`, both included. A pending edit of the
    // diary is stored first, so the print shows what the user sees; the diary
    // table is filtered to the range for the walk and afterwards back
    // unfiltered on the day it stood on, also when the walk failed. `page`
    // replaces the layout's page setup. Throws DbError or ReportError.
    Result prepare(Choice choice, const QDate& from, const QDate& to, const QDate& printDate,
                   const std::optional<report::PageSetup>& page = std::nullopt);

    report::ReportDataset frxDBDsDiaryPrint;
    report::ReportDataset frxDBDsKinsenPrint;
    report::Report frxReportDiary;
    report::Report frxReportDiaryKinsen;

private:
    report::Report& reportFor(Choice choice, QString& problem);

    data::TDtmDabrena& m_dm;
};

}  // namespace printing
