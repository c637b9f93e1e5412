#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDataset.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

namespace data {
class TDtmDabrena;
}

namespace db {
class DataSource;
class Table;
}

namespace printing {

// The diary prints: the two report objects with the layouts the program is
// made with, the datasets their layouts name, and the walk over a range of days.
// The datasets walk table objects of their own, declared as the window's
// diary and day's lines are: the window stays on its day, unfiltered, and
// does not show every day of the range on its way (a picture decoded for
// the screen at each day cost more than the whole print).
class DiaryReports {
public:
    enum class Choice { Diary = 0, DiaryKinsen = 1, DiaryKinsenPicture = 2 };

    explicit DiaryReports(data::TDtmDabrena& dataModule);
    ~DiaryReports();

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
    // day or of a line is stored first, so the print shows what the user sees.
    // `page` replaces the layout's page setup. Throws DbError or ReportError.
    Result prepare(Choice choice, const QDate& from, const QDate& to, const QDate& printDate,
                   const std::optional<report::PageSetup>& page = std::nullopt);

private:
    data::TDtmDabrena& m_dm;
    std::unique_ptr<db::Table> m_diary;
    std::unique_ptr<db::DataSource> m_diarySource;
    std::unique_ptr<db::Table> m_kinsen;

public:
    // The same walk over a layout that no report object holds, for the designer's preview.
    report::PreparedReport prepareLayout(const report::ReportLayout& layout, const QDate& from, const QDate& to,
                                         const QDate& printDate);
    // What a layout's texts may name: the datasets' fields, [Date] and [Page].
    QStringList fieldExpressions() const;

    report::ReportDataset frxDBDsDiaryPrint;
    report::ReportDataset frxDBDsKinsenPrint;
    report::Report frxReportDiary;
    report::Report frxReportDiaryKinsen;

private:
    report::Report& reportFor(Choice choice, QString& problem);
    report::PreparedReport walk(const report::Report& object, const QDate& from, const QDate& to, const QDate& printDate,
                                const std::optional<report::PageSetup>& page);
};

}  // namespace printing
