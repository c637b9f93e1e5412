/*
 * A dialog for editing a list of up to kRows text entries, held in a one-column QTableWidget whose
 * row 0 is a fixed caption and whose rows 1 to kRows are the entries. The constructor builds the
 * widgets and wires the buttons, then FormCreate fills the rows from TekiHistFile::read. Up, Down,
 * Delete and a mouse drag caught by eventFilter on the grid's viewport all rearrange entries by
 * rewriting cell texts, and each of them first commits any cell still open for editing. "&OK"
 * writes the non-empty rows through TekiHistFile::write before accepting. The global FormHisEdit
 * points at the live instance.
 */
#include "cashbook/FormHisEdit.h"

#include "cashbook/TekiHistFile.h"
#include "platform/ime/ImeMode.h"
#include "platform/widgets/Dialogs.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

namespace cashbook {

// Set by the constructor; the destructor clears it only while it still points at that instance, so
// destroying an older dialog leaves a newer one's pointer in place.
TFormHisEdit* FormHisEdit = nullptr;

namespace {

// Shown in row 0 in white on teal; FormCreate gives it only ItemIsEnabled, so it can be neither
// selected nor edited.
const QString kCaption = QStringLiteral("　摘　要　リ　ス　ト");
// The pointer moves this far with the button held before a press becomes a drag.
constexpr int kDragThreshold = 10;

// Builds a tool button at a fixed geometry; "\r\n" pairs in the hint become single "\n" so the
// tool tip breaks each line once.
QToolButton* speedButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint,
                         QStyle::StandardPixmap glyph, Qt::ToolButtonStyle style, QRect geometry)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(QString(hint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    b->setIcon(b->style()->standardIcon(glyph));
    b->setToolButtonStyle(style);
    // The grid keeps the focus while they are used.
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(geometry);
    return b;
}

}  // namespace

TFormHisEdit::TFormHisEdit(const QString& path, QWidget* parent) : QDialog(parent), m_path(path)
{
    FormHisEdit = this;
    setObjectName(QStringLiteral("FormHisEdit"));
    setWindowTitle(QStringLiteral("摘要リスト編集"));
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint);
    QFont font(QStringLiteral("MS UI Gothic"));
    font.setPixelSize(15);
    setFont(font);
    resize(361, 348);
    setMinimumSize(361, 348);

    // One row more than kRows: row 0 is the caption, so a grid row number equals the entry's place
    // counted from 1.
    ComboGridTekiList = new QTableWidget(1 + kRows, 1, this);
    ComboGridTekiList->setObjectName(QStringLiteral("ComboGridTekiList"));
    ComboGridTekiList->horizontalHeader()->hide();
    ComboGridTekiList->verticalHeader()->hide();
    ComboGridTekiList->setColumnWidth(0, 200);
    ComboGridTekiList->setGeometry(0, 0, 225, 348);
    ComboGridTekiList->setSelectionMode(QAbstractItemView::ContiguousSelection);
    ime::setImeMode(ComboGridTekiList, ime::ImeMode::Hiragana);
    // Mouse events on cells arrive at the viewport, not the table, so the filter sits there to
    // turn press, move and release into a row move.
    ComboGridTekiList->viewport()->installEventFilter(this);

    SBUp = speedButton(this, QStringLiteral("SBUp"), QStringLiteral("上(&U)"), QStringLiteral("履歴内容を\r\n１つ上へ移動する"),
                       QStyle::SP_ArrowUp, Qt::ToolButtonTextUnderIcon, {250, 48, 97, 49});
    SBDown = speedButton(this, QStringLiteral("SBDown"), QStringLiteral("下(&N)"),
                         QStringLiteral("履歴内容を\r\n１つ下へ移動する"), QStyle::SP_ArrowDown, Qt::ToolButtonTextUnderIcon,
                         {250, 97, 97, 49});
    SBDelete = speedButton(this, QStringLiteral("SBDelete"), QStringLiteral("削除(&D)"),
                           QStringLiteral("選択されている履歴内容を\r\n削除する"), QStyle::SP_TrashIcon,
                           Qt::ToolButtonTextUnderIcon, {249, 176, 97, 49});
    BitBtnCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("ｷｬﾝｾﾙ"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    BitBtnCancel->setToolTip(QStringLiteral("変更を取り消す"));
    BitBtnCancel->setGeometry(249, 251, 97, 36);
    // Neither button is auto-default, so pressing Enter in the grid is not taken as a click on
    // either.
    BitBtnCancel->setAutoDefault(false);
    BitBtnClose = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), this);
    BitBtnClose->setObjectName(QStringLiteral("BitBtnClose"));
    BitBtnClose->setToolTip(QStringLiteral("変更を保存する"));
    BitBtnClose->setGeometry(249, 293, 97, 36);
    BitBtnClose->setAutoDefault(false);

    connect(SBUp, &QToolButton::clicked, this, &TFormHisEdit::SBUpClick);
    connect(SBDown, &QToolButton::clicked, this, &TFormHisEdit::SBDownClick);
    connect(SBDelete, &QToolButton::clicked, this, &TFormHisEdit::SBDeleteClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TFormHisEdit::BitBtnCancelClick);
    connect(BitBtnClose, &QPushButton::clicked, this, &TFormHisEdit::BitBtnCloseClick);

    // Centred over the parent; with no parent the position is left to the window system.
    if (parent) move(parent->geometry().center() - rect().center());
    // Called last because it fills the grid created above.
    FormCreate();
}

TFormHisEdit::~TFormHisEdit()
{
    if (FormHisEdit == this) FormHisEdit = nullptr;
}

// A cell that was never set reads as an empty string, the same as an emptied one.
QString TFormHisEdit::text(int row) const
{
    const QTableWidgetItem* item = ComboGridTekiList->item(row, 0);
    return item ? item->text() : QString();
}

void TFormHisEdit::setText(int row, const QString& text)
{
    // A new item replaces the old one each time, so any flags or colours set on that cell are
    // dropped; every move goes through here.
    ComboGridTekiList->setItem(row, 0, new QTableWidgetItem(text));
}

void TFormHisEdit::FormCreate()
{
    auto* caption = new QTableWidgetItem(kCaption);
    caption->setFlags(Qt::ItemIsEnabled);
    caption->setBackground(QColor(0, 128, 128));
    caption->setForeground(Qt::white);
    ComboGridTekiList->setItem(0, 0, caption);
    QString error;
    // QStringList::value gives an empty string past the end, so a file of 3 lines fills rows 1 to
    // 3 and empties rows 4 to 50; the error text is reported only after the grid is filled.
    const QStringList lines = TekiHistFile::read(m_path, &error);
    // Lines after the 50th are not shown; the next "&OK" leaves them out.
    for (int row = 1; row <= kRows; ++row) setText(row, lines.value(row - 1));
    // Starts on the first entry rather than the caption.
    ComboGridTekiList->setCurrentCell(1, 0);
    if (!error.isEmpty()) widgets::Dialogs::applicationError(error, this);
}

// Empty rows anywhere are skipped, so gaps close up: rows "A", "", "B" give the list A, B.
QStringList TFormHisEdit::entries() const
{
    QStringList list;
    for (int row = 1; row <= kRows; ++row) {
        if (!text(row).isEmpty()) list << text(row);
    }
    return list;
}

void TFormHisEdit::BitBtnCloseClick()
{
    QString error;
    // Written first, and only then does the drop-down change: a list that
    // could not be stored leaves the file and the drop-down as they were.
    if (!TekiHistFile::write(m_path, entries(), &error)) {
        widgets::Dialogs::warning(error, this);
        return;
    }
    accept();
}

void TFormHisEdit::BitBtnCancelClick()
{
    reject();
}

void TFormHisEdit::commitOpenCell()
{
    // The buttons take no focus: a cell still open would otherwise keep its
    // text to itself while the rows move under it, and lose it.
    const QModelIndex current = ComboGridTekiList->currentIndex();
    QWidget* editor = current.isValid() ? ComboGridTekiList->indexWidget(current) : nullptr;
    if (!editor) return;
    QAbstractItemDelegate* delegate = ComboGridTekiList->itemDelegateForIndex(current);
    // commitData copies the editor's text into the item before closeEditor closes it; in the other
    // order the typed text would be lost.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TFormHisEdit::SBUpClick()
{
    commitOpenCell();
    const int row = ComboGridTekiList->currentRow();
    // Row 1 is the top entry; row 0 is the caption and -1 means no current cell, so neither moves.
    if (row < 2) return;
    const QString above = text(row - 1);
    setText(row - 1, text(row));
    setText(row, above);
    // The current cell follows the moved entry, so repeated clicks keep moving the same entry.
    ComboGridTekiList->setCurrentCell(row - 1, 0);
}

void TFormHisEdit::SBDownClick()
{
    commitOpenCell();
    const int row = ComboGridTekiList->currentRow();
    // Row kRows is the last entry: row 49 swaps with row 50, and row 50 does not move.
    if (row < 1 || row > kRows - 1) return;
    const QString below = text(row + 1);
    setText(row + 1, text(row));
    setText(row, below);
    ComboGridTekiList->setCurrentCell(row + 1, 0);
}

void TFormHisEdit::SBDeleteClick()
{
    commitOpenCell();
    const int row = ComboGridTekiList->currentRow();
    if (row < 1) return;
    // Deleting row 3 copies rows 4 to 50 into rows 3 to 49, then empties row 50.
    for (int r = row; r < kRows; ++r) setText(r, text(r + 1));
    setText(kRows, QString());
    // The current cell stays on the same row, which now holds the entry that was below.
    ComboGridTekiList->setCurrentCell(row, 0);
}

void TFormHisEdit::ComboGridTekiListDragDrop(int from, int to)
{
    // Refuses the caption row, the -1 that rowAt gives off the rows, and a drop onto the row it
    // came from.
    if (from < 1 || from > kRows || to < 1 || to > kRows || from == to) return;
    commitOpenCell();
    const QString moved = text(from);
    // From 5 to 2, rows 4, 3 and 2 move down into 5, 4 and 3; from 2 to 5, rows 3, 4 and 5 move up
    // into 2, 3 and 4; the moved text then lands in `to`.
    if (to < from) {
        for (int r = from; r > to; --r) setText(r, text(r - 1));
    } else {
        for (int r = from; r < to; ++r) setText(r, text(r + 1));
    }
    setText(to, moved);
}

bool TFormHisEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ComboGridTekiList->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* e = static_cast<QMouseEvent*>(event);
            const int row = ComboGridTekiList->rowAt(e->position().toPoint().y());
            // A press below the last row stores -1, and a press on the caption stores 0;
            // ComboGridTekiListDragDrop later refuses both.
            DragRow = row < 0 ? -1 : row;
            m_pressedAt = e->position().toPoint();
            m_dragging = false;
        } else if (event->type() == QEvent::MouseMove) {
            const auto* e = static_cast<QMouseEvent*>(event);
            // A click without movement stays a click.
            if (e->buttons() != Qt::NoButton
                && (e->position().toPoint() - m_pressedAt).manhattanLength() >= kDragThreshold) {
                m_dragging = true;
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease && m_dragging) {
            m_dragging = false;
            const auto* e = static_cast<QMouseEvent*>(event);
            const QPoint at = e->position().toPoint();
            // A drop outside column 0 passes -1 as the target, so nothing moves.
            const bool inColumn = ComboGridTekiList->columnAt(at.x()) == 0;
            ComboGridTekiListDragDrop(DragRow, inColumn ? ComboGridTekiList->rowAt(at.y()) : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace cashbook
