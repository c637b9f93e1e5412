/*
 * Main window of a book that keeps a diary and cash lines together. It builds its menus and
 * controls, binds their signals to handlers, and moves the data module's diary table to the day
 * chosen in the date picker, appending a row for a day that has none. The globals FormDabrena and
 * PrevTabSheet, and data::DiaryDate and data::KinsenItiranDate, carry state between handlers: tab
 * changes and grid exits write these dates, and later handlers locate tables from them. Most menu
 * commands first store pending edits through storePending, then run a fresh modal window. Backups
 * run modelessly through FormBackup, paired with a change counter, and the first show restores
 * sizes before FormShow moves to today.
 */
#include "ui/main/FormDabrena.h"
#include "diary/FormGazouKensaku.h"
#include "diary/LookBackPanel.h"
#include "ui/main/DraftKeeper.h"
#include "ui/main/FormBackup.h"
#include "ui/summary/FormSummary.h"
#include "cashbook/FormCashExport.h"
#include "cashbook/FormCashImport.h"
#include "diary/FormGazouSize.h"
#include "diary/NearestDay.h"
#include "diary/PictureLoad.h"
#include "diary/PictureTurn.h"
#include "platform/imaging/ImagingError.h"

#include "cashbook/FormHisEdit.h"
#include "cashbook/FormKamokuEdit.h"
#include "cashbook/TekiHistFile.h"
#include "cashbook/RunningBalance.h"
#include "components/CapNavi/CaptionDBNavi.h"
#include "diary/DiaryTextSearch.h"
#include "components/ReturnCompo/DBReturnEdit.h"
#include "data/DtmDabrena.h"
#include "platform/clock/Clock.h"
#include "platform/db/DbError.h"
#include "platform/widgets/AppInfo.h"
#include "platform/widgets/CursorGuard.h"
#include "platform/widgets/DBImage.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/DBGridView.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/DBMemo.h"
#include "platform/widgets/FindDialog.h"
#include "platform/widgets/HelpViewer.h"
#include "platform/widgets/MarkedCalendar.h"
#include "platform/report/designer/ReportDesigner.h"
#include "printing/DiaryReports.h"
#include "printing/FormPrintDiary.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace ui {

// Set by the constructor; the destructor clears it only while it still points to that window.
TFormDabrena* FormDabrena = nullptr;
// Tab that was current before the latest change; cxPageControl1Change reads it before overwriting
// it.
QWidget* PrevTabSheet = nullptr;

// The data module is held by reference and must outlive the window.
TFormDabrena::TFormDabrena(data::TDtmDabrena& dataModule, QWidget* parent) : QMainWindow(parent), m_dm(dataModule)
{
    FormDabrena = this;
    setObjectName(QStringLiteral("FormDabrena"));
    setWindowTitle(QStringLiteral("だぶれなFB（Unicode版）"));
    resize(774, 669);
    // The window's least outer size is 790 x 630; its frame is the window system's.
    setMinimumSize(774, 591);
    // "Meiryo UI", 15 pixels high (11 points), black, Japanese character set.
    WindowFont.Name = QStringLiteral("Meiryo UI");
    WindowFont.Size = 11;
    WindowFont.Color = 0;
    WindowFont.Charset = 128;
    // Order matters: menus and layout create the controls that the font, the handlers and the
    // draft keeper then reach by pointer.
    buildMenus();
    buildLayout();
    applyWindowFont();
    bindHandlers();
    m_draftKeeper = std::make_unique<DraftKeeper>(*this, m_dm);
    FormCreate();
}

TFormDabrena::~TFormDabrena()
{
    // The controls outlive this part of the window: what they report while
    // the window goes (the focus leaving a grid, the tabs emptied) must not
    // reach the handlers here.
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
    // A pointer that meanwhile names another window is left alone.
    if (FormDabrena == this) FormDabrena = nullptr;
    PrevTabSheet = nullptr;
}

void TFormDabrena::bindHandlers()
{
    // The picker follows the diary's scrolls through setDateQuietly, while only userChanged leads
    // to DateTimePickerDiaryCloseUp.
    connect(&m_dm, &data::TDtmDabrena::diaryScrolled, DateTimePickerDiary,
            &widgets::DatePicker::setDateQuietly);
    connect(DateTimePickerDiary, &widgets::DatePicker::userChanged, this, &TFormDabrena::DateTimePickerDiaryCloseUp);
    connect(BitBtnToday, &QPushButton::clicked, this, &TFormDabrena::BitBtnTodayClick);
    connect(cxPageControl1, &QTabWidget::currentChanged, this, &TFormDabrena::cxPageControl1Change);
    connect(cxGridDiary, &widgets::DBGrid::exited, this, &TFormDabrena::cxGridDiaryExit);
    connect(cxGridKinsen, &widgets::DBGrid::exited, this, &TFormDabrena::cxGridKinsenExit);
    connect(cxGridKinsenItiran, &widgets::DBGrid::exited, this, &TFormDabrena::cxGridKinsenItiranExit);
    connect(Splitter2, &QSplitter::splitterMoved, this, &TFormDabrena::Splitter2Moved);
    connect(tClose, &QAction::triggered, this, &TFormDabrena::tCloseClick);
    connect(NBackup, &QAction::triggered, this, &TFormDabrena::NBackupClick);
    // The backup window is reused: this handler runs once for each backup started from the menu.
    connect(FormBackup, &TFormBackup::finished, this, [this](const QString& path, qint64 bytes, const QString& error) {
        FormBackup->hide();
        if (!error.isEmpty()) {
            widgets::Dialogs::applicationError(TFormBackup::failureText(error), this);
            return;
        }
        // The count taken when this copy started, so changes stored while it ran still count as
        // not backed up in changedSinceBackup.
        m_changesBackedUp = m_changesAtBackupStart;
        // Size in MiB with one decimal, e.g. 5,347,737 bytes / 1,048,576 = 5.0999, shown as 5.1
        // MB.
        widgets::Dialogs::information(QStringLiteral("バックアップしました。\r\n%1 (%2 MB)")
                                          .arg(QDir::toNativeSeparators(path))
                                          .arg(static_cast<double>(bytes) / (1024.0 * 1024.0), 0, 'f', 1),
                                      this);
    });
    connect(NCsvExport, &QAction::triggered, this, &TFormDabrena::NCsvExportClick);
    connect(NCsvImport, &QAction::triggered, this, &TFormDabrena::NCsvImportClick);
    connect(NCsvUndo, &QAction::triggered, this, &TFormDabrena::NCsvUndoClick);
    // Both summary actions share one handler; the action passed as sender picks the years or
    // months view.
    for (QAction* a : {NSummaryMonths, NSummaryYears}) {
        connect(a, &QAction::triggered, this, [this, a] { NSummaryClick(a); });
    }
    connect(fFont, &QAction::triggered, this, &TFormDabrena::fFontClick);
    connect(NHighSpeed, &QAction::triggered, this, &TFormDabrena::NHighSpeedClick);
    connect(hShowHelp, &QAction::triggered, this, &TFormDabrena::hShowHelpClick);
    connect(bVersion, &QAction::triggered, this, &TFormDabrena::bVersionClick);
    connect(NKamokuSettei, &QAction::triggered, this, &TFormDabrena::NKamokuSetteiClick);
    connect(tTekiyouListEdit, &QAction::triggered, this, &TFormDabrena::BitBtnTekiyouListEditClick);
    connect(BitBtnTekiyouListEdit, &QPushButton::clicked, this, &TFormDabrena::BitBtnTekiyouListEditClick);
    // Three print actions share one handler, which maps the sender to a report choice.
    for (QAction* a : {NNikkiInsatu, nNikkiKinsenInsatu, nNikkiKinsenGazouInsatu}) {
        connect(a, &QAction::triggered, this, [this, a] { NNikkiInsatuClick(a); });
    }
    connect(NPrintDesign, &QAction::triggered, this, &TFormDabrena::NPrintDesignClick);
    connect(BitBtnCalkZandaka, &QPushButton::clicked, this, &TFormDabrena::BitBtnCalkZandakaClick);
    connect(BitBtnHonmonKensaku, &QPushButton::clicked, this, &TFormDabrena::BitBtnHonmonKensakuClick);
    connect(FindDialogDiary, &widgets::FindDialog::find, this, &TFormDabrena::FindDialogDiaryFind);
    // Passing the button makes the handler ask for a file; a drop passes the image control and the
    // dropped path instead.
    connect(BitBtnGazouLoad, &QPushButton::clicked, this, [this] { BitBtnGazouLoadClick(BitBtnGazouLoad); });
    connect(BitBtnGazouClear, &QPushButton::clicked, this, &TFormDabrena::BitBtnGazouClearClick);
    // Only the first dropped path is used.
    cxDBImageGazou->onFilesDropped = [this](const QStringList& paths) {
        SrcImageFilename = paths.first();
        BitBtnGazouLoadClick(cxDBImageGazou);
    };
    connect(cxButtonRotate90, &QPushButton::clicked, this, [this] { cxButtonRotate90Click(cxButtonRotate90); });
    connect(cxButtonRotate270, &QPushButton::clicked, this, [this] { cxButtonRotate270Click(cxButtonRotate270); });
    connect(BitBtnGazouKensaku, &QPushButton::clicked, this, &TFormDabrena::BitBtnGazouKensakuClick);
    connect(LookBackPanel1, &diary::LookBackPanel::daySelected, this, &TFormDabrena::LookBackPanel1DaySelected);
    connect(LookBackPanel1, &diary::LookBackPanel::dayOpened, this, &TFormDabrena::LookBackPanel1DayOpened);
    connect(LookBackPanel1, &diary::LookBackPanel::hitOpened, this, &TFormDabrena::LookBackPanel1HitOpened);
    connect(&m_dm, &data::TDtmDabrena::diaryScrolled, this, [this](const QDate& day) {
        // The look-back panel follows the diary only while its tab is shown; cxPageControl1Change
        // catches it up when the tab is chosen.
        if (cxPageControl1->currentWidget() == cxTabSheetFurikaeri) LookBackPanel1->showDay(day);
        // Not from within the move: the diary is re-read when the day goes.
        if (m_dayMadeByLookBack.isValid() && day != m_dayMadeByLookBack)
            QTimer::singleShot(0, this, &TFormDabrena::dropDayMadeByLookBack);
    });
    connect(NMondayFirst, &QAction::triggered, this, &TFormDabrena::NMondayFirstClick);
    // The picker's popup calendar marks days with the look-back panel's styles and marks source,
    // so both show the same days.
    widgets::MarkedCalendar* popup = DateTimePickerDiary->markedCalendar();
    popup->setMarkStyles(diary::LookBackPanel::markStyles());
    popup->setMarksProvider(diary::LookBackPanel::marksProvider(m_dm));
}

// Does nothing when the widget is hidden, disabled or its final focus proxy takes no focus.
void TFormDabrena::focusIfPossible(QWidget* widget)
{
    // A grid takes the focus through its view, its focus proxy.
    const QWidget* taker = widget;
    while (taker->focusProxy()) taker = taker->focusProxy();
    if (widget->isVisible() && widget->isEnabled() && taker->focusPolicy() != Qt::NoFocus) widget->setFocus();
}

// Moves the diary to the picker's day. An existing row is located. Otherwise a new row with that
// day is appended, posted and re-read, and m_dayMade is set. A failed post cancels the row and
// returns to the previous day.
void TFormDabrena::DateTimePickerDiaryCloseUp()
{
    data::TDtmDabrena& dm = m_dm;
    db::Table& diary = *dm.IBTableDiary;
    const QDate day = DateTimePickerDiary->date();
    // An invalid date when the diary has no current row; the restore steps below then skip the
    // locate.
    const QDate previous = diary.currentRow() >= 0 ? dm.IBTableDiaryDATE->asDate() : QDate();
    try {
        if (diary.locate(QStringLiteral("DATE"), day)) return;
    } catch (const db::DbError& e) {
        // The day's pending cash line was refused: the diary stays, and so does the picker.
        widgets::Dialogs::applicationError(e.message(), this);
        DateTimePickerDiary->setDateQuietly(previous);
        return;
    }
    try {
        diary.append();
        dm.IBTableDiaryDATE->setAsDate(day);
        diary.post();
        // Set only after the post succeeds; LookBackPanel1DaySelected clears it before the call
        // and reads it after.
        m_dayMade = true;
        diary.refresh();
        // The append's after-scroll met the row before it had its day.
        data::DiaryDate = day;
        DateTimePickerDiary->setDateQuietly(day);
    } catch (const db::DbError&) {
        // Drops the appended row that could not be stored, so no half-made day stays in edit.
        dm.CancelDiaryWithoutPosting();
        // Back on the day that was current, so controls, cash lines and picker agree.
        if (previous.isValid()) diary.locate(QStringLiteral("DATE"), previous);
        DateTimePickerDiary->setDateQuietly(previous);
    }
}

// The same path as a user's pick: today's row is located or made, then the weather field gets the
// focus.
void TFormDabrena::BitBtnTodayClick()
{
    DateTimePickerDiary->setDateQuietly(platform::Clock::today());
    DateTimePickerDiaryCloseUp();
    focusIfPossible(DBRetEditOtenki);
}

// Runs once, from the deferred call in showEvent, after the sizes are restored.
void TFormDabrena::FormShow()
{
    cxPageControl1->setCurrentWidget(cxTabSheetNikki);
    focusIfPossible(DBRetEditOtenki);
    PrevTabSheet = cxTabSheetNikki;
    if (!m_dm.IBTableDiary->isActive()) {
        widgets::Dialogs::service().message(
            nullptr, {widgets::MessageKind::Warning, QStringLiteral("情報"),
                      QStringLiteral("データベースをオープンできなかったので\r\nアプリケーションを終了します。"),
                      QMessageBox::Ok, QMessageBox::NoButton});
        // exit only asks the event loop to end, so the return keeps the rest of the setup from
        // running.
        QApplication::exit(1);
        return;
    }
    // The window is on today before the draft keeper offers a left draft.
    BitBtnTodayClick();
    // What a run that ended without storing it was typing comes back first.
    m_draftKeeper->start();
}

// The cash-list tab hides the top and bottom panels, opens the list and goes to the diary's day.
// Other tabs focus their first control and, when coming from the cash list, move the diary to the
// list's last day. Both cash tables are then re-read.
void TFormDabrena::cxPageControl1Change()
{
    data::TDtmDabrena& dm = m_dm;
    QWidget* current = cxPageControl1->currentWidget();
    const bool cashList = current == cxTabSheetKinsenItiran;
    PanelTop->setVisible(!cashList);
    PanelBottom->setVisible(!cashList);
    if (cashList) {
        dm.openCashList();
        focusIfPossible(cxGridKinsenItiran);
        // With no list row on the diary's day, the last row is current instead.
        if (!dm.IBTableKinsenItiran->locate(QStringLiteral("DATE"), data::DiaryDate)) dm.IBTableKinsenItiran->last();
    } else {
        QWidget* first = cxGridDiary;
        if (current == cxTabSheetNikki) first = DBRetEditOtenki;
        else if (current == cxTabSheetFurikaeri) first = LookBackPanel1->CalendarLookBack;
        focusIfPossible(first);
        // Only when leaving the cash list; KinsenItiranDate is written by cxGridKinsenItiranExit.
        if (PrevTabSheet == cxTabSheetKinsenItiran) dm.IBTableDiary->locate(QStringLiteral("DATE"), data::KinsenItiranDate);
    }
    if (current == cxTabSheetFurikaeri) {
        LookBackPanel1->showDay(data::DiaryDate);
        LookBackPanel1->prepareSearch();
    }
    // Updated only after the comparison above has read the previous tab.
    PrevTabSheet = current;
    dm.IBTableKinsen->refresh();
    if (dm.IBTableKinsenItiran->isActive()) dm.IBTableKinsenItiran->refresh();
}

void TFormDabrena::cxGridDiaryExit()
{
    data::TDtmDabrena& dm = m_dm;
    // With no cash lines there is no date to take, and the diary date stays.
    if (dm.IBTableKinsen->isEmpty()) return;
    // The date is read from DateField1 into the shared diary date, and the picker is set quietly
    // so no day move starts.
    data::DiaryDate = dm.DateField1->asDate();
    DateTimePickerDiary->setDateQuietly(data::DiaryDate);
}

// Posts a cash line being edited when the grid loses focus; a refused post is reported and the
// line stays in edit.
void TFormDabrena::cxGridKinsenExit()
{
    db::Table& kinsen = *m_dm.IBTableKinsen;
    try {
        // With the values it has: a line without its code is refused and stays.
        if (kinsen.isEditing()) kinsen.post();
    } catch (const db::DbError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
    }
}

void TFormDabrena::cxGridKinsenItiranExit()
{
    db::Table& itiran = *m_dm.IBTableKinsenItiran;
    // The cash list may never have been opened; then there is nothing to post.
    if (!itiran.isActive()) return;
    try {
        if (itiran.isEditing()) itiran.post();
    } catch (const db::DbError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
        return;
    }
    // After a successful post an empty list has no date to take.
    if (itiran.isEmpty()) return;
    // The diary follows only when the user goes back to a diary tab.
    data::KinsenItiranDate = m_dm.IBTableKinsenItiranDATE->asDate();
    DateTimePickerDiary->setDateQuietly(data::KinsenItiranDate);
}

// Recomputes running balances over the whole cash list, opening it first if needed.
void TFormDabrena::BitBtnCalkZandakaClick()
{
    widgets::CursorGuard hourglass;
    // Shown only when the pass takes longer than half a second.
    QProgressDialog progress(QStringLiteral("残高を計算しています…"), QString(), 0, 1, this);
    progress.setObjectName(QStringLiteral("ZandakaProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    try {
        m_dm.openCashList();
        cashbook::RunningBalance::recompute(*m_dm.IBTableKinsenItiran, [&](int written, int total) {
            // Updates are sparse to keep the pass fast, e.g. total 2,500 updates at 1, 1,000,
            // 2,000 and 2,500.
            if (written == 1 || written % 1000 == 0 || written == total) {
                progress.setMaximum(total);
                progress.setValue(written);
            }
            return true;
        });
    } catch (const db::DbError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
    }
}

void TFormDabrena::BitBtnGazouLoadClick(QObject* sender)
{
    // Only the button asks for a file; a drop has already set SrcImageFilename.
    if (sender == BitBtnGazouLoad) {
        const QString path = widgets::Dialogs::openFileName({QString(), QString(), diary::PictureLoad::filter()}, this);
        // A cancelled dialog returns here, so the previous SrcImageFilename is kept.
        if (path.isEmpty()) return;
        SrcImageFilename = path;
    }
    widgets::CursorGuard hourglass;
    try {
        diary::PictureLoad::load(*m_dm.IBTableDiary, *m_dm.IBTableDiaryPICTURE, SrcImageFilename, *FormGazouSize);
    } catch (const imaging::ImagingError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
    } catch (const db::DbError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
    }
}

void TFormDabrena::BitBtnGazouClearClick()
{
    try {
        // Asks through the callback, which answers true only for Yes.
        diary::PictureLoad::clear(*m_dm.IBTableDiary, *m_dm.IBTableDiaryPICTURE, [this](const QString& text) {
            return widgets::Dialogs::message(widgets::MessageKind::Confirmation, text, QMessageBox::Yes | QMessageBox::No,
                                             QMessageBox::NoButton, this) == QMessageBox::Yes;
        });
    } catch (const db::DbError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
    }
}

void TFormDabrena::cxButtonRotate90Click(QObject* sender)
{
    // Nothing shown, nothing to turn.
    if (cxDBImageGazou->picture().isNull()) return;
    // Only the 270 button turns counter-clockwise; any other sender, the 90 button, turns
    // clockwise.
    const auto code = sender == cxButtonRotate270 ? diary::PictureTurn::CounterClockwise : diary::PictureTurn::Clockwise;
    widgets::CursorGuard hourglass;
    try {
        diary::PictureTurn::turn(*m_dm.IBTableDiary, *m_dm.IBTableDiaryPICTURE, code);
    } catch (const imaging::ImagingError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
    } catch (const db::DbError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
    }
}

void TFormDabrena::BitBtnGazouKensakuClick()
{
    // The same button shows and hides the picture search window.
    if (FormGazouKensaku->isVisible()) {
        FormGazouKensaku->hide();
        return;
    }
    // At the main window's top-left corner, wherever the user had moved it.
    FormGazouKensaku->move(frameGeometry().topLeft());
    FormGazouKensaku->show();
}

void TFormDabrena::BitBtnHonmonKensakuClick()
{
    // Its top-left corner on the main window's; modeless, it stays open.
    FindDialogDiary->move(frameGeometry().topLeft());
    FindDialogDiary->show();
    FindDialogDiary->raise();
    FindDialogDiary->activateWindow();
}

// Searches the book from the current day for the dialog's text and moves the diary to the nearest
// hit's day. The hit is captured from the callback so its field is known afterwards. A hit in the
// diary text is then selected in the memo.
void TFormDabrena::FindDialogDiaryFind()
{
    const QString text = FindDialogDiary->findText();
    const auto direction = FindDialogDiary->down() ? diary::DiaryTextSearch::Direction::Down
                                                   : diary::DiaryTextSearch::Direction::Up;
    std::optional<diary::DiaryTextSearch::Hit> hit;
    {
        // The hourglass is scoped to the search, so it is gone before any message appears.
        widgets::CursorGuard hourglass;
        try {
            diary::NearestDay::go(m_dm, [&](const QDate& start) {
                hit = diary::DiaryTextSearch::nearest(m_dm.IBDatabaseDabrena, start, text, direction);
                return hit ? std::optional<QDate>(hit->day) : std::nullopt;
            });
        } catch (const db::DbError& e) {
            widgets::Dialogs::message(widgets::MessageKind::Plain, e.message(), QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }
    }
    if (!hit) {
        widgets::Dialogs::information(QStringLiteral("見つかりませんでした。"), this);
        return;
    }
    // Hits in other fields only move the day.
    if (hit->field != diary::DiaryTextSearch::Field::Diary) return;
    // The first exact occurrence in the memo is selected, e.g. text of length 2 found at 12
    // selects 12 to 14.
    const qsizetype at = DBMemoDiary->toPlainText().indexOf(text);
    if (at < 0) return;
    QTextCursor cursor = DBMemoDiary->textCursor();
    cursor.setPosition(static_cast<int>(at));
    cursor.setPosition(static_cast<int>(at + text.size()), QTextCursor::KeepAnchor);
    DBMemoDiary->setTextCursor(cursor);
    focusIfPossible(DBMemoDiary);
}

void TFormDabrena::BitBtnTekiyouListEditClick()
{
    // A fresh window each time, reading the file again.
    const auto editor =
        std::make_unique<cashbook::TFormHisEdit>(cashbook::TekiHistFile::pathIn(data::TableDir), this);
    // A cancelled editor leaves the description column's list as it was.
    if (editor->exec() != QDialog::Accepted) return;
    widgets::DBGridColumn& tekiyou =
        cxGridKinsen->model()->column(cxGridKinsen->columnIndex(QStringLiteral("cxGridKinsenDBTableView1Tekiyou")));
    // Replaces the drop-down items of the description column with the edited entries.
    tekiyou.items = editor->entries();
}

void TFormDabrena::NKamokuSetteiClick()
{
    // A fresh window each time, gone when its modal run ends, also by an error.
    const auto editor = std::make_unique<cashbook::TFormKamokuEdit>(m_dm, this);
    editor->exec();
    // The day's lines look their subjects up anew when painted: paint now.
    cxGridKinsen->view()->viewport()->update();
}

// Picks the report from the sender; the diary-only report is the default.
void TFormDabrena::NNikkiInsatuClick(QObject* sender)
{
    using Choice = printing::DiaryReports::Choice;
    Choice choice = Choice::Diary;
    if (sender == nNikkiKinsenInsatu) choice = Choice::DiaryKinsen;
    else if (sender == nNikkiKinsenGazouInsatu) choice = Choice::DiaryKinsenPicture;
    // Built once on first use and kept, so the designer and later prints share the same report
    // object.
    if (!m_reports) m_reports = std::make_unique<printing::DiaryReports>(m_dm);
    // A fresh window each time: the range starts from its defaults.
    const auto window = std::make_unique<printing::TFormPrintDiary>(*m_reports, choice, this);
    window->exec();
}

void TFormDabrena::NPrintDesignClick()
{
    if (!m_reports) m_reports = std::make_unique<printing::DiaryReports>(m_dm);
    printing::DiaryReports& reports = *m_reports;
    report::ReportDesigner::Setup setup;
    // The designer starts from the current layout and file name, with the built-in layout, the
    // settings folder and the field expressions at hand.
    setup.layout = reports.frxReportDiary.layout();
    setup.fileName = reports.frxReportDiary.fileName();
    setup.builtIn = reports.frxReportDiary.builtInLayout();
    setup.folder = data::IniDir;
    setup.fields = reports.fieldExpressions();
    setup.preview = [&reports](const report::ReportLayout& layout) {
        // The preview covers the 31 days before today up to today.
        const QDate today = platform::Clock::today();
        return reports.prepareLayout(layout, today.addDays(-31), today, today);
    };
    report::ReportDesigner designer(std::move(setup), this);
    designer.exec();
    // The designer works on the report object itself: it keeps the layout as left.
    reports.frxReportDiary.setLayout(designer.reportLayout(), designer.fileName());
}

void TFormDabrena::fFontClick()
{
    const std::optional<widgets::FontChoice> chosen =
        widgets::Dialogs::chooseFont({WindowFont.toQFont(), WindowFont.qColor()}, this);
    // An empty result means the dialog was cancelled; the font stays.
    if (!chosen) return;
    // Face, size, style and colour; the character set stays.
    WindowFont.assignQFont(chosen->font);
    WindowFont.assignColor(chosen->colour);
    applyWindowFont();
}

void TFormDabrena::setTextColour(QWidget* widget, const QColor& colour)
{
    // The colour of enabled text only: disabled controls keep their grey.
    QPalette pal = widget->palette();
    // The Disabled group is left untouched.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            pal.setColor(group, role, colour);
        }
    }
    widget->setPalette(pal);
}

// Font and text colour are set on the window, so child controls that set none of their own take
// them over.
void TFormDabrena::applyWindowFont()
{
    setFont(WindowFont.toQFont());
    setTextColour(this, WindowFont.qColor());
    // Labels placed by position grow with their text, as auto-sized labels do.
    for (QLabel* label : findChildren<QLabel*>()) {
        // Labels inside layouts are sized by the layout and are skipped.
        if (label->parentWidget() && !label->parentWidget()->layout()) label->adjustSize();
    }
}

void TFormDabrena::hShowHelpClick()
{
    const QString help = widgets::AppInfo::helpFile();
    // A present help file goes to the system's handler; the guide below is used only when that
    // file is absent.
    if (QFileInfo::exists(help)) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(help))) {
            widgets::Dialogs::warning(QStringLiteral("ヘルプを表示するプログラムがありません。\r\n%1").arg(help), this);
        }
        return;
    }
    // Without the Windows help file, the guide in the program's own window.
    const QString guide = widgets::AppInfo::guideFile();
    if (!QFileInfo::exists(guide)) {
        widgets::Dialogs::warning(QStringLiteral("ヘルプファイルが見つかりません。\r\n%1").arg(guide), this);
        return;
    }
    // Created once and parented to the window, then reused for later requests.
    if (!FormHelp) FormHelp = new widgets::HelpViewer(QUrl::fromLocalFile(guide), this);
    FormHelp->show();
    FormHelp->raise();
    FormHelp->activateWindow();
}

void TFormDabrena::bVersionClick()
{
    widgets::Dialogs::service().message(
        nullptr, {widgets::MessageKind::Confirmation, QString(),
                  QStringLiteral("だぶれなFB Ver.1.0.2.20231210\r\n日記と金銭出納帳をひとつにまとめた帳面です。\r\n"
                                 "データは Firebird のデータベースに保存されます。"),
                  QMessageBox::Ok, QMessageBox::NoButton});
}

void TFormDabrena::NHighSpeedClick()
{
    // Only a notice: this handler changes nothing in the running window.
    widgets::Dialogs::service().message(nullptr, {widgets::MessageKind::Information, QString(),
                                                  QStringLiteral("次回の起動時から有効になります。"), QMessageBox::Ok,
                                                  QMessageBox::NoButton});
}

void TFormDabrena::Splitter2Moved()
{
    // Repaints the whole window after the split moves.
    update();
}

// Moves the diary to a day chosen in the look-back panel. A day that did not exist and was made
// here is remembered, so dropDayMadeByLookBack can remove it if it is left empty.
void TFormDabrena::LookBackPanel1DaySelected(const QDate& day)
{
    DateTimePickerDiary->setDateQuietly(day);
    // Cleared first, so only a row made by this very call is recorded.
    m_dayMade = false;
    DateTimePickerDiaryCloseUp();
    if (m_dayMade) m_dayMadeByLookBack = day;
    // A day just made reached the diary without a scroll to report it.
    if (cxPageControl1->currentWidget() == cxTabSheetFurikaeri) LookBackPanel1->showDay(data::DiaryDate);
}

// Runs from a zero-delay timer after the diary leaves the remembered day.
void TFormDabrena::dropDayMadeByLookBack()
{
    // Back on it meanwhile, or typing on the next day: tried again at the next move.
    if (!m_dayMadeByLookBack.isValid() || data::DiaryDate == m_dayMadeByLookBack || m_dm.IBTableDiary->isEditing()) return;
    // Cleared before the attempt, so a day that fails to drop is not tried again.
    const QDate day = std::exchange(m_dayMadeByLookBack, QDate());
    try {
        m_dm.DropDayIfEmpty(day);
    } catch (const db::DbError&) {
        // An empty day left in the book harms nothing: the user is not bothered with it.
    }
}

// The diary tab is shown only when the day was actually reached.
void TFormDabrena::LookBackPanel1DayOpened(const QDate& day)
{
    LookBackPanel1DaySelected(day);
    // Still on another day: the pending line of the day before was refused.
    if (data::DiaryDate != day) return;
    cxPageControl1->setCurrentWidget(cxTabSheetNikki);
}

// Opens a search hit's day, then brings the user to the matching field. In the diary text the
// match is selected. Description hits only focus the cash grid. Weather, received and the
// remaining field select the match in their edit.
void TFormDabrena::LookBackPanel1HitOpened(const QDate& day, diary::BookSearch::Field field, const QString& text,
                                           bool foldKana)
{
    LookBackPanel1DayOpened(day);
    if (data::DiaryDate != day) return;
    using Field = diary::BookSearch::Field;
    if (field == Field::Diary) {
        // find gives start and length; a negative start means no match, and the memo still gets
        // the focus.
        const auto [start, length] = diary::BookSearch::find(DBMemoDiary->toPlainText(), text, foldKana);
        focusIfPossible(DBMemoDiary);
        if (start < 0) return;
        QTextCursor cursor = DBMemoDiary->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        DBMemoDiary->setTextCursor(cursor);
        return;
    }
    if (field == Field::Description) {
        focusIfPossible(cxGridKinsen);
        return;
    }
    // Any field other than Weather and Received falls to DBRetEdit1.
    QLineEdit* edit = field == Field::Weather ? DBRetEditOtenki : field == Field::Received ? DBRetEdit2 : DBRetEdit1;
    focusIfPossible(edit);
    const auto [start, length] = diary::BookSearch::find(edit->text(), text, foldKana);
    if (start >= 0) edit->setSelection(start, length);
}

void TFormDabrena::NMondayFirstClick()
{
    applyWeekStart();
}

// The menu check picks Monday or Sunday as the first weekday for both the panel and the picker's
// popup.
void TFormDabrena::applyWeekStart()
{
    const bool monday = NMondayFirst->isChecked();
    LookBackPanel1->setMondayFirst(monday);
    DateTimePickerDiary->markedCalendar()->setFirstDayOfWeek(monday ? Qt::Monday : Qt::Sunday);
}

void TFormDabrena::tCloseClick()
{
    close();
}

// Stores pending edits; a refusal is reported and false is returned, and every caller then stops.
bool TFormDabrena::storePending()
{
    try {
        m_dm.PostPending();
        return true;
    } catch (const db::DbError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
        return false;
    }
}

void TFormDabrena::NSummaryClick(QObject* sender)
{
    if (!storePending()) return;
    // The year of the day the window is on.
    TFormSummary form(m_dm.IBDatabaseDabrena, sender == NSummaryYears ? TFormSummary::View::Years : TFormSummary::View::Months,
                      data::DiaryDate.isValid() ? data::DiaryDate.year() : platform::Clock::today().year(), this);
    form.exec();
}

void TFormDabrena::NCsvExportClick()
{
    if (!storePending()) return;
    cashbook::TFormCashExport form(m_dm.IBDatabaseDabrena, this);
    form.exec();
}

// Imports cash lines from a CSV file picked by the user. The file is read before pending edits are
// stored, so a bad file leaves them pending. An accepted import is kept for undo and the tables
// are re-read.
void TFormDabrena::NCsvImportClick()
{
    widgets::FileRequest request;
    request.caption = QStringLiteral("金銭をCSVから読み込む");
    // Banks' files land in the downloads folder, when there is one.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    request.directory = QFileInfo(downloads).isDir() ? downloads : QDir::homePath();
    request.filter = QStringLiteral("CSVファイル (*.csv *.txt);;すべてのファイル (*)");
    const QString path = widgets::Dialogs::openFileName(request, this);
    if (path.isEmpty()) return;
    std::vector<platform::Csv::Record> records;
    platform::Csv::Encoding encoding{};
    QString error;
    if (!cashbook::CashCsvImport::readFile(path, records, &error, &encoding)) {
        widgets::Dialogs::error(error, this);
        return;
    }
    if (!storePending()) return;
    cashbook::TFormCashImport form(m_dm.IBDatabaseDabrena, path, std::move(records), encoding, this);
    if (form.exec() != QDialog::Accepted) return;
    // Only the last import is kept; a new one replaces it, so undo reaches one import back.
    m_lastImport = form.stored();
    NCsvUndo->setEnabled(true);
    m_dm.RereadAfterWrite();
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // The row count uses Japanese digit grouping; a second line is added only when diary days had
    // to be made.
    widgets::Dialogs::information(QStringLiteral("%1行を読み込みました。").arg(japanese.toString(qlonglong(m_lastImport->rows.size())))
                                      + (m_lastImport->madeDays.empty()
                                             ? QString()
                                             : QStringLiteral("\r\n日記のなかった%1日の日記を作りました。").arg(m_lastImport->madeDays.size())),
                                  this);
}

// Undoes the last import after a confirmation, with pending edits stored first. On a database
// error the import is kept and undo stays enabled.
void TFormDabrena::NCsvUndoClick()
{
    if (!m_lastImport) return;
    if (!widgets::Dialogs::confirm(QStringLiteral("最後に読み込んだ%1行を取り消しますか？").arg(m_lastImport->rows.size()), this))
        return;
    if (!storePending()) return;
    cashbook::CashCsvImport::Undone undone;
    try {
        undone = cashbook::CashCsvImport::undo(m_dm.IBDatabaseDabrena, *m_lastImport, data::DiaryDate);
    } catch (const db::DbError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
        return;
    }
    m_lastImport.reset();
    NCsvUndo->setEnabled(false);
    m_dm.RereadAfterWrite();
    QString text = QStringLiteral("%1行を取り消しました。").arg(QLocale(QLocale::Japanese, QLocale::Japan).toString(undone.removed));
    // Lines changed after the import are kept, and their number is told.
    if (undone.kept > 0) text += QStringLiteral("\r\n読み込んだ後に変更された%1行は残しました。").arg(undone.kept);
    widgets::Dialogs::information(text, this);
}

bool TFormDabrena::changedSinceBackup() const
{
    // Compares the database's change total with the total recorded when the last successful backup
    // began.
    return m_dm.IBDatabaseDabrena.changeTotal() > m_changesBackedUp;
}

// Server books are refused. A backup already running is only shown again, with no new count and no
// new start.
void TFormDabrena::NBackupClick()
{
    const QString book = m_dm.databaseName();
    if (db::Database::namesServer(book)) {
        widgets::Dialogs::information(QStringLiteral("サーバーのデータベースは、サーバーでバックアップしてください。"), this);
        return;
    }
    // What is stored goes into the copy; a row being typed is not stored by this.
    if (!FormBackup->isRunning()) {
        m_changesAtBackupStart = m_dm.IBDatabaseDabrena.changeTotal();
        FormBackup->start(book);
    }
    FormBackup->show();
    FormBackup->raise();
}

void TFormDabrena::closeOnSignal()
{
    // Nobody may be there to answer a message: what can be stored is stored,
    // a row that cannot be is dropped, and the window closes.
    m_dm.PostOrDropPending();
    // Makes closeEvent skip FormClose and its questions, saving only the settings.
    m_closingOnSignal = true;
    close();
}

void TFormDabrena::closeEvent(QCloseEvent* event)
{
    if (m_closingOnSignal) {
        saveSettings();
        event->accept();
        return;
    }
    // FormClose decides; a false result keeps the window open.
    if (FormClose()) event->accept();
    else event->ignore();
}

void TFormDabrena::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Restoring happens once, on the first show only.
    if (m_shown) return;
    m_shown = true;
    if (m_restoredOuterSize) {
        // Only now is the frame known: the stored size is the outer one.
        const QSize frame = frameGeometry().size() - size();
        // E.g. a stored outer size of 790 x 630 with a 16 x 39 frame gives 774 x 591 inside.
        resize(*m_restoredOuterSize - frame);
    }
    // Deferred to the next pass of the event loop, so the splitters are measured after the show
    // has been handled.
    QTimer::singleShot(0, this, [this] {
        if (m_restoredPanels) {
            const int bottom = m_restoredPanels->height();
            // The bottom panel gets its stored height, the top the rest, at least 1, e.g. 600 - 5
            // - 200 = 395.
            Splitter2->setSizes({std::max(Splitter2->height() - Splitter2->handleWidth() - bottom, 1), bottom});
            const int left = m_restoredPanels->width();
            // The left panel gets its stored width, the right the rest, at least 1.
            Splitter1->setSizes({left, std::max(Splitter1->width() - Splitter1->handleWidth() - left, 1)});
        }
        if (m_restoredLookBack) {
            QSplitter* across = LookBackPanel1->SplitterLookBack;
            across->setSizes({*m_restoredLookBack, std::max(across->width() - across->handleWidth() - *m_restoredLookBack, 1)});
        }
        // FormShow runs after the sizes are set, in the same deferred call.
        FormShow();
    });
}

}  // namespace ui
