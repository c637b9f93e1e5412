/*
 * Builds a fixed-size dialog for picking a print range for one diary report choice, fills in a
 * default range from the clock, and on the print button asks the shared DiaryReports for pages and
 * hands them to a modal preview. The constructor creates every widget, wires both buttons and then
 * calls FormCreate, so the date pickers exist before they are filled. Tag holds the report choice
 * and feeds the caption, the layout file name and every prepare call. m_reports is a reference the
 * dialog does not own, so it must outlive the dialog.
 */
#include "printing/FormPrintDiary.h"

#include "platform/clock/Clock.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportError.h"
#include "platform/report/preview/ReportPreview.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ScreenFit.h"

#include <QLabel>
#include <QPushButton>

namespace printing {

namespace {

// The label is parented to the given widget, so Qt deletes it with the dialog. Callers that need
// it later keep the returned pointer; the others only set its object name.
QLabel* label(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

}  // namespace

TFormPrintDiary::TFormPrintDiary(DiaryReports& reports, DiaryReports::Choice choice, QWidget* parent)
    : QDialog(parent), Tag(choice), m_reports(reports)
{
    setObjectName(QStringLiteral("FormPrintDiary"));
    setWindowTitle(DiaryReports::caption(choice));
    setFixedSize(312, 197);
    QFont f(QStringLiteral("Meiryo UI"));
    f.setPixelSize(15);
    setFont(f);
    Label1 = label(this, QStringLiteral("印刷する範囲を選択してください。"), {16, 12, 280, 22});
    Label1->setObjectName(QStringLiteral("Label1"));
    DateTimePrintStart = new widgets::DatePicker(this);
    DateTimePrintStart->setObjectName(QStringLiteral("DateTimePrintStart"));
    DateTimePrintStart->setGeometry(16, 42, 214, 27);
    DateTimePrintStart->setFocusPolicy(Qt::ClickFocus);
    label(this, QStringLiteral("から"), {238, 46, 50, 22})->setObjectName(QStringLiteral("Label2"));
    DateTimePrintEnd = new widgets::DatePicker(this);
    DateTimePrintEnd->setObjectName(QStringLiteral("DateTimePrintEnd"));
    DateTimePrintEnd->setGeometry(16, 78, 214, 27);
    DateTimePrintEnd->setFocusPolicy(Qt::ClickFocus);
    label(this, QStringLiteral("まで"), {238, 82, 50, 22})->setObjectName(QStringLiteral("Label3"));
    BitBtnDiaryPrint = new QPushButton(QStringLiteral("プレビューして印刷する"), this);
    BitBtnDiaryPrint->setObjectName(QStringLiteral("BitBtnDiaryPrint"));
    BitBtnDiaryPrint->setGeometry(16, 130, 190, 40);
    BitBtnDiaryPrint->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("閉じる"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(214, 130, 82, 40);
    connect(BitBtnDiaryPrint, &QPushButton::clicked, this, &TFormPrintDiary::BitBtnDiaryPrintClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormPrintDiary::BitBtn1Click);
    widgets::centreOnScreen(*this);
    // Runs last because it fills the pickers created above.
    FormCreate();
}

void TFormPrintDiary::FormCreate()
{
    const QDate today = platform::Clock::today();
    // The default range runs from 31 days before the clock's today up to today. Both dates are set
    // before the user can touch the pickers.
    DateTimePrintStart->setDateQuietly(today.addDays(-31));
    DateTimePrintEnd->setDateQuietly(today);
}

void TFormPrintDiary::BitBtnDiaryPrintClick()
{
    const QDate from = DateTimePrintStart->date();
    const QDate to = DateTimePrintEnd->date();
    // The print date is read once and is also captured by the preview's callback below, so every
    // re-made page carries the same date.
    const QDate printDate = platform::Clock::today();
    DiaryReports::Result result;
    // Either error shows its message and leaves the dialog open with nothing previewed, so the
    // user can change the range and try again.
    try {
        result = m_reports.prepare(Tag, from, to, printDate);
    } catch (const report::ReportError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
        return;
    } catch (const db::DbError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
        return;
    }
    // A non-empty layoutProblem still comes with pages made in the current layout. The warning
    // names the layout file and the reason, and printing goes on.
    if (!result.layoutProblem.isEmpty()) {
        widgets::Dialogs::warning(QStringLiteral("レイアウトファイル \"%1\" を使えないため、いまのレイアウトで印刷します。\n%2")
                                      .arg(DiaryReports::layoutFile(Tag), result.layoutProblem),
                                  this);
    }
    // Tag is copied so the callback keeps the choice these pages were made with, even if Tag
    // changes while the preview runs.
    const DiaryReports::Choice choice = Tag;
    // The preview gets the first pages now, plus a lambda that re-makes them for another PageSetup
    // with the same choice, range and print date. The lambda captures this, which stays valid
    // because exec below returns before the dialog can go.
    report::ReportPreview preview(std::move(result.pages), DiaryReports::caption(choice),
                                  [this, choice, from, to, printDate](const report::PageSetup& page) {
                                      return m_reports.prepare(choice, from, to, printDate, page).pages;
                                  },
                                  this);
    // Modal: once the preview closes, this dialog is still open and ready for another range.
    preview.exec();
}

void TFormPrintDiary::BitBtn1Click()
{
    close();
}

}  // namespace printing
