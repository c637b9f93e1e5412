#include "cashbook/SummaryReport.h"

#include "platform/db/DisplayFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDataset.h"

#include <algorithm>
#include <functional>

namespace cashbook {

namespace {

const QString kDataset = QStringLiteral("frxDBDsSummary");
const QString kMoney = QStringLiteral("#,###");
constexpr int kColumns = 2 + SummaryReport::kPeriodsPerBlock;  // label, periods, total
constexpr double kLabelWidth = 40;
constexpr double kRowHeight = 5;

report::ReportLayout layout(const QString& title)
{
    report::ReportLayout l;
    l.title = title;
    l.page.orientation = QPageLayout::Landscape;
    l.page.margins = QMarginsF(10, 10, 10, 10);
    l.page.font = report::FontStyle{QStringLiteral("MS UI Gothic"), 7.5};
    const double width = l.page.size().width() - l.page.margins.left() - l.page.margins.right();
    const double cell = (width - kLabelWidth) / (kColumns - 1);

    report::Band heading;
    heading.kind = report::Band::Kind::ReportTitle;
    heading.name = QStringLiteral("ReportTitle1");
    heading.height = 12;
    report::ReportObject name;
    name.name = QStringLiteral("MemoTitle");
    name.rect = QRectF(0, 0, width - 50, 8);
    name.text = title;
    name.font = report::FontStyle{QStringLiteral("MS UI Gothic"), 14, true};
    name.ownFont = true;
    heading.objects.push_back(name);
    report::ReportObject date;
    date.name = QStringLiteral("MemoDate");
    date.rect = QRectF(width - 50, 2, 50, 6);
    date.text = QStringLiteral("[Date]");
    date.alignment = Qt::AlignRight | Qt::AlignTop;
    heading.objects.push_back(date);
    l.bands.push_back(heading);

    report::Band data;
    data.kind = report::Band::Kind::MasterData;
    data.name = QStringLiteral("MasterData1");
    data.height = kRowHeight;
    data.dataSet = kDataset;
    for (int c = 0; c < kColumns; ++c) {
        report::ReportObject o;
        o.name = QStringLiteral("MemoC%1").arg(c);
        o.rect = QRectF(c == 0 ? 0 : kLabelWidth + (c - 1) * cell, 0, c == 0 ? kLabelWidth : cell, kRowHeight);
        o.text = QStringLiteral("[%1.\"C%2\"]").arg(kDataset).arg(c);
        o.frame = report::Frame::all();
        o.alignment = (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        data.objects.push_back(o);
    }
    l.bands.push_back(data);
    return l;
}

}  // namespace

double SummaryReport::figure(const CashSummary::Amount& amount, Figure which)
{
    switch (which) {
    case Figure::In: return amount.in;
    case Figure::Difference: return amount.difference();
    case Figure::Out: break;
    }
    return amount.out;
}

QString SummaryReport::figureName(Figure which)
{
    switch (which) {
    case Figure::In: return QStringLiteral("入金");
    case Figure::Difference: return QStringLiteral("差引");
    case Figure::Out: break;
    }
    return QStringLiteral("出金");
}

std::vector<QStringList> SummaryReport::rows(const CashSummary::Table& table, Figure which)
{
    std::vector<QStringList> out;
    const std::size_t periods = table.periods.size();
    // A book without lines still prints its one block of headings and totals.
    const std::size_t blocks = std::max<std::size_t>(1, (periods + kPeriodsPerBlock - 1) / kPeriodsPerBlock);
    for (std::size_t block = 0; block < blocks; ++block) {
        const std::size_t start = block * kPeriodsPerBlock;
        const std::size_t end = std::min(periods, start + kPeriodsPerBlock);
        const bool last = end == periods;
        const auto line = [&](const QString& label, const std::function<double(std::size_t)>& at, double total) {
            QStringList cells{label};
            for (std::size_t p = start; p < end; ++p) cells << db::formatNumber(at(p), kMoney);
            while (cells.size() < kColumns - 1) cells << QString();
            cells << (last ? db::formatNumber(total, kMoney) : QString());
            out.push_back(cells);
        };
        QStringList head{QStringLiteral("科目（%1）").arg(figureName(which))};
        for (std::size_t p = start; p < end; ++p) head << table.periods[p].label;
        while (head.size() < kColumns - 1) head << QString();
        head << (last ? QStringLiteral("合計") : QString());
        out.push_back(head);
        for (std::size_t s = 0; s < table.subjects.size(); ++s) {
            line(table.subjects[s].name, [&](std::size_t p) { return figure(table.cells[p][s], which); },
                 figure(table.subjectTotal(s), which));
        }
        line(QStringLiteral("入金計"), [&](std::size_t p) { return table.periodTotal(p).in; }, table.total().in);
        line(QStringLiteral("出金計"), [&](std::size_t p) { return table.periodTotal(p).out; }, table.total().out);
        line(QStringLiteral("差引"), [&](std::size_t p) { return table.periodTotal(p).difference(); },
             table.total().difference());
    }
    return out;
}

report::PreparedReport SummaryReport::prepare(const CashSummary::Table& table, Figure which, const QString& title,
                                              const QDate& printDate, const std::optional<report::PageSetup>& page)
{
    std::vector<std::vector<report::ReportDataset::Cell>> cells;
    for (const QStringList& row : rows(table, which)) {
        std::vector<report::ReportDataset::Cell> r;
        for (const QString& text : row) r.push_back({text, std::nullopt});
        cells.push_back(std::move(r));
    }
    QStringList aliases;
    for (int c = 0; c < kColumns; ++c) aliases << QStringLiteral("C%1").arg(c);
    report::ReportDataset dataset(kDataset, aliases, std::move(cells));
    const report::Report object(layout(title), {&dataset});
    return page ? object.prepare(printDate, *page) : object.prepare(printDate);
}

}  // namespace cashbook
