/*
 * Holds the diary print machinery. It owns a diary table and a cash table of its own, two datasets
 * that map the layouts' field names to their columns, and two report objects built from the
 * built-in layouts. prepare() picks the object for a choice, which may load a layout file from the
 * layout folder, and then walks the days. walk() stores pending edits of the data module's tables,
 * filters its own diary table to the date range, opens both tables and prepares the pages. It
 * closes them again whether or not that succeeds.
 */
#include "printing/DiaryReports.h"

#include "data/DtmDabrena.h"
#include "data/TableObjects.h"
#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/report/ReportError.h"
#include "printing/DiaryLayouts.h"

#include <QDir>
#include <QFileInfo>

namespace printing {

using report::ReportDataset;

// Members are built in declaration order, which this list follows: the data source needs the diary
// table, the cash table needs the data source, the datasets need the tables, and the reports need
// the datasets.
DiaryReports::DiaryReports(data::TDtmDabrena& dataModule)
    : m_dm(dataModule),
      m_diary(data::makeIBTableDiary(dataModule.IBDatabaseDabrena)),
      m_diarySource(std::make_unique<db::DataSource>(m_diary.get())),
      m_kinsen(data::makeIBTableKinsen(dataModule.IBDatabaseDabrena, m_diarySource.get(), dataModule.IBTableKamoku.get())),
      frxDBDsDiaryPrint(QStringLiteral("frxDBDatasetDiary"), *m_diary,
                        {{QStringLiteral("Date"), QStringLiteral("DATE")},
                         {QStringLiteral("Weather"), QStringLiteral("WEATHER")},
                         {QStringLiteral("Received"), QStringLiteral("RECEIVED")},
                         {QStringLiteral("Sent"), QStringLiteral("SENT")},
                         {QStringLiteral("Diary"), QStringLiteral("DIARY")},
                         {QStringLiteral("Picture"), QStringLiteral("PICTURE")}}),
      frxDBDsKinsenPrint(QStringLiteral("frxDBDatasetKinsen"), *m_kinsen,
                         {{QStringLiteral("DATE"), QStringLiteral("DATE")},
                          {QStringLiteral("CODE"), QStringLiteral("CODE")},
                          {QStringLiteral("KAMOKU"), QStringLiteral("KAMOKU")},
                          {QStringLiteral("TEKIYOU"), QStringLiteral("TEKIYOU")},
                          {QStringLiteral("NYUUKIN"), QStringLiteral("NYUUKIN")},
                          {QStringLiteral("SHUKKIN"), QStringLiteral("SHUKKIN")},
                          {QStringLiteral("ZANDAKA"), QStringLiteral("ZANDAKA")}}),
      frxReportDiary(DiaryLayouts::diaryKinsenPicture(), {&frxDBDsDiaryPrint, &frxDBDsKinsenPrint}),
      frxReportDiaryKinsen(DiaryLayouts::diaryKinsen(), {&frxDBDsDiaryPrint, &frxDBDsKinsenPrint})
{
}

DiaryReports::~DiaryReports() = default;

QString DiaryReports::layoutFile(Choice choice)
{
    switch (choice) {
    case Choice::Diary: return QStringLiteral("日記印刷.fr3");
    case Choice::DiaryKinsen: return QStringLiteral("日記金銭印刷.fr3");
    case Choice::DiaryKinsenPicture: return QStringLiteral("日記金銭画像印刷.fr3");
    }
    // Reached only for a value outside the enumeration, which gets an empty string.
    return {};
}

QString DiaryReports::caption(Choice choice)
{
    switch (choice) {
    case Choice::Diary: return QStringLiteral("日記の印刷");
    case Choice::DiaryKinsen: return QStringLiteral("日記＋金銭の印刷");
    case Choice::DiaryKinsenPicture: return QStringLiteral("日記＋金銭＋画像の印刷");
    }
    return {};
}

report::Report& DiaryReports::reportFor(Choice choice, QString& problem)
{
    // Choices 1 and 2 share one object: a file loaded for one stays for the other.
    report::Report& object = choice == Choice::Diary ? frxReportDiary : frxReportDiaryKinsen;
    const QString path = QDir(data::IniDir).filePath(layoutFile(choice));
    // Without a layout folder or file, the object prints whatever layout it holds: the built-in
    // one or a file loaded before.
    if (!data::IniDir.isEmpty() && QFileInfo(path).isFile()) {
        try {
            object.loadFromFile(path);
        } catch (const report::ReportError& e) {
            // A failed load is reported through `problem`, and the same object is still returned.
            problem = e.message();
        }
    }
    return object;
}

DiaryReports::Result DiaryReports::prepare(Choice choice, const QDate& from, const QDate& to, const QDate& printDate,
                                           const std::optional<report::PageSetup>& page)
{
    Result result;
    // reportFor writes any loading problem straight into the result.
    const report::Report& object = reportFor(choice, result.layoutProblem);
    result.pages = walk(object, from, to, printDate, page);
    return result;
}

report::PreparedReport DiaryReports::prepareLayout(const report::ReportLayout& layout, const QDate& from, const QDate& to,
                                                   const QDate& printDate)
{
    // A temporary object over the same datasets; the layout's own page setup is used.
    const report::Report object(layout, {&frxDBDsDiaryPrint, &frxDBDsKinsenPrint});
    return walk(object, from, to, printDate, std::nullopt);
}

QStringList DiaryReports::fieldExpressions() const
{
    QStringList fields;
    for (const ReportDataset* d : {&frxDBDsDiaryPrint, &frxDBDsKinsenPrint}) {
        // One expression per alias in the form the layouts use, such as [frxDBDatasetDiary."Date"]
        // when the dataset's user name is frxDBDatasetDiary.
        for (const QString& alias : d->aliases()) fields << QStringLiteral("[%1.\"%2\"]").arg(d->userName(), alias);
    }
    fields << QStringLiteral("[Date]") << QStringLiteral("[Page]");
    return fields;
}

report::PreparedReport DiaryReports::walk(const report::Report& object, const QDate& from, const QDate& to,
                                          const QDate& printDate, const std::optional<report::PageSetup>& page)
{
    // These are the data module's tables, the ones the window shows, not the two this class walks.
    for (db::Table* shown : {m_dm.IBTableDiary.get(), m_dm.IBTableKinsen.get()}) {
        if (shown->isEditing()) shown->post();
    }
    // Closed again afterwards: the range's rows are not kept between prints.
    const auto close = [this] {
        m_kinsen->close();
        m_diary->close();
    };
    report::PreparedReport pages;
    try {
        // Both bounds are included, with `from` and `to` bound in that order.
        m_diary->setFilter(QStringLiteral("\"DATE\" >= ? AND \"DATE\" <= ?"), {from, to});
        m_diary->setFiltered(true);
        m_diary->open();
        // The cash table is opened after the diary table, whose data source it was given.
        m_kinsen->open();
        pages = page ? object.prepare(printDate, *page) : object.prepare(printDate);
    } catch (...) {
        close();
        throw;
    }
    close();
    return pages;
}

}  // namespace printing
