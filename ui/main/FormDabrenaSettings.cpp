// The window's settings: read when it is created, written when it closes.

#include "ui/main/FormDabrena.h"

#include "cashbook/TekiHistFile.h"
#include "components/RegMng/RegFiler.h"
#include "components/RegMng/RegManager.h"
#include "data/DtmDabrena.h"
#include "diary/LookBackPanel.h"
#include "platform/clock/Clock.h"
#include "platform/db/DbError.h"
#include "platform/settings/Registry.h"
#include "platform/settings/RegistryError.h"
#include "platform/widgets/AppInfo.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ScreenFit.h"

#include <QAction>
#include <QCheckBox>
#include <QSplitter>

namespace ui {

namespace {

// The font is stored under its own directory and ini name, apart from settingsKey(). FormCreate
// and saveSettings both set this same pair before they call GetFiler, so the font is read from the
// place it was written to.
const QString kFontDir = QStringLiteral("Software\\Morlith\\DabrenaFB\\Font\\");
const QString kFontIni = QStringLiteral("DabrenaFont");

// A number stored under the settings key, or `fallback` when it is missing
// or not a number.
int readInt(const QString& section, const QString& name, int fallback)
{
    // Each call opens its own Registry on settingsKey()\section. A missing section or value
    // returns `fallback` without touching any other value.
    settings::Registry r;
    if (!r.openKey(QLatin1Char('\\') + TFormDabrena::settingsKey() + QLatin1Char('\\') + section, false)) return fallback;
    if (!r.valueExists(name)) return fallback;
    bool ok = false;
    int value = 0;
    try {
        // The text is trimmed and parsed in base ten. " 800 " gives 800, while "" or "wide" leave
        // ok false, so readInt("Position", "Width", 770) then returns 770.
        value = r.readString(name).trimmed().toInt(&ok);
    } catch (const settings::RegistryError&) {
        // A value of another type is no number either.
    }
    return ok ? value : fallback;
}

// Stores the number as text, which is the form readInt reads back. createKey makes the section if
// it is missing.
void writeInt(const QString& section, const QString& name, int value)
{
    settings::Registry r;
    r.createKey(QLatin1Char('\\') + TFormDabrena::settingsKey() + QLatin1Char('\\') + section);
    r.writeString(name, QString::number(value));
}

// Holds one remembered grid column: the grid, the column's object name as looked up by
// columnIndex, the value name under the cxGrid section, and the width used when nothing is stored.
struct ColumnWidth {
    widgets::DBGrid* grid;
    const char* column;
    const char* value;
    int fallback;
};

// The five column widths kept in the cxGrid section, with their defaults.
std::vector<ColumnWidth> columnWidths(const TFormDabrena& form)
{
    // FormCreate and saveSettings both walk this one list, so a column added here is both restored
    // and saved.
    return {
        {form.cxGridDiary, "cxGridDiaryDBTableView1Date", "DiaryDateWidth", 166},
        {form.cxGridDiary, "cxGridDiaryDBTableView1Weather", "DiaryWeatherWidth", 101},
        {form.cxGridKinsen, "cxGridKinsenDBTableView1Code", "KinsenCodeWidth", 51},
        {form.cxGridKinsen, "cxGridKinsenDBTableView1Kamoku", "KinsenKamokuWidth", 154},
        {form.cxGridKinsen, "cxGridKinsenDBTableView1Tekiyou", "KinsenTekiyouWidth", 229},
    };
}

}  // namespace

// Adds the program name to the key, so each program name keeps its own settings.
QString TFormDabrena::settingsKey()
{
    return QStringLiteral("Software\\Morlith\\DabrenaFB\\") + widgets::AppInfo::programName();
}

// `opened` gates every stored checkbox. If the key cannot be opened, all of them start unchecked
// and the window is centred.
void TFormDabrena::FormCreate()
{
    // The store is read once for all the values, and written once if the key is new.
    settings::RegistryBatch batch;
    settings::Registry key;
    const bool opened = key.openKey(QLatin1Char('\\') + settingsKey(), true);
    // The panel and look-back sizes stay empty unless a saved position is restored below.
    m_restoredPanels.reset();
    m_restoredLookBack.reset();
    // Flags are stored as 0 or 1, and any non-zero number counts as on.
    NPositionSize->setChecked(opened && readInt(QStringLiteral("Position"), QStringLiteral("Checked"), 0) != 0);
    if (NPositionSize->isChecked()) {
        const int top = readInt(QStringLiteral("Position"), QStringLiteral("Top"), 0);
        const int left = readInt(QStringLiteral("Position"), QStringLiteral("Left"), 0);
        const int width = readInt(QStringLiteral("Position"), QStringLiteral("Width"), 770);
        const int height = readInt(QStringLiteral("Position"), QStringLiteral("Height"), 630);
        // Kept on a screen there is now: after a screen was taken away or
        // made smaller, the window would open where nobody can reach it.
        const QRect placed = widgets::fitOnScreens(QRect(left, top, std::max(width, 790), std::max(height, 630)),
                                                   QSize(790, 630));
        // A stored width below 790 is raised to 790 before fitting. The default width of 770
        // therefore also ends up as 790, and a height below 630 becomes 630.
        move(placed.topLeft());
        m_restoredOuterSize = placed.size();
        resize(*m_restoredOuterSize);
        // Panel width and panel height come from two different sections, "Width" and "Height", and
        // are put together into one QSize.
        m_restoredPanels = QSize(readInt(QStringLiteral("Width"), QStringLiteral("PanelDiaryLeft"), 209),
                                 readInt(QStringLiteral("Height"), QStringLiteral("PanelBottom"), 400));
        m_restoredLookBack = readInt(QStringLiteral("Width"), QStringLiteral("LookBackLeft"), 300);
        for (const ColumnWidth& w : columnWidths(*this)) {
            // Each column is found by its object name, and its width is set to the stored value or
            // to the default from columnWidths.
            const int c = w.grid->columnIndex(QString::fromLatin1(w.column));
            w.grid->setColumnWidth(c, readInt(QStringLiteral("cxGrid"), QString::fromLatin1(w.value), w.fallback));
        }
    } else {
        // Without a saved position, the window keeps its default size and the columns keep their
        // default widths.
        widgets::centreOnScreen(*this);
    }

    RegManager1->RegDir = kFontDir;
    RegManager1->IniFileName = kFontIni;
    // Both kinds of read failure are reported and creation goes on. Whatever WindowFont holds
    // afterwards is applied on the next line.
    try {
        RegManager1->GetFiler(QStringLiteral("FormDabrena"))->ReadFont(WindowFont);
    } catch (const regmng::EConvertError& e) {
        // A damaged font value: say so, and keep what was read before it.
        widgets::Dialogs::applicationError(e.message(), this);
    } catch (const settings::RegistryError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
    }
    applyWindowFont();

    // applyHighSpeed runs only when the flag is on. applyWeekStart below runs in either state.
    NHighSpeed->setChecked(opened && readInt(QStringLiteral("HighSpeed"), QStringLiteral("Checked"), 0) != 0);
    if (NHighSpeed->isChecked()) applyHighSpeed();
    NMondayFirst->setChecked(opened && readInt(QStringLiteral("LookBack"), QStringLiteral("MondayFirst"), 0) != 0);
    applyWeekStart();
    LookBackPanel1->CheckKana->setChecked(opened && readInt(QStringLiteral("LookBack"), QStringLiteral("FoldKana"), 0) != 0);
    // The key is closed before the batch is committed.
    key.closeKey();
    batch.commit();

    DateTimePickerDiary->setDateQuietly(platform::Clock::today());
    loadDescriptionList();
    DateTimePickerDiary->setDateQuietly(platform::Clock::today());
    // The close-up handler is called directly, as if the picker had just closed on today's date.
    DateTimePickerDiaryCloseUp();
}

// Sorting is switched off both on the grid and on the model's date and weather columns, and the
// weather column also loses its filter.
void TFormDabrena::applyHighSpeed()
{
    // The grid reads only the rows in sight already; what is left to switch
    // off is sorting and the weather filter.
    cxGridDiary->setSortingEnabled(false);
    widgets::DBGridModel& model = *cxGridDiary->model();
    model.column(cxGridDiary->columnIndex(QStringLiteral("cxGridDiaryDBTableView1Date"))).sortable = false;
    const int weather = cxGridDiary->columnIndex(QStringLiteral("cxGridDiaryDBTableView1Weather"));
    model.column(weather).sortable = false;
    model.column(weather).filterable = false;
}

void TFormDabrena::loadDescriptionList()
{
    widgets::DBGridColumn& tekiyou =
        cxGridKinsen->model()->column(cxGridKinsen->columnIndex(QStringLiteral("cxGridKinsenDBTableView1Tekiyou")));
    tekiyou.items.clear();
    QString error;
    // Whatever read returns is kept as the list, even when it also reports an error.
    tekiyou.items = cashbook::TekiHistFile::read(cashbook::TekiHistFile::pathIn(data::TableDir), &error);
    if (!error.isEmpty()) widgets::Dialogs::applicationError(error, this);
}

// Returns false to keep the window open. Any database error other than refused storage is shown,
// and the window stays open.
bool TFormDabrena::FormClose()
{
    try {
        m_dm.PostPending();
    } catch (const db::DbError& e) {
        if (!e.isStorageRefused()) {
            widgets::Dialogs::applicationError(e.message(), this);
            return false;
        }
        // The book cannot be written now: the user may still leave, knowingly.
        const auto answer = widgets::Dialogs::message(
            widgets::MessageKind::Confirmation,
            e.message() + QStringLiteral("\r\n\r\n保存せずに終了しますか？"), QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No, this);
        // The dialog defaults to No, so only an explicit Yes leaves without the pending data being
        // stored.
        if (answer != QMessageBox::Yes) return false;
        m_dm.PostOrDropPending();
    }
    // Settings are written only once closing goes ahead.
    saveSettings();
    return true;
}

// Any failure, including a batch that will not commit, ends up in the one catch below and is shown
// as a message.
void TFormDabrena::saveSettings()
{
    try {
        // One write of the store for all of them.
        settings::RegistryBatch batch;
        settings::Registry().createKey(QLatin1Char('\\') + settingsKey());
        // The four flags are always written. Position and widths are written only while
        // NPositionSize is checked, so unchecking it keeps the earlier values in the store
        // untouched.
        writeInt(QStringLiteral("Position"), QStringLiteral("Checked"), NPositionSize->isChecked() ? 1 : 0);
        writeInt(QStringLiteral("HighSpeed"), QStringLiteral("Checked"), NHighSpeed->isChecked() ? 1 : 0);
        writeInt(QStringLiteral("LookBack"), QStringLiteral("MondayFirst"), NMondayFirst->isChecked() ? 1 : 0);
        writeInt(QStringLiteral("LookBack"), QStringLiteral("FoldKana"), LookBackPanel1->CheckKana->isChecked() ? 1 : 0);
        if (NPositionSize->isChecked()) {
            // This is the outer frame rectangle, the same outer size that FormCreate restores with
            // move and resize.
            const QRect outer = frameGeometry();
            writeInt(QStringLiteral("Position"), QStringLiteral("Top"), outer.top());
            writeInt(QStringLiteral("Position"), QStringLiteral("Left"), outer.left());
            writeInt(QStringLiteral("Position"), QStringLiteral("Width"), outer.width());
            writeInt(QStringLiteral("Position"), QStringLiteral("Height"), outer.height());
            writeInt(QStringLiteral("Height"), QStringLiteral("PanelBottom"), PanelBottom->height());
            writeInt(QStringLiteral("Width"), QStringLiteral("PanelDiaryLeft"), PanelDiaryLeft->width());
            // If the splitter has no widgets, value(0) yields 0.
            writeInt(QStringLiteral("Width"), QStringLiteral("LookBackLeft"), LookBackPanel1->SplitterLookBack->sizes().value(0));
            for (const ColumnWidth& w : columnWidths(*this)) {
                writeInt(QStringLiteral("cxGrid"), QString::fromLatin1(w.value),
                         w.grid->columnWidth(w.grid->columnIndex(QString::fromLatin1(w.column))));
            }
        }
        RegManager1->RegDir = kFontDir;
        RegManager1->IniFileName = kFontIni;
        RegManager1->GetFiler(QStringLiteral("FormDabrena"))->WriteFont(WindowFont);
        // A failed commit becomes a RegistryError, so it is shown the same way as a failed write.
        if (QString error; !batch.commit(&error)) {
            throw settings::RegistryError(QStringLiteral("設定を保存できませんでした。\r\n%1").arg(error));
        }
    } catch (const settings::RegistryError& e) {
        // What was typed is stored already; only the settings are lost.
        widgets::Dialogs::applicationError(e.message(), this);
    }
}

}  // namespace ui
