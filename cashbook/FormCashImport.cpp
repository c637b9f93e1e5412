/*
 * Dialog that turns already-parsed CSV records into cash lines. It shows the raw rows, lets the
 * user choose the columns for date, description and amounts and the code the lines get, and
 * previews the result. The mapping starts as the one saved under the last-used name, or else as
 * CsvGuess's. Each control change runs replan, which builds a plan with CashCsvImport::plan, flags
 * lines that look already present and fills the lines model and refused list. Import stores the
 * lines and keeps the columns under the chosen name.
 */
#include "cashbook/FormCashImport.h"

#include "cashbook/CashSummary.h"
#include "cashbook/CsvGuess.h"
#include "cashbook/ImportLinesModel.h"
#include "platform/calendar/JapaneseCalendar.h"
#include "platform/db/DbError.h"
#include "platform/widgets/CursorGuard.h"
#include "platform/widgets/Dialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace cashbook {

namespace {

// Each column named by its heading where the file has one, else by its
// place, with a value of the first line as an example.
QComboBox* columnCombo(const QString& name, int columns, const QStringList& headings, const QStringList& sample,
                       QWidget* parent)
{
    // Each item's data is the 0-based column, with -1 for "（なし）"; mapping() reads these values
    // back directly as CsvMapping fields.
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItem(QStringLiteral("（なし）"), -1);
    for (int c = 0; c < columns; ++c) {
        const QString heading = headings.value(c);
        // Places count from 1 for the user, so column 0 shows as "1列目".
        const QString label = heading.isEmpty() ? QStringLiteral("%1列目").arg(c + 1) : heading;
        // The example is cut to 16 characters so that a long value does not widen the combo.
        const QString example = sample.value(c).simplified().left(16);
        combo->addItem(example.isEmpty() ? label : QStringLiteral("%1: %2").arg(label, example), c);
    }
    return combo;
}

void choose(QComboBox* combo, int column)
{
    const int at = combo->findData(column);
    // A column the combo lacks, such as one beyond the width of this file, falls back to "（なし）".
    combo->setCurrentIndex(at >= 0 ? at : 0);
}

}  // namespace

TFormCashImport::TFormCashImport(db::Database& database, const QString& path, std::vector<platform::Csv::Record> records,
                                 platform::Csv::Encoding encoding, QWidget* parent)
    : QDialog(parent), m_database(database), m_records(std::move(records))
{
    const CsvGuess guess(m_records);
    const QStringList headings = guess.headings();
    setObjectName(QStringLiteral("FormCashImport"));
    setWindowTitle(QStringLiteral("金銭をCSVから読み込む"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(960, 720);

    int columns = 0;
    // The widest of the first 50 records sets the column count, so a short heading row does not
    // hide columns the lines have.
    for (std::size_t i = 0; i < m_records.size() && i < 50; ++i) columns = std::max(columns, static_cast<int>(m_records[i].fields.size()));
    // The combos show a value of the first row that looks like a line.
    QStringList sample = m_records.empty() ? QStringList() : m_records.front().fields;
    // When no record holds a date, the first record stays the sample.
    for (const platform::Csv::Record& r : m_records) {
        if (std::any_of(r.fields.begin(), r.fields.end(), [](const QString& f) { return platform::JapaneseCalendar::parseDate(f).isValid(); })) {
            sample = r.fields;
            break;
        }
    }

    LabelFile = new QLabel(QStringLiteral("ファイル: %1（%2）")
                               .arg(QFileInfo(path).fileName(),
                                    encoding == platform::Csv::Encoding::ShiftJis ? QStringLiteral("Shift_JIS") : QStringLiteral("UTF-8")),
                           this);
    LabelFile->setObjectName(QStringLiteral("LabelFile"));
    ComboMapping = new QComboBox(this);
    ComboMapping->setObjectName(QStringLiteral("ComboMapping"));
    ComboMapping->addItem(QStringLiteral("（新しい設定）"));
    ComboMapping->addItems(CsvMapping::names());
    EditMappingName = new QLineEdit(this);
    EditMappingName->setObjectName(QStringLiteral("EditMappingName"));
    EditMappingName->setPlaceholderText(QStringLiteral("銀行やカードの名前"));
    ButtonSaveMapping = new QPushButton(QStringLiteral("この名前で保存(&S)"), this);
    ButtonSaveMapping->setObjectName(QStringLiteral("ButtonSaveMapping"));
    // Save, Import and Cancel are not auto-default, so pressing Enter in a field presses none of
    // them.
    ButtonSaveMapping->setAutoDefault(false);
    SpinSkipRows = new QSpinBox(this);
    SpinSkipRows->setObjectName(QStringLiteral("SpinSkipRows"));
    SpinSkipRows->setRange(0, 100);
    SpinSkipRows->setSuffix(QStringLiteral(" 行"));
    ComboDate = columnCombo(QStringLiteral("ComboDate"), columns, headings, sample, this);
    ComboDescription = columnCombo(QStringLiteral("ComboDescription"), columns, headings, sample, this);
    RadioSigned = new QRadioButton(QStringLiteral("符号付きの1列(&1):"), this);
    RadioSigned->setObjectName(QStringLiteral("RadioSigned"));
    ComboAmount = columnCombo(QStringLiteral("ComboAmount"), columns, headings, sample, this);
    RadioInOut = new QRadioButton(QStringLiteral("入金と出金の2列(&2):"), this);
    RadioInOut->setObjectName(QStringLiteral("RadioInOut"));
    ComboIn = columnCombo(QStringLiteral("ComboIn"), columns, headings, sample, this);
    ComboOut = columnCombo(QStringLiteral("ComboOut"), columns, headings, sample, this);
    ComboCode = new QComboBox(this);
    ComboCode->setObjectName(QStringLiteral("ComboCode"));
    ComboCode->setEditable(true);
    ComboCode->addItem(CsvMapping::kNoCode, CsvMapping::kNoCode);
    try {
        // Each item's text is "code name" but its data is the code alone, which mapping() and
        // showMapping match on.
        for (const CashSummary::Subject& s : CashSummary::subjects(m_database))
            ComboCode->addItem(QStringLiteral("%1 %2").arg(s.code, s.name), s.code);
    } catch (const db::DbError&) {
        // The codes can still be typed.
    }

    TableFile = new QTableWidget(this);
    TableFile->setObjectName(QStringLiteral("TableFile"));
    TableFile->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only the first kFileRowsShown records are shown raw; the plan uses the whole m_records.
    const int shown = static_cast<int>(std::min<std::size_t>(m_records.size(), kFileRowsShown));
    TableFile->setRowCount(shown);
    TableFile->setColumnCount(columns);
    QStringList columnNames;
    for (int c = 0; c < columns; ++c) columnNames << (headings.value(c).isEmpty() ? QStringLiteral("%1列目").arg(c + 1) : headings.value(c));
    TableFile->setHorizontalHeaderLabels(columnNames);
    QStringList lineNumbers;
    for (int r = 0; r < shown; ++r) {
        // The row header shows the record's own line number rather than its index in m_records.
        lineNumbers << QString::number(m_records[static_cast<std::size_t>(r)].line);
        const QStringList& fields = m_records[static_cast<std::size_t>(r)].fields;
        for (int c = 0; c < fields.size() && c < columns; ++c) TableFile->setItem(r, c, new QTableWidgetItem(fields.at(c)));
    }
    TableFile->setVerticalHeaderLabels(lineNumbers);

    m_lines = new ImportLinesModel(this);
    TableLines = new QTableView(this);
    TableLines->setObjectName(QStringLiteral("TableLines"));
    TableLines->setModel(m_lines);
    TableLines->verticalHeader()->hide();
    TableLines->verticalHeader()->setDefaultSectionSize(TableLines->fontMetrics().height() + 6);
    TableLines->horizontalHeader()->setSectionResizeMode(ImportLinesModel::Description, QHeaderView::Stretch);
    TableLines->setColumnWidth(ImportLinesModel::Chosen, 44);
    TableLines->setColumnWidth(ImportLinesModel::FileLine, 50);
    // Room for the book's day and most of its description; the whole text is the cell's tip.
    TableLines->setColumnWidth(ImportLinesModel::Status, TableLines->fontMetrics().horizontalAdvance(QString(24, QChar(0x3042))));
    ListRefused = new QListWidget(this);
    ListRefused->setObjectName(QStringLiteral("ListRefused"));
    LabelCounts = new QLabel(this);
    LabelCounts->setObjectName(QStringLiteral("LabelCounts"));
    ButtonImport = new QPushButton(QStringLiteral("読み込む(&I)"), this);
    ButtonImport->setObjectName(QStringLiteral("ButtonImport"));
    ButtonImport->setAutoDefault(false);
    ButtonCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAutoDefault(false);

    auto* names = new QHBoxLayout;
    names->addWidget(ComboMapping, 1);
    names->addWidget(EditMappingName, 1);
    names->addWidget(ButtonSaveMapping);
    auto* amounts = new QHBoxLayout;
    amounts->addWidget(RadioSigned);
    amounts->addWidget(ComboAmount);
    amounts->addSpacing(16);
    amounts->addWidget(RadioInOut);
    amounts->addWidget(new QLabel(QStringLiteral("入金"), this));
    amounts->addWidget(ComboIn);
    amounts->addWidget(new QLabel(QStringLiteral("出金"), this));
    amounts->addWidget(ComboOut);
    amounts->addStretch();
    auto* columnsRow = new QHBoxLayout;
    columnsRow->addWidget(ComboDate);
    columnsRow->addWidget(new QLabel(QStringLiteral("摘要(&T):"), this));
    columnsRow->addWidget(ComboDescription);
    columnsRow->addWidget(new QLabel(QStringLiteral("先頭から読み飛ばす行(&K):"), this));
    columnsRow->addWidget(SpinSkipRows);
    columnsRow->addStretch();
    auto* form = new QFormLayout;
    form->addRow(LabelFile);
    form->addRow(QStringLiteral("読み込みの設定(&M):"), names);
    form->addRow(QStringLiteral("日付の列(&D):"), columnsRow);
    form->addRow(QStringLiteral("金額:"), amounts);
    form->addRow(QStringLiteral("コード(&O):"), ComboCode);

    auto* refusedBox = new QGroupBox(QStringLiteral("読めない行（読み込みません）"), this);
    auto* refusedLayout = new QVBoxLayout(refusedBox);
    refusedLayout->addWidget(ListRefused);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("SplitterImport"));
    splitter->addWidget(TableFile);
    splitter->addWidget(TableLines);
    splitter->addWidget(refusedBox);
    splitter->setSizes({160, 360, 100});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LabelCounts, 1);
    buttons->addWidget(ButtonImport);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // replan reads every control afresh, so a change to any one of them rebuilds the whole plan.
    for (QComboBox* combo : {ComboDate, ComboDescription, ComboAmount, ComboIn, ComboOut})
        connect(combo, &QComboBox::currentIndexChanged, this, &TFormCashImport::replan);
    connect(ComboCode, &QComboBox::currentTextChanged, this, &TFormCashImport::replan);
    connect(SpinSkipRows, &QSpinBox::valueChanged, this, &TFormCashImport::replan);
    connect(RadioSigned, &QRadioButton::toggled, this, &TFormCashImport::replan);
    connect(ComboMapping, &QComboBox::currentIndexChanged, this, &TFormCashImport::ComboMappingChange);
    connect(ButtonSaveMapping, &QPushButton::clicked, this, &TFormCashImport::ButtonSaveMappingClick);
    connect(ButtonImport, &QPushButton::clicked, this, &TFormCashImport::ButtonImportClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Counts follow the model rather than replan, so a change in which lines are chosen updates
    // them without building a new plan.
    connect(m_lines, &ImportLinesModel::chosenChanged, this, &TFormCashImport::updateCounts);

    // The next file from the bank of the last import needs no choosing.
    const int last = ComboMapping->findText(CsvMapping::lastUsed());
    // Index 0 is "（新しい設定）", so only a real saved name counts. Selecting it fires
    // ComboMappingChange, which loads and shows that mapping. Without such a name, the guess is
    // shown instead.
    if (last > 0) ComboMapping->setCurrentIndex(last);
    else showMapping(guess.mapping());
}

CsvMapping TFormCashImport::mapping() const
{
    CsvMapping m;
    m.skipRows = SpinSkipRows->value();
    m.dateColumn = ComboDate->currentData().toInt();
    m.descriptionColumn = ComboDescription->currentData().toInt();
    // The combos of the layout not chosen are left at -1, so problem() never finds both amount
    // layouts set from this dialog.
    if (RadioSigned->isChecked()) {
        m.amountColumn = ComboAmount->currentData().toInt();
    } else {
        m.inColumn = ComboIn->currentData().toInt();
        m.outColumn = ComboOut->currentData().toInt();
    }
    // "100 食費" chosen from the list, or a code typed.
    const int at = ComboCode->findText(ComboCode->currentText());
    m.code = at >= 0 ? ComboCode->itemData(at).toString() : ComboCode->currentText().trimmed();
    return m;
}

void TFormCashImport::showMapping(const CsvMapping& m)
{
    // Each setter below fires a signal connected to replan. m_showing makes those calls return at
    // once, so the plan is built once, at the end, from the whole mapping.
    m_showing = true;
    SpinSkipRows->setValue(m.skipRows);
    choose(ComboDate, m.dateColumn);
    choose(ComboDescription, m.descriptionColumn);
    (m.signedAmount() || (m.inColumn < 0 && m.outColumn < 0) ? RadioSigned : RadioInOut)->setChecked(true);
    choose(ComboAmount, m.amountColumn);
    choose(ComboIn, m.inColumn);
    choose(ComboOut, m.outColumn);
    const int code = ComboCode->findData(m.lineCode());
    if (code >= 0) ComboCode->setCurrentIndex(code);
    else ComboCode->setEditText(m.lineCode());
    m_showing = false;
    replan();
}

void TFormCashImport::replan()
{
    if (m_showing) return;
    const CsvMapping m = mapping();
    ListRefused->clear();
    const QString problem = m.problem();
    // An unusable mapping empties the preview and puts the reason where the counts go.
    // updateCounts leaves that text alone because it returns early on the same problem.
    if (!problem.isEmpty()) {
        m_lines->setLines({});
        LabelCounts->setText(problem);
        ButtonImport->setEnabled(false);
        return;
    }
    const widgets::CursorGuard wait;
    CashCsvImport::Plan plan = CashCsvImport::plan(m_records, m);
    try {
        // If the duplicate check throws, the error is shown and the plan is still put in the
        // preview.
        CashCsvImport::flagDuplicates(m_database, plan);
    } catch (const db::DbError& e) {
        widgets::Dialogs::applicationError(e.message(), this);
    }
    QStringList refused;
    // Each refused record is listed as "N行目: reason", using its line in the file.
    for (const CashCsvImport::Refused& r : plan.refused) refused << QStringLiteral("%1行目: %2").arg(r.fileLine).arg(r.reason);
    ListRefused->addItems(refused);
    m_lines->setLines(std::move(plan.lines));
}

void TFormCashImport::updateCounts()
{
    if (!mapping().problem().isEmpty()) return;
    const int duplicates = static_cast<int>(std::count_if(m_lines->lines().begin(), m_lines->lines().end(),
                                                          [](const auto& l) { return l.duplicate; }));
    LabelCounts->setText(QStringLiteral("読み込む行: %1　既にあるような行: %2　読めない行: %3")
                             .arg(m_lines->chosenCount())
                             .arg(duplicates)
                             .arg(ListRefused->count()));
    // Lines that look like duplicates are only counted here; the button needs at least one chosen
    // line.
    ButtonImport->setEnabled(m_lines->chosenCount() > 0);
}

void TFormCashImport::ComboMappingChange()
{
    // Choosing "（新しい設定）" keeps the current fields as they are, and a name that no longer loads
    // changes nothing.
    if (ComboMapping->currentIndex() <= 0) return;
    const QString name = ComboMapping->currentText();
    if (const std::optional<CsvMapping> kept = CsvMapping::load(name)) {
        // The name is put in the edit box so that saving again writes over the same mapping.
        EditMappingName->setText(name);
        showMapping(*kept);
    }
}

void TFormCashImport::ButtonSaveMappingClick()
{
    const QString name = EditMappingName->text().trimmed();
    QString error;
    const CsvMapping m = mapping();
    // A mapping that problem() refuses is not saved, so only usable mappings are kept from this
    // dialog.
    if (!m.problem().isEmpty()) error = m.problem();
    else if (!m.save(name, &error)) error = error.isEmpty() ? QStringLiteral("保存できませんでした。") : error;
    if (!error.isEmpty()) {
        widgets::Dialogs::warning(error, this);
        return;
    }
    // A new name is added to the list so it can be chosen again while the dialog is open.
    if (ComboMapping->findText(name) < 0) ComboMapping->addItem(name);
    // The blocker stops the selection from firing ComboMappingChange, which would reload the
    // mapping just saved and replan for nothing.
    const QSignalBlocker quiet(ComboMapping);
    ComboMapping->setCurrentIndex(ComboMapping->findText(name));
}

void TFormCashImport::ButtonImportClick()
{
    try {
        const widgets::CursorGuard wait;
        m_stored = CashCsvImport::store(m_database, m_lines->lines());
    } catch (const db::DbError& e) {
        widgets::Dialogs::error(QStringLiteral("読み込めませんでした。帳簿は読み込む前のままです。\r\n%1").arg(e.message()), this);
        return;
    }
    // Only a mapping chosen from the list is updated and remembered; a new one that was imported
    // without saving is not.
    if (ComboMapping->currentIndex() > 0) {
        // The code and columns the lines went in with are the bank's from now on.
        const QString name = ComboMapping->currentText();
        // Comparing with the stored mapping first means the settings are written only when a
        // column or the code was changed.
        if (CsvMapping::load(name) != mapping()) mapping().save(name);
        CsvMapping::setLastUsed(name);
    }
    accept();
}

}  // namespace cashbook
