/*
 * Keeps a draft file of what is typed in the main form's diary and cash tables but not yet posted,
 * and offers it back at the next start. Key presses, input-method events, edited line edits, memo
 * changes and grid cell changes restart a single-shot rest timer. When the timer fires, keep()
 * gathers the pending values from the tables, controls and open grid cells into a BookDraft and
 * saves it to m_path, or removes the file when nothing is pending. The data-source links call
 * pendingChanged, which deletes the file once no table is in edit. start() must follow
 * construction: it offers the left draft first and only then turns watching on.
 */
#include "ui/main/DraftKeeper.h"

#include "components/ReturnCompo/DBReturnEdit.h"
#include "data/DtmDabrena.h"
#include "platform/clock/Clock.h"
#include "platform/db/DbError.h"
#include "platform/db/DisplayFormat.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/DBMemo.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/Dialogs.h"
#include "ui/main/FormDabrena.h"

#include <QApplication>
#include <QFile>
#include <QLocale>

namespace ui {

namespace {

// Field names of the cash tables, shared by lineOf when reading and setLine when writing, so both
// sides always touch the same four fields.
const char* const kCode = "CODE";
const char* const kDescription = "TEKIYOU";
const char* const kIn = "NYUUKIN";
const char* const kOut = "SHUKKIN";

// An invalid or null value becomes nullopt, so a blank amount stays apart from an amount of 0.
std::optional<double> amountOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toDouble();
}

// A cash line's four typed values, each read by `value`.
data::DraftLine lineOf(const db::Table& table, const std::function<QVariant(const db::Field&)>& value)
{
    // The code is trimmed and the description is kept as typed, so drafts differing only in spaces
    // around the code still compare equal in putBack.
    const auto read = [&](const char* name) { return value(*table.fieldByName(QLatin1String(name))); };
    return {read(kCode).toString().trimmed(), read(kDescription).toString(), amountOf(read(kIn)),
            amountOf(read(kOut))};
}

// nullopt clears the field, so a blank amount comes back blank and not as 0.
void setAmount(db::Field& field, const std::optional<double>& value)
{
    if (value) {
        field.setAsFloat(*value);
    } else {
        field.clear();
    }
}

void setLine(db::Table& table, const data::DraftLine& line)
{
    table.fieldByName(QLatin1String(kCode))->setAsString(line.code);
    table.fieldByName(QLatin1String(kDescription))->setAsString(line.description);
    setAmount(*table.fieldByName(QLatin1String(kIn)), line.moneyIn);
    setAmount(*table.fieldByName(QLatin1String(kOut)), line.moneyOut);
}

// The first lines of a long text, for a message.
QString opening(const QString& text)
{
    constexpr int kLines = 3;
    constexpr int kWidth = 40;
    // Example: a five-line text whose first line has 50 characters shows three lines, the first
    // cut to 40 characters plus "…", and the third line also ends in "…" because more lines
    // follow.
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList shown;
    for (const QString& line : lines.mid(0, kLines)) {
        shown << (line.size() > kWidth ? line.left(kWidth) + QStringLiteral("…") : line);
    }
    if (lines.size() > kLines) shown.last() += QStringLiteral("…");
    // The full-width space after each line break indents the continuation lines under the "日記："
    // label in the message.
    return shown.join(QStringLiteral("\r\n　"));
}

}  // namespace

DraftKeeper::DraftKeeper(TFormDabrena& form, data::TDtmDabrena& dataModule)
    : m_form(form), m_dm(dataModule), m_path(data::BookDraft::fileFor(data::TableDir))
{
    // Single-shot and restarted on every input, so a burst of typing writes the file once, kRestMs
    // after the last key.
    m_rest.setSingleShot(true);
    m_rest.setInterval(kRestMs);
    connect(&m_rest, &QTimer::timeout, this, &DraftKeeper::keep);
    // One link per data source, so a post, cancel or edit on any of the three tables reaches
    // pendingChanged.
    for (db::DataSource* source : {m_dm.DsrDiary.get(), m_dm.DsrKinsen.get(), m_dm.DsrKinsenItiran.get()}) {
        auto link = std::make_unique<Link>();
        link->changed = [this] { pendingChanged(); };
        link->setDataSource(source);
        m_links.push_back(std::move(link));
    }
    // Typing arrives as keys; a paste with the mouse only as a change of text.
    for (widgets::DBEdit* edit : {static_cast<widgets::DBEdit*>(m_form.DBRetEditOtenki),
                                  static_cast<widgets::DBEdit*>(m_form.DBRetEdit1),
                                  static_cast<widgets::DBEdit*>(m_form.DBRetEdit2)}) {
        connect(edit, &QLineEdit::textEdited, this, &DraftKeeper::typed);
    }
    connect(m_form.DBMemoDiary, &QPlainTextEdit::textChanged, this, &DraftKeeper::typed);
    for (widgets::DBGrid* grid : {m_form.cxGridDiary, m_form.cxGridKinsen, m_form.cxGridKinsenItiran}) {
        connect(grid->model(), &QAbstractItemModel::dataChanged, this, &DraftKeeper::typed);
    }
    // The filter is installed application-wide because keys go to whichever child widget has
    // focus; eventFilter keeps only those sent to widgets inside the form.
    qApp->installEventFilter(this);
}

DraftKeeper::~DraftKeeper()
{
    // Removed here, because the application outlives this object and would otherwise call a
    // deleted filter.
    qApp->removeEventFilter(this);
}

void DraftKeeper::start()
{
    // The offer runs before watching starts, so the edits putBack makes do not restart the timer
    // or delete the file. The pendingChanged call afterwards then either restarts the timer for
    // the restored edit or removes nothing.
    offerLeftDraft();
    m_watching = true;
    pendingChanged();
}

bool DraftKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod) && watched->isWidgetType()
        && m_form.isAncestorOf(static_cast<QWidget*>(watched))) {
        typed();
    }
    // Always false, so every event still reaches its widget; the filter only watches.
    return false;
}

void DraftKeeper::typed()
{
    // Before start() nothing is kept, whatever is typed.
    if (m_watching) m_rest.start();
}

bool DraftKeeper::anythingPending() const
{
    return m_dm.IBTableDiary->isEditing() || m_dm.IBTableKinsen->isEditing() || m_dm.IBTableKinsenItiran->isEditing();
}

void DraftKeeper::pendingChanged()
{
    if (!m_watching) return;
    // With no table in edit, everything has been posted or cancelled, so the timer stops and the
    // file goes.
    if (!anythingPending()) {
        m_rest.stop();
        removeDraft();
    } else if (m_written) {
        // What was posted leaves the draft at the next writing.
        m_rest.start();
    }
}

void DraftKeeper::removeDraft()
{
    // Only a file written or taken over in this session is deleted; a left draft the user has not
    // yet answered stays on disk.
    if (!m_written) return;
    QFile::remove(m_path);
    m_written = false;
}

void DraftKeeper::keep()
{
    // An empty draft (nothing pending) removes the file instead of saving an empty one.
    const data::BookDraft draft = collect();
    if (draft.isEmpty()) {
        removeDraft();
        return;
    }
    // A draft that cannot be written (a full disk) leaves the earlier one; the
    // post that follows says what is wrong.
    if (draft.save(m_path)) m_written = true;
}

data::BookDraft DraftKeeper::collect() const
{
    data::BookDraft draft;
    const db::Table& diary = *m_dm.IBTableDiary;
    // An inactive diary table returns an empty draft, which keep() treats as nothing to keep.
    if (!diary.isActive()) return draft;
    draft.day = m_dm.IBTableDiaryDATE->asDate();
    // A cell of the diary list may hold typing while the row is not yet in edit.
    const widgets::DBGrid::PendingCell listCell = m_form.cxGridDiary->pendingCell();
    const db::Field* listField = listCell.column >= 0 ? m_form.cxGridDiary->model()->field(listCell.column) : nullptr;
    // A pending cell counts only when its value differs from what the field holds; merely opening
    // a cell is not typing.
    const bool listTyping = listField && listCell.value != listField->asVariant();
    // The diary part is taken only for a valid day, so it can be put back to that day.
    if ((diary.isEditing() || listTyping) && draft.day.isValid()) {
        // The controls show the fields with what is typed and not yet handed over.
        draft.weather = m_form.DBRetEditOtenki->text();
        draft.sent = m_form.DBRetEdit1->text();
        draft.received = m_form.DBRetEdit2->text();
        draft.diary = m_form.DBMemoDiary->toPlainText();
        if (listField == m_dm.IBTableDiaryWEATHER) draft.weather = listCell.value.toString();
        if (listField == m_dm.IBTableDiarySENT) draft.sent = listCell.value.toString();
        if (listField == m_dm.IBTableDiaryRECEIVED) draft.received = listCell.value.toString();
        if (listField == m_dm.IBTableDiaryDIARY) draft.diary = listCell.value.toString();
        // hasDiary is false when the table is in edit but every control still shows the stored
        // value, so a bare edit state adds no diary text.
        draft.hasDiary = diary.modified() || draft.weather != m_dm.IBTableDiaryWEATHER->asString()
                         || draft.sent != m_dm.IBTableDiarySENT->asString()
                         || draft.received != m_dm.IBTableDiaryRECEIVED->asString()
                         || draft.diary != m_dm.IBTableDiaryDIARY->asString();
    }

    // The line being typed: in the cash list or in the day's grid, either
    // pending in its table or still only in the open cell.
    struct Typing {
        const db::Table* table;
        widgets::DBGrid::PendingCell cell;
        const db::Field* cellField;
    };
    const auto typing = [](const db::Table& table, const widgets::DBGrid* grid) {
        const widgets::DBGrid::PendingCell cell = grid->pendingCell();
        return Typing{&table, cell, cell.column >= 0 ? grid->model()->field(cell.column) : nullptr};
    };
    const auto pending = [](const Typing& t) {
        return t.table->isEditing() || (t.cellField && t.cell.value != t.cellField->asVariant());
    };
    const Typing inList = typing(*m_dm.IBTableKinsenItiran, m_form.cxGridKinsenItiran);
    const Typing inDay = typing(*m_dm.IBTableKinsen, m_form.cxGridKinsen);
    // When both grids have typing, the cash list's line is kept and the day grid's is dropped.
    const bool fromList = pending(inList);
    const Typing& line = fromList ? inList : inDay;
    if (!pending(line)) return draft;
    const db::Table& cash = *line.table;
    const auto typedValue = [&](const db::Field& field) {
        // For the field of the open cell the cell's value is used; every other field gives its
        // current value.
        return &field == line.cellField ? line.cell.value : field.asVariant();
    };
    draft.hasLine = true;
    draft.lineIsNew = cash.state() == db::DataSetState::Insert;
    draft.line = lineOf(cash, typedValue);
    // For an edited line, the stored values of the current row are kept as lineBefore; putBack
    // uses them to find that row again.
    if (!draft.lineIsNew) {
        draft.lineBefore = lineOf(cash, [&](const db::Field& field) {
            return db::toVariant(cash.readValueAt(cash.currentRow(), field));
        });
    }
    if (fromList) {
        // A line of the cash list belongs to its own day; one without a day
        // would get today's when stored.
        const QDate lineDay = typedValue(*cash.fieldByName(QStringLiteral("DATE"))).toDate();
        draft.day = lineDay.isValid() ? lineDay : platform::Clock::today();
    }
    // A line without a valid day cannot be put back, so it is dropped while any diary part stays.
    if (!draft.day.isValid()) draft.hasLine = false;
    return draft;
}

QString DraftKeeper::describe(const data::BookDraft& draft) const
{
    QStringList lines;
    // The Japanese locale gives the weekday name for "ddd" in the message.
    lines << QLocale(QLocale::Japanese).toString(draft.day, QStringLiteral("yyyy/MM/dd(ddd)"));
    if (draft.hasDiary) {
        if (!draft.weather.isEmpty()) lines << QStringLiteral("お天気：%1").arg(draft.weather);
        if (!draft.sent.isEmpty()) lines << QStringLiteral("郵便/宅配　出：%1").arg(draft.sent);
        if (!draft.received.isEmpty()) lines << QStringLiteral("郵便/宅配　受：%1").arg(draft.received);
        if (!draft.diary.isEmpty()) lines << QStringLiteral("日記：%1").arg(opening(draft.diary));
    }
    if (draft.hasLine) {
        QStringList parts{QStringLiteral("コード %1").arg(draft.line.code)};
        if (!draft.line.description.isEmpty()) parts << QStringLiteral("摘要 %1").arg(draft.line.description);
        // In the grid's format: nothing for none or zero.
        const auto amount = [](const std::optional<double>& value) {
            // For example, 1234567 shows as "1,234,567"; per the comment above, 0 shows nothing.
            return value ? db::formatNumber(*value, QStringLiteral("#,###")) : QString();
        };
        if (const QString in = amount(draft.line.moneyIn); !in.isEmpty()) parts << QStringLiteral("入金 %1").arg(in);
        if (const QString out = amount(draft.line.moneyOut); !out.isEmpty()) parts << QStringLiteral("出金 %1").arg(out);
        lines << QStringLiteral("金銭：%1").arg(parts.join(QStringLiteral("　")));
    }
    return lines.join(QStringLiteral("\r\n"));
}

void DraftKeeper::offerLeftDraft()
{
    data::BookDraft draft;
    const auto result = data::BookDraft::load(m_path, draft);
    // With no draft file there is nothing to offer and m_written stays false.
    if (result == data::BookDraft::LoadResult::None) return;
    const QString setAside = m_path + QStringLiteral(".old");
    // Any earlier ".old" copy is replaced, so only the latest set-aside draft is kept, and the
    // draft is not offered again at the next start.
    const auto keepAside = [&] {
        QFile::remove(setAside);
        QFile::rename(m_path, setAside);
    };
    if (result == data::BookDraft::LoadResult::Unreadable) {
        keepAside();
        widgets::Dialogs::warning(
            QStringLiteral("前回保存されなかった入力の控えを読めませんでした。\r\n%1 として残してあります。").arg(setAside),
            &m_form);
        return;
    }
    const auto answer = widgets::Dialogs::message(
        widgets::MessageKind::Confirmation,
        QStringLiteral("前回は入力の途中で終了したため、保存されていない入力があります。\r\n\r\n%1\r\n\r\n"
                       "この入力を元に戻しますか？\r\n（「いいえ」を選ぶと、この入力は破棄されます。）")
            .arg(describe(draft)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, &m_form);
    // "No" discards the draft for good.
    if (answer != QMessageBox::Yes) {
        QFile::remove(m_path);
        return;
    }
    try {
        putBack(draft);
        // The file stays until what it holds is stored or cancelled.
        m_written = true;
    } catch (const db::DbError& e) {
        // The draft is set aside rather than deleted, so the typing can still be recovered by
        // hand.
        keepAside();
        widgets::Dialogs::warning(QStringLiteral("前回の入力を元に戻せませんでした。\r\n%1\r\n\r\n入力の控えは %2 として残してあります。")
                                      .arg(e.message(), setAside),
                                  &m_form);
    }
}

void DraftKeeper::putBack(const data::BookDraft& draft)
{
    // The way the user goes to a day: an existing one is found, a missing one made.
    m_form.DateTimePickerDiary->setDateQuietly(draft.day);
    // Runs the same handler as the user closing the picker; checking the table's date afterwards
    // is how a failed move is detected.
    m_form.DateTimePickerDiaryCloseUp();
    if (m_dm.IBTableDiaryDATE->asDate() != draft.day) {
        throw db::DbError(QStringLiteral("%1 の日記を開けませんでした。").arg(draft.day.toString(QStringLiteral("yyyy/MM/dd"))));
    }
    if (draft.hasDiary) {
        db::Table& diary = *m_dm.IBTableDiary;
        // The diary row of that day is put in edit and given the drafted values, which the user
        // then posts or cancels.
        diary.edit();
        m_dm.IBTableDiaryWEATHER->setAsString(draft.weather);
        m_dm.IBTableDiarySENT->setAsString(draft.sent);
        m_dm.IBTableDiaryRECEIVED->setAsString(draft.received);
        m_dm.IBTableDiaryDIARY->setAsString(draft.diary);
    }
    if (draft.hasLine) {
        db::Table& cash = *m_dm.IBTableKinsen;
        int row = -1;
        // Only the day's cash table is searched, for the first row whose stored values equal
        // lineBefore; a new line skips the search, leaving row at -1.
        for (int r = 0; !draft.lineIsNew && r < cash.recordCount() && row < 0; ++r) {
            const auto stored = [&](const db::Field& field) { return db::toVariant(cash.readValueAt(r, field)); };
            if (lineOf(cash, stored) == draft.lineBefore) row = r;
        }
        // A changed line no longer there comes back as a new one: nothing typed is lost.
        if (row >= 0) {
            // The matching row becomes current before edit, so the drafted values overwrite that
            // line.
            cash.gotoBookmark(cash.bookmarkAt(row));
            cash.edit();
        } else {
            cash.append();
        }
        // Both paths end here, whether the line is re-edited or appended in the day's grid.
        setLine(cash, draft.line);
    }
}

}  // namespace ui
