#pragma once

#include "components/RegMng/FontData.h"
#include "cashbook/CashCsvImport.h"
#include "diary/BookSearch.h"
#include "platform/widgets/DBNavigator.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace diary {
class LookBackPanel;
class TFormGazouKensaku;
class TFormGazouSize;
}
namespace data {
class TDtmDabrena;
}
namespace capnavi {
class TCaptionDBNavi;
}
namespace regmng {
class TRegManager;
}
namespace returncompo {
class TDBReturnEdit;
}
namespace widgets {
class DatePicker;
class DBGrid;
class DBImage;
class DBMemo;
class FindDialog;
class HelpViewer;
}

namespace printing {
class DiaryReports;
}

namespace ui {

class DraftKeeper;
class TFormBackup;
class TFormDabrena;
// Set as soon as the main window is allocated, cleared when it goes.
extern TFormDabrena* FormDabrena;
// The tab sheet that was active before the current tab change.
extern QWidget* PrevTabSheet;

// The program's one working window: a day at a time, the diary and cash lists,
// the date navigation and the window's own commands. Its data-aware controls
// are bound to the data module's sources.
class TFormDabrena : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window over the data module's sources and runs FormCreate:
    // settings restored, the description list loaded, today's diary record current.
    explicit TFormDabrena(data::TDtmDabrena& dataModule, QWidget* parent = nullptr);
    ~TFormDabrena() override;

    // Handlers.
    void FormCreate();
    // False when a pending record could not be posted: the window stays open.
    bool FormClose();
    void FormShow();
    void DateTimePickerDiaryCloseUp();
    void BitBtnTodayClick();
    void cxPageControl1Change();
    void cxGridDiaryExit();
    void cxGridKinsenExit();
    void cxGridKinsenItiranExit();
    void BitBtnCalkZandakaClick();
    void NKamokuSetteiClick();
    // The three print commands: the sender tells the print apart.
    void NNikkiInsatuClick(QObject* sender);
    // The layout designer on the diary print's current layout.
    void NPrintDesignClick();
    void BitBtnTekiyouListEditClick();
    void BitBtnHonmonKensakuClick();
    void FindDialogDiaryFind();
    // `sender` the load button: the open dialog chooses the file; anything
    // else (a file dropped on the picture) loads SrcImageFilename.
    void BitBtnGazouLoadClick(QObject* sender);
    void BitBtnGazouClearClick();
    // The two turn buttons share one procedure: the sender tells the direction.
    void cxButtonRotate90Click(QObject* sender);
    void cxButtonRotate270Click(QObject* sender) { cxButtonRotate90Click(sender); }
    void BitBtnGazouKensakuClick();
    void fFontClick();
    void hShowHelpClick();
    void bVersionClick();
    void NHighSpeedClick();
    void Splitter2Moved();
    void tCloseClick();
    // A day chosen on the looking-back tab becomes the diary's day, as the picker makes it.
    void LookBackPanel1DaySelected(const QDate& day);
    // A day to read: the diary tab on that day, and a search hit chosen in its control.
    void LookBackPanel1DayOpened(const QDate& day);
    void LookBackPanel1HitOpened(const QDate& day, diary::BookSearch::Field field, const QString& text, bool foldKana);
    void NMondayFirstClick();
    // A copy of the book as stored now, made while the user goes on working.
    void NBackupClick();
    // The household accounts: the summary window in its month or year view,
    // and the cash lines to and from CSV files with the undo of the last import.
    void NSummaryClick(QObject* sender);
    void NCsvExportClick();
    void NCsvImportClick();
    void NCsvUndoClick();

    // A session logout or Ctrl+C: stores what can be stored, drops what
    // cannot, writes the settings and closes without asking anything.
    void closeOnSignal();
    bool closedOnSignal() const { return m_closingOnSignal; }
    // Whether this run stored changes its last backup does not hold (all it
    // stored, when it made none).
    bool changedSinceBackup() const;

    // The settings key of this program: Software\Morlith\DabrenaFB\ + program name.
    static QString settingsKey();

    // Top bar.
    QWidget* PanelTopUnder = nullptr;
    QWidget* PanelTop = nullptr;
    widgets::DatePicker* DateTimePickerDiary = nullptr;
    QPushButton* BitBtnToday = nullptr;
    capnavi::TCaptionDBNavi* CaptionDBNavi1 = nullptr;

    // Page control and the diary tab.
    QTabWidget* cxPageControl1 = nullptr;
    QWidget* cxTabSheetNikki = nullptr;
    QWidget* cxTabSheetItiran = nullptr;
    QWidget* cxTabSheetKinsenItiran = nullptr;
    QWidget* cxTabSheetFurikaeri = nullptr;
    QWidget* Panel4 = nullptr;
    returncompo::TDBReturnEdit* DBRetEditOtenki = nullptr;
    QWidget* Panel3 = nullptr;
    QWidget* PanelDiaryLeft = nullptr;
    widgets::DBMemo* DBMemoDiary = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel5 = nullptr;
    QPushButton* BitBtnGazouLoad = nullptr;
    QPushButton* BitBtnGazouClear = nullptr;
    widgets::DBImage* cxDBImageGazou = nullptr;
    QPushButton* cxButtonRotate90 = nullptr;
    QPushButton* cxButtonRotate270 = nullptr;
    QWidget* Panel6 = nullptr;
    returncompo::TDBReturnEdit* DBRetEdit1 = nullptr;
    returncompo::TDBReturnEdit* DBRetEdit2 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* BitBtnHonmonKensaku = nullptr;
    QPushButton* BitBtnGazouKensaku = nullptr;
    widgets::FindDialog* FindDialogDiary = nullptr;
    diary::TFormGazouSize* FormGazouSize = nullptr;
    diary::TFormGazouKensaku* FormGazouKensaku = nullptr;
    TFormBackup* FormBackup = nullptr;
    // The guide's window, made when help is first asked for.
    widgets::HelpViewer* FormHelp = nullptr;
    // The picture file last chosen, for the life of the window.
    QString SrcImageFilename;

    // The diary list tab.
    widgets::DBGrid* cxGridDiary = nullptr;

    // The cash list tab.
    QWidget* Panel8 = nullptr;
    widgets::DBNavigator* DBNavigator2 = nullptr;
    QWidget* Panel7 = nullptr;
    capnavi::TCaptionDBNavi* CaptionDBNavi6 = nullptr;
    capnavi::TCaptionDBNavi* CaptionDBNavi7 = nullptr;
    capnavi::TCaptionDBNavi* CaptionDBNavi8 = nullptr;
    capnavi::TCaptionDBNavi* CaptionDBNavi9 = nullptr;
    QPushButton* BitBtnCalkZandaka = nullptr;
    widgets::DBGrid* cxGridKinsenItiran = nullptr;

    // The looking-back tab.
    diary::LookBackPanel* LookBackPanel1 = nullptr;

    // The day's cash lines.
    QSplitter* Splitter2 = nullptr;
    QWidget* PanelBottom = nullptr;
    widgets::DBNavigator* DBNavigator1 = nullptr;
    QPushButton* BitBtnTekiyouListEdit = nullptr;
    widgets::DBGrid* cxGridKinsen = nullptr;
    capnavi::TCaptionDBNavi* CaptionDBNavi5 = nullptr;
    capnavi::TCaptionDBNavi* CaptionDBNavi2 = nullptr;
    capnavi::TCaptionDBNavi* CaptionDBNavi3 = nullptr;
    capnavi::TCaptionDBNavi* CaptionDBNavi4 = nullptr;

    // Menus.
    QAction* iInsatu = nullptr;
    QAction* NNikkiInsatu = nullptr;
    QAction* nNikkiKinsenInsatu = nullptr;
    QAction* nNikkiKinsenGazouInsatu = nullptr;
    QAction* NPrintDesign = nullptr;
    QAction* NBackup = nullptr;
    QAction* NCsvExport = nullptr;
    QAction* NCsvImport = nullptr;
    QAction* NCsvUndo = nullptr;
    QAction* NSummaryMonths = nullptr;
    QAction* NSummaryYears = nullptr;
    QAction* tClose = nullptr;
    QAction* fFont = nullptr;
    QAction* NKamokuSettei = nullptr;
    QAction* tTekiyouListEdit = nullptr;
    QAction* NPositionSize = nullptr;
    QAction* NHighSpeed = nullptr;
    QAction* NMondayFirst = nullptr;
    QAction* hShowHelp = nullptr;
    QAction* bVersion = nullptr;

    regmng::TRegManager* RegManager1 = nullptr;
    // The window font as it is stored; applied to the window.
    regmng::TFont WindowFont;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void buildMenus();
    void bindHandlers();
    void applyWindowFont();
    static void setTextColour(QWidget* widget, const QColor& colour);
    static void keepOwnFont(QWidget* widget);
    void saveSettings();
    void applyHighSpeed();
    void applyWeekStart();
    void loadDescriptionList();
    void focusIfPossible(QWidget* widget);

    data::TDtmDabrena& m_dm;
    bool m_shown = false;
    // Goes before the controls it reads.
    std::unique_ptr<DraftKeeper> m_draftKeeper;
    bool m_closingOnSignal = false;
    // The book's change count when the backup under way started, and when the
    // last one that succeeded did.
    quint64 m_changesAtBackupStart = 0;
    quint64 m_changesBackedUp = 0;
    // Read from the settings, applied once the window has its frame and layout:
    // the outer size, and the diary memo panel's width with the bottom panel's height.
    std::optional<QSize> m_restoredOuterSize;
    std::optional<QSize> m_restoredPanels;
    // The width of the looking-back tab's left column.
    std::optional<int> m_restoredLookBack;
    // Set when the picker's handler made the day it went to.
    bool m_dayMade = false;
    // A day the looking-back tab made by going to it: removed once the diary
    // has left it, when nothing was written on it.
    QDate m_dayMadeByLookBack;
    void dropDayMadeByLookBack();
    // The report objects, made at the first print.
    std::unique_ptr<printing::DiaryReports> m_reports;
    // What the last CSV import stored, until it is taken back or the next import.
    std::optional<cashbook::CashCsvImport::Stored> m_lastImport;
    // Stores what is being typed before a feature reads the book; false after
    // showing why it could not be stored.
    bool storePending();
};

}  // namespace ui
