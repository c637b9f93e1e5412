/*
 * Runs the preview dialog: a toolbar of print, PDF, page setup, zoom, navigation and find controls
 * above a scroll area holding a PageView. m_report owns the pages, and showPage() hands the view a
 * pointer into m_report.pages. For that reason every replacement of m_report must be followed by
 * pagesChanged(), which resets the page, the find position and the fit. The zoom is either a fixed
 * value from setZoom() or a fit mode that applyFit() recomputes after each show and resize.
 * Printing and PDF go through PageRenderer; page setup rebuilds the pages through the prepareOn
 * callback.
 */
#include "platform/report/preview/ReportPreview.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportError.h"
#include "platform/report/preview/PageSetupDialog.h"
#include "platform/report/preview/PageView.h"
#include "platform/widgets/Dialogs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace report {

namespace {

// Adds a flat tool button to `layout`, with its text as the tooltip when no tip is given. Tab-only
// focus lets a click leave keyboard focus where it was, for example in the find field.
QToolButton* button(QWidget* parent, QLayout* layout, const QString& name, const QString& text, const QString& tip = {})
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(name);
    b->setToolTip(tip.isEmpty() ? text : tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(b);
    return b;
}

// One zoom step multiplies or divides by 1.25: from 100%, one step in gives 125% and one step out
// gives 80%.
constexpr double kZoomStep = 1.25;

}  // namespace

ReportPreview::ReportPreview(PreparedReport report, const QString& title,
                             std::function<PreparedReport(const PageSetup&)> prepareOn, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)), m_title(title), m_prepareOn(std::move(prepareOn))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("プレビュー － %1").arg(title));
    setModal(true);
    // The parent's screen is used when there is a parent, otherwise the primary screen. The dialog
    // gets 90% of the screen's height and at most 1000 pixels or 90% of its width.
    const QRect screen = (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    resize(std::min(1000, screen.width() * 9 / 10), screen.height() * 9 / 10);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    ButtonPrint = button(this, bar, QStringLiteral("ButtonPrint"), QStringLiteral("印刷(&P)..."));
    ButtonPdf = button(this, bar, QStringLiteral("ButtonPdf"), QStringLiteral("PDF(&E)..."), QStringLiteral("PDFに書き出す"));
    ButtonPageSetup = button(this, bar, QStringLiteral("ButtonPageSetup"), QStringLiteral("ページ設定(&S)..."));
    // Without prepareOn the pages cannot be made again, so the button stays off.
    ButtonPageSetup->setEnabled(static_cast<bool>(m_prepareOn));
    bar->addSpacing(12);
    ButtonWholePage = button(this, bar, QStringLiteral("ButtonWholePage"), QStringLiteral("ページ全体"));
    ButtonPageWidth = button(this, bar, QStringLiteral("ButtonPageWidth"), QStringLiteral("ページ幅"));
    ButtonActualSize = button(this, bar, QStringLiteral("ButtonActualSize"), QStringLiteral("等倍"), QStringLiteral("実際の大きさ（100%）"));
    ButtonZoomOut = button(this, bar, QStringLiteral("ButtonZoomOut"), QStringLiteral("－"), QStringLiteral("縮小"));
    ButtonZoomIn = button(this, bar, QStringLiteral("ButtonZoomIn"), QStringLiteral("＋"), QStringLiteral("拡大"));
    LabelZoom = new QLabel(this);
    LabelZoom->setObjectName(QStringLiteral("LabelZoom"));
    LabelZoom->setToolTip(QStringLiteral("表示の倍率"));
    // Room for "800%" whatever the zoom, so that the bar does not move.
    LabelZoom->setMinimumWidth(LabelZoom->fontMetrics().horizontalAdvance(QStringLiteral("800%")) + 8);
    LabelZoom->setAlignment(Qt::AlignCenter);
    bar->addWidget(LabelZoom);
    bar->addSpacing(12);
    ButtonFirst = button(this, bar, QStringLiteral("ButtonFirst"), QStringLiteral("|◀"), QStringLiteral("最初のページ"));
    ButtonPrior = button(this, bar, QStringLiteral("ButtonPrior"), QStringLiteral("◀"), QStringLiteral("前のページ"));
    SpinPage = new QSpinBox(this);
    SpinPage->setObjectName(QStringLiteral("SpinPage"));
    bar->addWidget(SpinPage);
    LabelPageCount = new QLabel(this);
    LabelPageCount->setObjectName(QStringLiteral("LabelPageCount"));
    bar->addWidget(LabelPageCount);
    ButtonNext = button(this, bar, QStringLiteral("ButtonNext"), QStringLiteral("▶"), QStringLiteral("次のページ"));
    ButtonLast = button(this, bar, QStringLiteral("ButtonLast"), QStringLiteral("▶|"), QStringLiteral("最後のページ"));
    bar->addSpacing(12);
    EditFind = new QLineEdit(this);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    EditFind->setPlaceholderText(QStringLiteral("ページ内を検索"));
    EditFind->setMinimumWidth(140);
    bar->addWidget(EditFind, 1);
    ButtonFind = button(this, bar, QStringLiteral("ButtonFind"), QStringLiteral("検索(&F)"));
    ButtonClose = button(this, bar, QStringLiteral("ButtonClose"), QStringLiteral("閉じる"));

    ScrollPreview = new QScrollArea(this);
    ScrollPreview->setObjectName(QStringLiteral("ScrollPreview"));
    ScrollPreview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ScrollPreview->setBackgroundRole(QPalette::Dark);
    View = new PageView(ScrollPreview);
    ScrollPreview->setWidget(View);
    // Calls applyZoom() rather than setZoom() so the label shows the view's starting zoom without
    // touching m_fit.
    applyZoom(View->zoom());
    layout->addWidget(ScrollPreview, 1);

    connect(ButtonPrint, &QToolButton::clicked, this, &ReportPreview::printReport);
    connect(ButtonPdf, &QToolButton::clicked, this, &ReportPreview::exportPdf);
    connect(ButtonPageSetup, &QToolButton::clicked, this, &ReportPreview::pageSetup);
    connect(ButtonWholePage, &QToolButton::clicked, this, [this] { fit(Fit::WholePage); });
    connect(ButtonPageWidth, &QToolButton::clicked, this, [this] { fit(Fit::PageWidth); });
    connect(ButtonActualSize, &QToolButton::clicked, this, [this] { setZoom(1.0); });
    connect(ButtonZoomOut, &QToolButton::clicked, this, [this] { setZoom(zoom() / kZoomStep); });
    connect(ButtonZoomIn, &QToolButton::clicked, this, [this] { setZoom(zoom() * kZoomStep); });
    connect(ButtonFirst, &QToolButton::clicked, this, [this] { showPage(0); });
    // showPage() clamps, so stepping past either end stays on the first or last page.
    connect(ButtonPrior, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(ButtonNext, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(ButtonLast, &QToolButton::clicked, this, [this] { showPage(static_cast<int>(m_report.pages.size()) - 1); });
    // The spin box counts pages from 1; showPage() counts from 0.
    connect(SpinPage, &QSpinBox::valueChanged, this, [this](int page) { showPage(page - 1); });
    connect(EditFind, &QLineEdit::returnPressed, this, &ReportPreview::findNext);
    // Editing the search text forgets the last match, so the next find starts again at the current
    // page's first text.
    connect(EditFind, &QLineEdit::textChanged, this, [this] { m_foundPage = m_foundText = -1; });
    connect(ButtonFind, &QToolButton::clicked, this, &ReportPreview::findNext);
    connect(ButtonClose, &QToolButton::clicked, this, &QDialog::reject);
    // This runs last because it uses the spin box, the labels, the buttons and the view built
    // above.
    pagesChanged();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::pagesChanged()
{
    const int count = static_cast<int>(m_report.pages.size());
    // Signals are blocked because a narrower range can clamp the value, and that would fire
    // valueChanged and call showPage() in the middle of the reset. The range is at least 1 even
    // with no pages.
    SpinPage->blockSignals(true);
    SpinPage->setRange(1, std::max(count, 1));
    SpinPage->blockSignals(false);
    LabelPageCount->setText(QStringLiteral("/ %1 ページ").arg(count));
    m_foundPage = m_foundText = -1;
    // Without this, showPage(0) would return early when the first page was already shown, and the
    // view would keep pointing into the replaced pages.
    m_page = -1;
    showPage(0);
    applyFit();
}

void ReportPreview::showPage(int index)
{
    const int count = static_cast<int>(m_report.pages.size());
    // With no pages the index becomes 0 and the view gets a null page.
    index = std::clamp(index, 0, std::max(count - 1, 0));
    if (index == m_page) return;
    m_page = index;
    // The pointer stays valid only until m_report is replaced.
    View->setPage(count > 0 ? &m_report.pages[static_cast<size_t>(index)] : nullptr, m_report.page.size());
    // Signals are blocked so that setting the value does not call back into showPage().
    SpinPage->blockSignals(true);
    SpinPage->setValue(index + 1);
    SpinPage->blockSignals(false);
    ButtonFirst->setEnabled(index > 0);
    ButtonPrior->setEnabled(index > 0);
    // With one page or none, count - 1 is at most 0, so Next and Last stay off.
    ButtonNext->setEnabled(index < count - 1);
    ButtonLast->setEnabled(index < count - 1);
}

double ReportPreview::zoom() const
{
    return View->zoom();
}

void ReportPreview::setZoom(double zoom)
{
    // An explicit zoom ends fitting, so a later resize does not override it.
    m_fit = Fit::None;
    applyZoom(zoom);
}

void ReportPreview::applyZoom(double zoom)
{
    View->setZoom(zoom);
    // The label reads the zoom back from the view, so a clamped request shows the clamped value:
    // asking for 12 shows "800%".
    LabelZoom->setText(QStringLiteral("%1%").arg(qRound(View->zoom() * 100)));
}

void ReportPreview::fit(Fit fit)
{
    m_fit = fit;
    applyFit();
}

void ReportPreview::applyFit()
{
    if (m_fit == Fit::None) return;
    // The room is the viewport minus the desk border on both sides and 4 pixels to spare.
    const QSize room = ScrollPreview->viewport()->size() - QSize(2 * PageView::kDesk + 4, 2 * PageView::kDesk + 4);
    const QSizeF sheet = m_report.page.size();
    const double perMm = View->logicalDpiX() / 25.4;
    // Example: a viewport 800 wide leaves 772 pixels. An A4 sheet, 210 mm at 96 dpi, is about 794
    // pixels wide, so z is about 0.97 (97%). Whole page instead takes the smaller of the width and
    // height ratios.
    double z = room.width() / (sheet.width() * perMm);
    if (m_fit == Fit::WholePage) z = std::min(z, room.height() / (sheet.height() * perMm));
    applyZoom(z);
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The scroll area takes its new size once the layout has run.
    QTimer::singleShot(0, this, &ReportPreview::applyFit);
}

void ReportPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // On first show the viewport gets its real size only after layout, so the fit is deferred for
    // the same reason.
    QTimer::singleShot(0, this, &ReportPreview::applyFit);
}

void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    // Page Up and Page Down always change page, while Home and End do so only with Ctrl. Every
    // other key goes to QDialog, which handles Escape and the like.
    switch (event->key()) {
    case Qt::Key_PageDown: showPage(m_page + 1); return;
    case Qt::Key_PageUp: showPage(m_page - 1); return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(static_cast<int>(m_report.pages.size()) - 1);
            return;
        }
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

void ReportPreview::printReport()
{
    // setFullPage() puts the painter's origin at the paper's corner rather than at the printable
    // area.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    printer.setFullPage(true);
    printer.setPageLayout(PageRenderer::pageLayout(m_report.page));
    const int count = static_cast<int>(m_report.pages.size());
    // The page range offered in the printer dialog is 1 to the page count, or 1 to 1 when there
    // are no pages.
    printer.setFromTo(1, std::max(count, 1));
    if (!widgets::Dialogs::choosePrinter(printer, this)) return;
    // The default is all pages. A chosen range is turned from 1-based to 0-based and cut to the
    // page count: with 5 pages, "3 to 9" gives 2 to 4. Current page prints m_page alone.
    int first = 0, last = count - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage() - 1;
        last = std::min(printer.toPage(), count) - 1;
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = m_page;
    }
    // With no pages, last is -1 and first stays above it, so the report is neither exported nor
    // printed.
    if (first <= last && printer.outputFormat() == QPrinter::PdfFormat) {
        // Printed to a file: written as "PDF" writes, so that its text is the text printed.
        try {
            PageRenderer::exportPdf(m_report, printer.outputFileName(), m_title, first, last);
        } catch (const ReportError& e) {
            widgets::Dialogs::error(e.message(), this);
        }
        return;
    }
    // Copies are the printer's business once it is told how many.
    if (first > last || !PageRenderer::paintPages(printer, m_report, first, last)) {
        widgets::Dialogs::error(QStringLiteral("印刷できませんでした。"), this);
    }
}

void ReportPreview::exportPdf()
{
    // The save dialog opens on the documents folder with the title as the file name.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = widgets::Dialogs::saveFileName(
        {QStringLiteral("PDFに書き出す"), folder + QLatin1Char('/') + m_title + QStringLiteral(".pdf"),
         QStringLiteral("PDF (*.pdf)")},
        this);
    if (path.isEmpty()) return;
    // ".pdf" is added only when the name does not already end with it in any case, so "Report.PDF"
    // is kept as it is.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    try {
        PageRenderer::exportPdf(m_report, path, m_title);
    } catch (const ReportError& e) {
        widgets::Dialogs::error(e.message(), this);
    }
}

void ReportPreview::pageSetup()
{
    if (!m_prepareOn) return;
    PageSetupDialog dialog(m_report.page, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const PageSetup page = dialog.pageSetup();
    // When leavesRoom(10) fails, a warning is shown and the current pages stay.
    if (!page.leavesRoom(10)) {
        widgets::Dialogs::warning(QStringLiteral("余白が用紙に対して大きすぎます。"), this);
        return;
    }
    try {
        // m_report is replaced only when the callback returns. On an exception the old pages, and
        // the view's pointer into them, are untouched.
        m_report = m_prepareOn(page);
    } catch (const std::exception& e) {
        // A ReportError gives its own message; any other exception gives what() read as UTF-8.
        const auto* reportError = dynamic_cast<const ReportError*>(&e);
        widgets::Dialogs::error(reportError ? reportError->message() : QString::fromUtf8(e.what()), this);
        return;
    }
    // The view still points into the pages just replaced, so the reset must come right away.
    pagesChanged();
}

void ReportPreview::findNext()
{
    const QString wanted = EditFind->text();
    // An empty search does nothing and keeps the last match.
    if (wanted.isEmpty()) return;
    const int count = static_cast<int>(m_report.pages.size());
    // From the text after the last one found, round to where it started.
    int page = m_foundPage < 0 ? m_page : m_foundPage;
    int text = m_foundPage < 0 ? 0 : m_foundText + 1;
    // count + 1 visits bring the search back to its starting page from that page's first text.
    // This catches matches above the starting point: with 3 pages and a start at page 1, text 5,
    // the search covers page 1 from text 5, then page 2, page 0, and page 1 from text 0.
    for (int visited = 0; visited <= count; ++visited) {
        const auto& texts = m_report.pages[static_cast<size_t>(page)].texts;
        for (; text < static_cast<int>(texts.size()); ++text) {
            // Lines are joined with a newline, and the search text comes from a single-line field.
            // A match therefore never spans two lines of a text. Case is ignored.
            if (!texts[static_cast<size_t>(text)].lines.join(QLatin1Char('\n')).contains(wanted, Qt::CaseInsensitive)) continue;
            m_foundPage = page;
            m_foundText = text;
            // The page is shown before the mark is set, because showing another page clears the
            // mark.
            showPage(page);
            View->setMark(texts[static_cast<size_t>(text)].rect);
            const QRectF mark = texts[static_cast<size_t>(text)].rect;
            const double d = View->dotsPerMm();
            // Scrolls to the match's centre in widget pixels, which is millimetres times dots per
            // millimetre plus the desk border, keeping 50 by 100 pixels of margin around it.
            ScrollPreview->ensureVisible(static_cast<int>(mark.center().x() * d) + PageView::kDesk,
                                         static_cast<int>(mark.center().y() * d) + PageView::kDesk, 50, 100);
            return;
        }
        // The search wraps after the last page; the max() keeps the modulo off zero.
        page = (page + 1) % std::max(count, 1);
        text = 0;
    }
    // When nothing is found, the last match is left as it was.
    widgets::Dialogs::information(QStringLiteral("「%1」は見つかりませんでした。").arg(wanted), this);
}

}  // namespace report
