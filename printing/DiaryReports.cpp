#include "printing/DiaryReports.h"

#include "data/DtmDabrena.h"
#include "platform/db/Table.h"
#include "platform/report/ReportError.h"
#include "printing/DiaryLayouts.h"

#include <QDir>
#include <QFileInfo>

namespace printing {

using report::ReportDataset;

DiaryReports::DiaryReports(data::TDtmDabrena& dataModule)
    : frxDBDsDiaryPrint(QStringLiteral("frxDBDatasetDiary"), *dataModule.IBTableDiary,
                        {{QStringLiteral("Date"), QStringLiteral("DATE")},
                         {QStringLiteral("Weather"), QStringLiteral("WEATHER")},
                         {QStringLiteral("Received"), QStringLiteral("RECEIVED")},
                         {QStringLiteral("Sent"), QStringLiteral("SENT")},
                         {QStringLiteral("Diary"), QStringLiteral("DIARY")},
                         {QStringLiteral("Picture"), QStringLiteral("PICTURE")}}),
      frxDBDsKinsenPrint(QStringLiteral("frxDBDatasetKinsen"), *dataModule.IBTableKinsen,
                         {{QStringLiteral("DATE"), QStringLiteral("DATE")},
                          {QStringLiteral("CODE"), QStringLiteral("CODE")},
                          {QStringLiteral("KAMOKU"), QStringLiteral("KAMOKU")},
                          {QStringLiteral("TEKIYOU"), QStringLiteral("TEKIYOU")},
                          {QStringLiteral("NYUUKIN"), QStringLiteral("NYUUKIN")},
                          {QStringLiteral("SHUKKIN"), QStringLiteral("SHUKKIN")},
                          {QStringLiteral("ZANDAKA"), QStringLiteral("ZANDAKA")}}),
      frxReportDiary(DiaryLayouts::diaryKinsenPicture(), {&frxDBDsDiaryPrint, &frxDBDsKinsenPrint}),
      frxReportDiaryKinsen(DiaryLayouts::diaryKinsen(), {&frxDBDsDiaryPrint, &frxDBDsKinsenPrint}),
      m_dm(dataModule)
{
}

QString DiaryReports::layoutFile(Choice choice)
{
    switch (choice) {
    case Choice::Diary: return QStringLiteral("日記印刷.fr3");
    case Choice::DiaryKinsen: return QStringLiteral("日記金銭印刷.fr3");
    case Choice::DiaryKinsenPicture: return QStringLiteral("日記金銭画像印刷.fr3");
    }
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
    if (!data::IniDir.isEmpty() && QFileInfo(path).isFile()) {
        try {
            object.loadFromFile(path);
        } catch (const report::ReportError& e) {
            problem = e.message();
        }
    }
    return object;
}

DiaryReports::Result DiaryReports::prepare(Choice choice, const QDate& from, const QDate& to, const QDate& printDate,
                                           const std::optional<report::PageSetup>& page)
{
    Result result;
    report::Report& object = reportFor(choice, result.layoutProblem);
    db::Table& diary = *m_dm.IBTableDiary;
    if (diary.isEditing()) diary.post();
    const QDate day = diary.isEmpty() ? QDate() : m_dm.IBTableDiaryDATE->asDate();
    const auto restore = [&] {
        diary.setFiltered(false);
        diary.setFilter({});
        if (day.isValid()) diary.locate(QStringLiteral("DATE"), day);
    };
    try {
        diary.setFiltered(false);
        diary.setFilter(QStringLiteral("\"DATE\" >= ? AND \"DATE\" <= ?"), {from, to});
        diary.setFiltered(true);
        result.pages = page ? object.prepare(printDate, *page) : object.prepare(printDate);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return result;
}

}  // namespace printing
