/*
 * Summarises the cash book by month within one year, or by year, in a dialog that shows a table, a
 * bar chart of money in and out per period, and a donut of subjects for one row. One SummaryModel
 * feeds both tables: the fixed one holds the period column and the columns after the subjects, and
 * the other scrolls through the subjects. Both tables share one selection model and mirror each
 * other's vertical scrolling. Changing the view, the year or the closing day runs reload, which
 * rebuilds the model, splits the columns, selects the total row and redraws both charts. The
 * closing day is kept in the settings store, and export and printing work from the model's current
 * table.
 */
#include "ui/summary/FormSummary.h"

#include "cashbook/CashSummary.h"
#include "cashbook/SummaryReport.h"
#include "platform/clock/Clock.h"
#include "platform/db/DbError.h"
#include "platform/files/SafeFile.h"
#include "platform/report/ReportError.h"
#include "platform/report/preview/ReportPreview.h"
#include "platform/settings/Registry.h"
#include "platform/settings/RegistryError.h"
#include "platform/text/Csv.h"
#include "platform/widgets/CursorGuard.h"
#include "platform/widgets/Dialogs.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// The donut shows this many subjects; the rest are gathered as "その他".
constexpr int kDonutSlices = 8;

// Accepts only stored days 1 to 28. A missing key, text that is not a number, or a day such as 31
// all give kMonthEnd.
int storedClosingDay()
{
    settings::Registry key;
    if (!key.openKey(QLatin1Char('\\') + TFormSummary::kSettingsKey, false)) return cashbook::CashSummary::kMonthEnd;
    bool ok = false;
    const int day = key.readString(QStringLiteral("ClosingDay")).toInt(&ok);
    return ok && day >= 1 && day <= 28 ? day : cashbook::CashSummary::kMonthEnd;
}

// The view is given a new QChart. Animation is off, so each reload shows the new figures at once.
QChartView* chartView(const QString& name, QWidget* parent)
{
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->setAnimationOptions(QChart::NoAnimation);
    view->chart()->legend()->setAlignment(Qt::AlignBottom);
    // A name the legend has to cut shows whole when pointed at.
    view->chart()->legend()->setShowToolTips(true);
    view->setMinimumSize(240, 200);
    return view;
}

}  // namespace

// `view` picks the first combo item, and `year` sets the spin box. All widgets are built before
// any signal is connected.
TFormSummary::TFormSummary(db::Database& database, View view, int year, QWidget* parent)
    : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("FormSummary"));
    setWindowTitle(QStringLiteral("集計"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 720);

    auto* bar = new QHBoxLayout;
    // Each label is the buddy of its control, so the &-mnemonic in its text moves focus to that
    // control.
    const auto label = [this, bar](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        bar->addWidget(l);
        bar->addWidget(buddy);
    };
    ComboView = new QComboBox(this);
    ComboView->setObjectName(QStringLiteral("ComboView"));
    ComboView->addItems({QStringLiteral("月別"), QStringLiteral("年別")});
    // yearView() depends on this order: index 1 means by year.
    ComboView->setCurrentIndex(view == View::Years ? 1 : 0);
    label(QStringLiteral("表示(&D):"), ComboView);
    SpinYear = new QSpinBox(this);
    SpinYear->setObjectName(QStringLiteral("SpinYear"));
    SpinYear->setRange(1900, 2199);
    SpinYear->setSuffix(QStringLiteral("年"));
    SpinYear->setValue(year);
    label(QStringLiteral("年(&Y):"), SpinYear);
    ComboClosingDay = new QComboBox(this);
    ComboClosingDay->setObjectName(QStringLiteral("ComboClosingDay"));
    // Each item's data is the closing day: kMonthEnd first, then 1 to 28. storedClosingDay returns
    // only these values, so findData finds one of them.
    ComboClosingDay->addItem(QStringLiteral("月末"), cashbook::CashSummary::kMonthEnd);
    for (int d = 1; d <= 28; ++d) ComboClosingDay->addItem(QStringLiteral("%1日").arg(d), d);
    ComboClosingDay->setCurrentIndex(ComboClosingDay->findData(storedClosingDay()));
    label(QStringLiteral("締め日(&L):"), ComboClosingDay);
    ComboFigure = new QComboBox(this);
    ComboFigure->setObjectName(QStringLiteral("ComboFigure"));
    // The figure is kept as an int in the item data and cast back in figureChanged.
    ComboFigure->addItem(QStringLiteral("出金"), static_cast<int>(SummaryModel::Figure::Out));
    ComboFigure->addItem(QStringLiteral("入金"), static_cast<int>(SummaryModel::Figure::In));
    ComboFigure->addItem(QStringLiteral("差引"), static_cast<int>(SummaryModel::Figure::Difference));
    label(QStringLiteral("科目の金額(&F):"), ComboFigure);
    bar->addStretch();
    ButtonExport = new QPushButton(QStringLiteral("CSVに書き出す(&E)..."), this);
    ButtonExport->setObjectName(QStringLiteral("ButtonExport"));
    ButtonPrint = new QPushButton(QStringLiteral("印刷(&P)..."), this);
    ButtonPrint->setObjectName(QStringLiteral("ButtonPrint"));
    ButtonClose = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    for (QPushButton* b : {ButtonExport, ButtonPrint, ButtonClose}) {
        // With autoDefault off, Enter in the year box or in a combo does not press Export, Print
        // or Close.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }

    m_model = new SummaryModel(this);
    auto* tables = new QWidget(this);
    tables->setObjectName(QStringLiteral("PanelTables"));
    const auto table = [this, tables](const QString& name) {
        auto* t = new QTableView(tables);
        t->setObjectName(name);
        t->setModel(m_model);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->verticalHeader()->hide();
        t->horizontalHeader()->setDefaultSectionSize(92);
        // A long subject shows its start, and whole when pointed at.
        t->horizontalHeader()->setTextElideMode(Qt::ElideRight);
        // Both tables come from this factory, so their rows have the same height, the font height
        // plus 6, and stay side by side.
        t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
        return t;
    };
    TableSummaryFixed = table(QStringLiteral("TableSummaryFixed"));
    TableSummary = table(QStringLiteral("TableSummary"));
    // With one shared selection model, a row picked in either table is highlighted in both. Its
    // currentRowChanged, connected below, redraws the donut.
    TableSummaryFixed->setSelectionModel(TableSummary->selectionModel());
    TableSummaryFixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TableSummaryFixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each table's scroll bar follows the other's. setValue with an unchanged value emits nothing,
    // so the two do not loop.
    connect(TableSummary->verticalScrollBar(), &QScrollBar::valueChanged, TableSummaryFixed->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(TableSummaryFixed->verticalScrollBar(), &QScrollBar::valueChanged, TableSummary->verticalScrollBar(),
            &QScrollBar::setValue);
    // Under the fixed table, the room the subjects' scroll bar takes, so that rows stay side by side.
    auto* pad = new QWidget(tables);
    pad->setObjectName(QStringLiteral("PadFixed"));
    pad->setFixedHeight(TableSummary->horizontalScrollBar()->sizeHint().height());
    pad->hide();
    connect(TableSummary->horizontalScrollBar(), &QScrollBar::rangeChanged, pad,
            [pad](int, int max) { pad->setVisible(max > 0); });
    auto* fixedColumn = new QVBoxLayout;
    fixedColumn->setContentsMargins(0, 0, 0, 0);
    fixedColumn->setSpacing(0);
    fixedColumn->addWidget(TableSummaryFixed, 1);
    fixedColumn->addWidget(pad);
    auto* side = new QHBoxLayout(tables);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);
    side->addLayout(fixedColumn);
    // Only the subjects' table stretches. The fixed table keeps the width that showColumns gives
    // it.
    side->addWidget(TableSummary, 1);

    ChartBars = chartView(QStringLiteral("ChartBars"), this);
    ChartDonut = chartView(QStringLiteral("ChartDonut"), this);
    ChartDonut->chart()->legend()->setAlignment(Qt::AlignRight);
    auto* charts = new QSplitter(Qt::Horizontal, this);
    charts->setObjectName(QStringLiteral("SplitterCharts"));
    charts->addWidget(ChartBars);
    charts->addWidget(ChartDonut);
    // Of the width gained, the bars get three parts and the donut two.
    charts->setStretchFactor(0, 3);
    charts->setStretchFactor(1, 2);
    SplitterSummary = new QSplitter(Qt::Vertical, this);
    SplitterSummary->setObjectName(QStringLiteral("SplitterSummary"));
    SplitterSummary->addWidget(tables);
    SplitterSummary->addWidget(charts);
    SplitterSummary->setSizes({360, 320});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(SplitterSummary, 1);

    // Connecting after the initial values are set means building the dialog neither saves the
    // closing day nor reloads more than once.
    connect(ComboView, &QComboBox::currentIndexChanged, this, &TFormSummary::reload);
    connect(SpinYear, &QSpinBox::valueChanged, this, &TFormSummary::reload);
    connect(ComboClosingDay, &QComboBox::currentIndexChanged, this, &TFormSummary::closingDayChanged);
    connect(ComboFigure, &QComboBox::currentIndexChanged, this, &TFormSummary::figureChanged);
    connect(TableSummary->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFormSummary::drawDonut);
    connect(ButtonExport, &QPushButton::clicked, this, &TFormSummary::ButtonExportClick);
    connect(ButtonPrint, &QPushButton::clicked, this, &TFormSummary::ButtonPrintClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    // The single first load, which also selects the total row and draws both charts.
    reload();
}

bool TFormSummary::yearView() const
{
    return ComboView->currentIndex() == 1;
}

int TFormSummary::closingDay() const
{
    return ComboClosingDay->currentData().toInt();
}

// The closing part is empty for month end. In the month view of 2024 with day 25 the title is "集計
// 2024年 月別（figure・25日締め）", where figure is the name of the chosen amount.
QString TFormSummary::title() const
{
    const QString figure = cashbook::SummaryReport::figureName(m_model->figure());
    const QString closing = closingDay() == cashbook::CashSummary::kMonthEnd
                                ? QString()
                                : QStringLiteral("・%1日締め").arg(closingDay());
    if (yearView()) return QStringLiteral("集計 年別（%1%2）").arg(figure, closing);
    return QStringLiteral("集計 %1年 月別（%2%3）").arg(SpinYear->value()).arg(figure, closing);
}

void TFormSummary::reload()
{
    // The year view ignores the year, so the spin box is disabled there.
    SpinYear->setEnabled(!yearView());
    const widgets::CursorGuard wait;
    try {
        if (yearView()) {
            m_model->setTable(cashbook::CashSummary::years(m_database, closingDay()), QStringLiteral("年"),
                              QStringLiteral("合計"));
        } else {
            m_model->setTable(cashbook::CashSummary::months(m_database, SpinYear->value(), closingDay()),
                              QStringLiteral("月"), QStringLiteral("年計"));
        }
    } catch (const db::DbError& e) {
        // On a database error the model is emptied, so the tables and charts do not keep showing
        // the previous figures.
        m_model->setTable({}, QString(), QString());
        widgets::Dialogs::applicationError(e.message(), this);
    }
    // This must follow setTable, because the number of subjects, and so the split of columns, may
    // have changed.
    showColumns();
    // The new current row draws the donut.
    TableSummary->selectRow(m_model->totalRow());
    drawBars();
}

// Column 0 and every column after the last subject go to the fixed table, and the subject columns
// go to the scrolling one. With 5 subjects, column 0 and columns 6 onward are fixed and columns 1
// to 5 scroll.
void TFormSummary::showColumns()
{
    int width = 2 * TableSummaryFixed->frameWidth();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const bool fixed = c == 0 || c > m_model->subjectCount();
        TableSummaryFixed->setColumnHidden(c, !fixed);
        TableSummary->setColumnHidden(c, fixed);
    }
    TableSummaryFixed->resizeColumnToContents(0);
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!TableSummaryFixed->isColumnHidden(c)) width += TableSummaryFixed->columnWidth(c);
    // The width is both frames plus each shown column, so the fixed table is exactly as wide as
    // its columns. Only column 0 is sized to its contents.
    TableSummaryFixed->setFixedWidth(width);
}

void TFormSummary::figureChanged()
{
    // The bars plot money in and money out whatever the figure, so only the donut is redrawn.
    m_model->setFigure(static_cast<SummaryModel::Figure>(ComboFigure->currentData().toInt()));
    drawDonut();
}

// The new day is saved first. If saving fails, only a warning is shown and the reload still uses
// the chosen day.
void TFormSummary::closingDayChanged()
{
    try {
        settings::RegistryBatch batch;
        settings::Registry key;
        key.createKey(QLatin1Char('\\') + kSettingsKey);
        key.writeString(QStringLiteral("ClosingDay"), QString::number(closingDay()));
        batch.commit();
    } catch (const settings::RegistryError& e) {
        widgets::Dialogs::warning(e.message(), this);
    }
    reload();
}

void TFormSummary::drawBars()
{
    QChart* chart = ChartBars->chart();
    // removeAllSeries deletes the old series. removeAxis only detaches an axis, hence the explicit
    // delete.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    const cashbook::CashSummary::Table& table = m_model->table();
    auto* in = new QBarSet(QStringLiteral("入金"));
    auto* out = new QBarSet(QStringLiteral("出金"));
    in->setColor(QColor(0x4c, 0x8b, 0xc9));
    out->setColor(QColor(0xe0, 0x6c, 0x4c));
    double top = 0;
    for (std::size_t p = 0; p < table.periods.size(); ++p) {
        const cashbook::CashSummary::Amount a = table.periodTotal(p);
        in->append(a.in);
        out->append(a.out);
        // `top` is the largest in or out amount over all periods, and it sets the height of the
        // value axis.
        top = std::max({top, a.in, a.out});
    }
    auto* series = new QBarSeries(chart);
    series->append(in);
    series->append(out);
    chart->addSeries(series);
    QAbstractAxis* x = nullptr;
    // Up to 12 periods, in the month view or a short year view, every period gets its own bare
    // label.
    if (table.periods.size() <= 12) {
        // Bare numbers: "10月" no longer fits under its bars.
        auto* months = new QBarCategoryAxis(chart);
        for (const cashbook::CashSummary::Period& p : table.periods) months->append(QString::number(p.key));
        x = months;
    } else {
        // Thirty years leave no room for a label under each: every fifth
        // year is named, at its bars.
        auto* years = new QCategoryAxis(chart);
        years->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        years->setStartValue(-0.5);
        // Bar slots sit on whole indices 0 to n-1, so the range runs half a slot beyond each end.
        // With keys 1998 to 2027, labels land at 2000, 2005, … 2025.
        years->setRange(-0.5, static_cast<double>(table.periods.size()) - 0.5);
        for (std::size_t p = 0; p < table.periods.size(); ++p) {
            if (table.periods[p].key % 5 == 0) years->append(QString::number(table.periods[p].key), static_cast<double>(p));
        }
        x = years;
    }
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis(chart);
    // With no periods or only zero amounts, 10000 still gives the axis a range. applyNiceNumbers
    // may then widen it to round ticks.
    y->setRange(0, top > 0 ? top : 10000);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%.0f"));
    // Amounts with their separators, "1,000,000", as the table shows them.
    chart->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    chart->setLocalizeNumbers(true);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart->setTitle(yearView() ? QStringLiteral("年ごとの入金と出金") : QStringLiteral("%1年の月ごとの入金と出金").arg(SpinYear->value()));
}

void TFormSummary::drawDonut()
{
    QChart* chart = ChartDonut->chart();
    chart->removeAllSeries();
    const cashbook::CashSummary::Table& table = m_model->table();
    // Without a current row, the total row is used. Any row at or after totalRow shows the subject
    // totals.
    const int row = TableSummary->currentIndex().isValid() ? TableSummary->currentIndex().row() : m_model->totalRow();
    // Money in by subject when money in is chosen; money out for the rest.
    const bool in = m_model->figure() == SummaryModel::Figure::In;
    std::vector<std::pair<double, QString>> parts;
    for (std::size_t s = 0; s < table.subjects.size(); ++s) {
        const cashbook::CashSummary::Amount a =
            row >= m_model->totalRow() ? table.subjectTotal(s) : table.cells[static_cast<std::size_t>(row)][s];
        const double value = in ? a.in : a.out;
        // Only positive amounts are kept, so whenever a slice exists the total is above 0 and the
        // shares below never divide by zero.
        if (value > 0) parts.emplace_back(value, table.subjects[s].name);
    }
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    double total = 0;
    for (const auto& p : parts) total += p.first;
    auto* series = new QPieSeries(chart);
    series->setHoleSize(0.45);
    double rest = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // With more than 8 subjects, the first 7 by size get slices and the rest are summed into
        // "その他". With 10, subjects 8 to 10 form the eighth slice, and with exactly 8 all of them
        // are shown.
        if (static_cast<int>(i) >= kDonutSlices - 1 && parts.size() > static_cast<std::size_t>(kDonutSlices)) {
            rest += parts[i].first;
            continue;
        }
        // The share first: a legend short of room cuts the name, not the figure.
        series->append(QStringLiteral("%1% %2").arg(parts[i].first * 100 / total, 0, 'f', 0).arg(parts[i].second), parts[i].first);
    }
    if (rest > 0) series->append(QStringLiteral("%1% その他").arg(rest * 100 / total, 0, 'f', 0), rest);
    static const QColor colours[kDonutSlices] = {QColor(0xe0, 0x6c, 0x4c), QColor(0x4c, 0x8b, 0xc9), QColor(0x6a, 0xb0, 0x4c),
                                                 QColor(0xe8, 0xb0, 0x3c), QColor(0x9a, 0x6c, 0xc0), QColor(0x3c, 0xb0, 0xa8),
                                                 QColor(0xd8, 0x6c, 0xa0), QColor(0x9e, 0x9e, 0x9e)};
    const QList<QPieSlice*> slices = series->slices();
    for (qsizetype i = 0; i < slices.size(); ++i)
        slices[i]->setColor(rest > 0 && i == slices.size() - 1 ? colours[kDonutSlices - 1] : colours[i % (kDonutSlices - 1)]);
    chart->addSeries(series);
    // The total row is labelled as the whole period or as the chosen year. Any other row uses the
    // text of its first column.
    const QString period = row >= m_model->totalRow()
                               ? (yearView() ? QStringLiteral("全期間") : QStringLiteral("%1年").arg(SpinYear->value()))
                               : m_model->data(m_model->index(row, 0)).toString();
    chart->setTitle(QStringLiteral("%1の内訳（%2）").arg(in ? QStringLiteral("入金") : QStringLiteral("出金"), period));
}

void TFormSummary::ButtonExportClick()
{
    widgets::FileRequest request;
    request.caption = QStringLiteral("集計をCSVに書き出す");
    // The suggested name in the documents folder follows the view, and in the month view it
    // carries the year.
    request.directory = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                            .filePath(yearView() ? QStringLiteral("集計_年別.csv")
                                                 : QStringLiteral("集計_%1年.csv").arg(SpinYear->value()));
    request.filter = QStringLiteral("CSVファイル (*.csv);;すべてのファイル (*)");
    const QString path = widgets::Dialogs::saveFileName(request, this);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    const QByteArray bytes = *platform::Csv::encode(m_model->csv(), platform::Csv::Encoding::Utf8Bom);
    // The CSV is written as UTF-8 with a byte-order mark. A failed save is only reported.
    if (QString error; !files::SafeFile::save(path, bytes, &error)) widgets::Dialogs::error(error, this);
}

void TFormSummary::ButtonPrintClick()
{
    // The table is copied here and the lambda captures the copy. Re-preparing for a new page setup
    // therefore uses the same data, title and print date even if the dialog reloads meanwhile.
    const cashbook::CashSummary::Table table = m_model->table();
    const SummaryModel::Figure figure = m_model->figure();
    const QString caption = title();
    const QDate printDate = platform::Clock::today();
    try {
        // The first preparation uses the default page. The lambda prepares the report again
        // whenever the preview passes in another PageSetup.
        report::PreparedReport pages = cashbook::SummaryReport::prepare(table, figure, caption, printDate);
        report::ReportPreview preview(std::move(pages), caption,
                                      [table, figure, caption, printDate](const report::PageSetup& page) {
                                          return cashbook::SummaryReport::prepare(table, figure, caption, printDate, page);
                                      },
                                      this);
        preview.exec();
    } catch (const report::ReportError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
    }
}

}  // namespace ui
