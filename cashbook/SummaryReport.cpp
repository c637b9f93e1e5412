/*
 * Turns a CashSummary table into a prepared landscape report. rows() builds the text of every
 * printed row, in blocks of twelve periods, with a heading row repeated on each page. prepare()
 * shortens the labels to a column width measured from those rows and feeds them as a dataset whose
 * columns C0, C1 and so on are bound to the cells of the data band. It then builds page header,
 * data and footer bands around the dataset. The page decides how many rows fit and the labels
 * decide the label column, so the rows must exist before the layout is made.
 */
#include "cashbook/SummaryReport.h"

#include "platform/db/DisplayFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDataset.h"
#include "platform/report/TextLines.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <functional>

namespace cashbook {

namespace {

const QString kDataset = QStringLiteral("frxDBDsSummary");
const QString kMoney = QStringLiteral("#,###");
// With twelve periods to a block this is fourteen columns, and the total is always the last.
constexpr int kColumns = 2 + SummaryReport::kPeriodsPerBlock;  // label, periods, total
constexpr double kRowHeight = 5;
constexpr double kHeaderHeight = 12;
constexpr double kFooterHeight = 6;
// The label column: as wide as the longest label, between these.
constexpr double kLeastLabelWidth = 40;
constexpr double kMostLabelWidth = 90;
const report::FontStyle kFont{QStringLiteral("MS UI Gothic"), 7.5};

report::PageSetup defaultPage()
{
    report::PageSetup page;
    page.orientation = QPageLayout::Landscape;
    page.margins = QMarginsF(10, 10, 10, 10);
    page.font = kFont;
    return page;
}

// How many rows a page holds between its header and its footer.
int rowsPerPage(const report::PageSetup& page)
{
    // Example: a height of 210 with margins of 10 leaves 210 - 20 - 12 - 6 = 172, and floor(172.01
    // / 5) = 34 rows. The 0.01 keeps an exact multiple from losing a row to floating-point error.
    // At least 2 rows keeps room for the heading and one line.
    const double room = page.size().height() - page.margins.top() - page.margins.bottom() - kHeaderHeight - kFooterHeight;
    return std::max(2, static_cast<int>(std::floor((room + 0.01) / kRowHeight)));
}

double labelWidth(const std::vector<QStringList>& rows)
{
    QStringList labels;
    for (const QStringList& row : rows) labels << row.value(0);
    // The widest label in the report font, plus the object's gap on each side and one more unit,
    // then held to the bounds.
    const double gaps = 2 * report::ReportObject{}.gapX + 1;
    return std::clamp(report::TextLines::width(labels, kFont) + gaps, kLeastLabelWidth, kMostLabelWidth);
}

// A label longer than its column, cut with "…" rather than wrapped into a row's height.
QString fitted(const QString& label, double width)
{
    const QFontMetricsF fm(report::TextLines::font(kFont));
    // The width less both gaps is scaled by kDotsPerMm into the units the font metrics measure in.
    return fm.elidedText(label, Qt::ElideRight, (width - 2 * report::ReportObject{}.gapX) * report::TextLines::kDotsPerMm);
}

report::ReportObject text(const QString& name, const QRectF& rect, const QString& text,
                          Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    report::ReportObject o;
    o.name = name;
    o.rect = rect;
    o.text = text;
    o.alignment = alignment;
    return o;
}

report::ReportLayout layout(const QString& title, const QString& note, const report::PageSetup& page, double label)
{
    report::ReportLayout l;
    l.title = title;
    l.page = page;
    const double width = l.page.size().width() - l.page.margins.left() - l.page.margins.right();
    // The label column takes `label` and the rest is split evenly over the other thirteen columns.
    // Example: a width of 277 with a label of 60 gives cells of 217 / 13 ≈ 16.7.
    const double cell = (width - label) / (kColumns - 1);

    // The title, the date and the page number on every page.
    report::Band heading;
    heading.kind = report::Band::Kind::PageHeader;
    heading.name = QStringLiteral("PageHeader1");
    heading.height = kHeaderHeight;
    // The title stops 50 short of the right edge, leaving that room for the date.
    report::ReportObject name = text(QStringLiteral("MemoTitle"), QRectF(0, 0, width - 50, 8), title);
    name.font = report::FontStyle{QStringLiteral("MS UI Gothic"), 14, true};
    name.ownFont = true;
    heading.objects.push_back(name);
    heading.objects.push_back(
        text(QStringLiteral("MemoDate"), QRectF(width - 50, 2, 50, 6), QStringLiteral("[Date]"), Qt::AlignRight | Qt::AlignTop));
    // The note line sits at 7, under the title, and only appears when prepare() found period
    // labels that need explaining.
    if (!note.isEmpty()) heading.objects.push_back(text(QStringLiteral("MemoNote"), QRectF(0, 7, width, 5), note));
    l.bands.push_back(heading);

    report::Band data;
    data.kind = report::Band::Kind::MasterData;
    data.name = QStringLiteral("MasterData1");
    data.height = kRowHeight;
    data.dataSet = kDataset;
    for (int c = 0; c < kColumns; ++c) {
        // Each cell shows dataset column C<c>. Column 0 starts at x 0 with the label width and is
        // left-aligned; column c ≥ 1 starts at label + (c - 1) × cell and is right-aligned.
        report::ReportObject o = text(QStringLiteral("MemoC%1").arg(c),
                                      QRectF(c == 0 ? 0 : label + (c - 1) * cell, 0, c == 0 ? label : cell, kRowHeight),
                                      QStringLiteral("[%1.\"C%2\"]").arg(kDataset).arg(c),
                                      (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        o.frame = report::Frame::all();
        data.objects.push_back(o);
    }
    l.bands.push_back(data);

    report::Band footer;
    footer.kind = report::Band::Kind::PageFooter;
    footer.name = QStringLiteral("PageFooter1");
    footer.height = kFooterHeight;
    footer.objects.push_back(
        text(QStringLiteral("MemoPage"), QRectF(0, 1, width, 5), QStringLiteral("－ [Page] －"), Qt::AlignHCenter | Qt::AlignTop));
    l.bands.push_back(footer);
    return l;
}

}  // namespace

double SummaryReport::figure(const CashSummary::Amount& amount, Figure which)
{
    switch (which) {
    case Figure::In: return amount.in;
    case Figure::Difference: return amount.difference();
    // Out falls through to after the switch, so Out, and any value outside the enum, gives money
    // out.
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

std::vector<QStringList> SummaryReport::rows(const CashSummary::Table& table, Figure which, int perPage)
{
    std::vector<QStringList> out;
    QStringList head;
    int onPage = 0;
    // When a page is full, the current block's heading is pushed again and counts as the new
    // page's first row. Example: with perPage 3, heading H and rows a, b, c, d, the result is H a
    // b H c d. A perPage of 0 or below never repeats the heading.
    const auto add = [&](const QStringList& cells) {
        // Each page starts with its block's heading row.
        if (perPage > 0 && onPage == perPage) {
            out.push_back(head);
            onPage = 1;
        }
        out.push_back(cells);
        ++onPage;
    };
    const std::size_t periods = table.periods.size();
    // A book without lines still prints its one block of headings and totals.
    const std::size_t blocks = std::max<std::size_t>(1, (periods + kPeriodsPerBlock - 1) / kPeriodsPerBlock);
    for (std::size_t block = 0; block < blocks; ++block) {
        const std::size_t start = block * kPeriodsPerBlock;
        const std::size_t end = std::min(periods, start + kPeriodsPerBlock);
        // Only the block that reaches the last period fills the total column; earlier blocks leave
        // it blank. With no periods, 0 == 0 makes the single block the last.
        const bool last = end == periods;
        const auto line = [&](const QString& label, const std::function<double(std::size_t)>& at, double total) {
            QStringList cells{label};
            for (std::size_t p = start; p < end; ++p) cells << db::formatNumber(at(p), kMoney);
            while (cells.size() < kColumns - 1) cells << QString();
            cells << (last ? db::formatNumber(total, kMoney) : QString());
            add(cells);
        };
        head = QStringList{QStringLiteral("科目（%1）").arg(figureName(which))};
        // A month's days ("12月（11/26〜12/25）") do not fit its cell: the page's note names them.
        for (std::size_t p = start; p < end; ++p) head << table.periods[p].label.section(QStringLiteral("（"), 0, 0);
        while (head.size() < kColumns - 1) head << QString();
        head << (last ? QStringLiteral("合計") : QString());
        add(head);
        for (std::size_t s = 0; s < table.subjects.size(); ++s) {
            // The cells are indexed by period first and subject second.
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
    const report::PageSetup setup = page ? *page : defaultPage();
    std::vector<QStringList> printed = rows(table, which, rowsPerPage(setup));
    const double label = labelWidth(printed);
    std::vector<std::vector<report::ReportDataset::Cell>> cells;
    for (QStringList& row : printed) {
        // Labels are cut only after the width has been measured from the full labels, so the
        // longest one sets the column up to the clamp.
        row[0] = fitted(row[0], label);
        std::vector<report::ReportDataset::Cell> r;
        for (const QString& text : row) r.push_back({text, std::nullopt});
        cells.push_back(std::move(r));
    }
    QStringList aliases;
    for (int c = 0; c < kColumns; ++c) aliases << QStringLiteral("C%1").arg(c);
    report::ReportDataset dataset(kDataset, aliases, std::move(cells));
    QString note;
    // The note is made only when the first period's label has a bracketed part, and it quotes that
    // one period's from and to days for every month.
    if (!table.periods.empty() && table.periods.front().label.contains(QStringLiteral("（"))) {
        const CashSummary::Period& first = table.periods.front();
        note = QStringLiteral("各月は前月%1日から当月%2日まで（%3）").arg(first.from.day()).arg(first.to.day()).arg(first.label);
    }
    // The report gets the address of the local dataset, so preparing must finish before this
    // function returns.
    const report::Report object(layout(title, note, setup, label), {&dataset});
    return object.prepare(printDate);
}

}  // namespace cashbook
