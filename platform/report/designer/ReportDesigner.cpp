/*
 * Runs the modal layout designer: two toolbar rows, a DesignerCanvas drawing the dialog's own
 * ReportLayout, and a PropertyPanel for a single selected object. Every edit, whether it comes
 * from the canvas, the panel or a toolbar action, first copies the layout, then changes m_layout
 * in place, then calls change(). change() pushes a LayoutChange holding both copies, so undo and
 * redo swap whole layouts in through setLayoutQuietly. The undo stack's clean state means the
 * layout matches the last save: saving marks it clean, while new, open and built-in clear the
 * stack, and mayLeave asks before any of these drops unsaved changes.
 */
#include "platform/report/designer/ReportDesigner.h"

#include "platform/report/LayoutFile.h"
#include "platform/report/ReportError.h"
#include "platform/report/designer/DesignerCanvas.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/report/preview/PageSetupDialog.h"
#include "platform/report/preview/ReportPreview.h"
#include "platform/widgets/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace report {

namespace {

// The tooltip is the caption without its '&' mnemonic marker, so "開く(&O)..." shows as "開く(O)...".
QToolButton* button(QWidget* parent, QLayout* layout, const char* name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(QString(text).remove(QLatin1Char('&')));
    b->setAutoRaise(true);
    layout->addWidget(b);
    return b;
}

// One finished change: the layouts before and after it.
class LayoutChange : public QUndoCommand {
public:
    LayoutChange(ReportDesigner& designer, ReportLayout before, ReportLayout after, const QString& what)
        : QUndoCommand(what), m_designer(designer), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    // Both directions replace the whole layout with a stored copy, so the indices in the canvas
    // selection are not adjusted here.
    void undo() override { m_designer.setLayoutQuietly(m_before); }
    void redo() override { m_designer.setLayoutQuietly(m_after); }

private:
    ReportDesigner& m_designer;
    ReportLayout m_before;
    ReportLayout m_after;
};

const QString kFilter = QStringLiteral("レイアウトファイル (*.fr3);;すべてのファイル (*)");

}  // namespace

ReportDesigner::ReportDesigner(Setup setup, QWidget* parent)
    : QDialog(parent), m_setup(std::move(setup)), m_layout(m_setup.layout), m_fileName(m_setup.fileName)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setModal(true);
    // The dialog takes 90% of the height of its parent's screen, or of the primary screen, and 90%
    // of the width up to 1200: on 1920×1040 that is 1200×936.
    const QRect screen = (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    resize(std::min(1200, screen.width() * 9 / 10), screen.height() * 9 / 10);
    UndoStack = new QUndoStack(this);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    ButtonNew = button(this, bar, "ButtonNew", QStringLiteral("新規"));
    ButtonBuiltIn = button(this, bar, "ButtonBuiltIn", QStringLiteral("標準のレイアウトに戻す"));
    // Reverting is offered only when a built-in layout was supplied.
    ButtonBuiltIn->setEnabled(m_setup.builtIn.has_value());
    ButtonOpen = button(this, bar, "ButtonOpen", QStringLiteral("開く(&O)..."));
    ButtonSave = button(this, bar, "ButtonSave", QStringLiteral("保存(&S)"));
    ButtonSaveAs = button(this, bar, "ButtonSaveAs", QStringLiteral("名前を付けて保存..."));
    bar->addSpacing(8);
    ButtonUndo = button(this, bar, "ButtonUndo", QStringLiteral("元に戻す(&Z)"));
    ButtonRedo = button(this, bar, "ButtonRedo", QStringLiteral("やり直し(&Y)"));
    bar->addSpacing(8);
    ButtonAddText = button(this, bar, "ButtonAddText", QStringLiteral("文字を追加(&T)"));
    ButtonAddPicture = button(this, bar, "ButtonAddPicture", QStringLiteral("画像を追加(&G)"));
    ButtonAddBand = button(this, bar, "ButtonAddBand", QStringLiteral("バンドを追加(&B)"));
    ButtonDeleteBand = button(this, bar, "ButtonDeleteBand", QStringLiteral("バンドを削除"));
    ButtonDelete = button(this, bar, "ButtonDelete", QStringLiteral("削除(&D)"));
    bar->addStretch(1);
    // A second row, so the bar fits a small screen.
    auto* bar2 = new QHBoxLayout;
    layout->addLayout(bar2);
    ButtonAlignLeft = button(this, bar2, "ButtonAlignLeft", QStringLiteral("左を揃える"));
    ButtonAlignTop = button(this, bar2, "ButtonAlignTop", QStringLiteral("上を揃える"));
    ButtonSameWidth = button(this, bar2, "ButtonSameWidth", QStringLiteral("幅を揃える"));
    ButtonSameHeight = button(this, bar2, "ButtonSameHeight", QStringLiteral("高さを揃える"));
    bar2->addSpacing(8);
    CheckSnap = new QCheckBox(QStringLiteral("グリッドに合わせる"), this);
    CheckSnap->setObjectName(QStringLiteral("CheckSnap"));
    CheckSnap->setChecked(true);
    bar2->addWidget(CheckSnap);
    ButtonZoomOut = button(this, bar2, "ButtonZoomOut", QStringLiteral("－"));
    ButtonZoomIn = button(this, bar2, "ButtonZoomIn", QStringLiteral("＋"));
    ButtonPageSetup = button(this, bar2, "ButtonPageSetup", QStringLiteral("ページ設定(&P)..."));
    ButtonPreview = button(this, bar2, "ButtonPreview", QStringLiteral("プレビュー(&V)"));
    ButtonPreview->setEnabled(static_cast<bool>(m_setup.preview));
    bar2->addStretch(1);
    ButtonClose = button(this, bar2, "ButtonClose", QStringLiteral("閉じる"));

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("SplitterDesigner"));
    layout->addWidget(split, 1);
    ScrollCanvas = new QScrollArea(split);
    ScrollCanvas->setObjectName(QStringLiteral("ScrollCanvas"));
    Canvas = new DesignerCanvas(ScrollCanvas);
    ScrollCanvas->setWidget(Canvas);
    Properties = new PropertyPanel(m_setup.fields, split);
    split->addWidget(ScrollCanvas);
    split->addWidget(Properties);
    split->setStretchFactor(0, 1);

    // The canvas keeps a pointer to m_layout, so every edit here changes the layout in place and
    // calls layoutReplaced to have the canvas redraw it.
    Canvas->setLayout(&m_layout);
    // The canvas makes its own edits and reports the layout from before them, which change() turns
    // into one undo step.
    Canvas->changed = [this](const ReportLayout& before, const QString& what) { change(before, what); };
    Properties->applied = [this](const ReportObject& object) {
        // An object is written back only while exactly one is selected, which is also the only
        // time the panel is enabled.
        if (Canvas->selection().size() != 1) return;
        const DesignerCanvas::Item item = *Canvas->selection().begin();
        const ReportLayout before = m_layout;
        m_layout.bands[static_cast<size_t>(item.band)].objects[static_cast<size_t>(item.object)] = object;
        change(before, QStringLiteral("プロパティ"));
    };

    // Adding a band offers these five kinds; addBand puts each in its place in the band order.
    auto* bands = new QMenu(ButtonAddBand);
    for (const Band::Kind kind : {Band::Kind::ReportTitle, Band::Kind::PageHeader, Band::Kind::MasterData,
                                  Band::Kind::DetailData, Band::Kind::PageFooter}) {
        bands->addAction(bandKindCaption(kind), this, [this, kind] { addBand(kind); });
    }
    ButtonAddBand->setMenu(bands);
    ButtonAddBand->setPopupMode(QToolButton::InstantPopup);
    auto* gone = new QMenu(ButtonDeleteBand);
    gone->setObjectName(QStringLiteral("MenuDeleteBand"));
    // The menu is rebuilt each time it opens so it lists the current bands; each action holds the
    // band's index at that moment.
    connect(gone, &QMenu::aboutToShow, this, [this, gone] {
        gone->clear();
        for (int b = 0; b < static_cast<int>(m_layout.bands.size()); ++b) {
            const Band& band = m_layout.bands[static_cast<size_t>(b)];
            gone->addAction(bandKindCaption(band.kind) + QStringLiteral(": ") + band.name, this, [this, b] { deleteBand(b); });
        }
    });
    ButtonDeleteBand->setMenu(gone);
    ButtonDeleteBand->setPopupMode(QToolButton::InstantPopup);

    connect(ButtonNew, &QToolButton::clicked, this, &ReportDesigner::newLayout);
    connect(ButtonBuiltIn, &QToolButton::clicked, this, &ReportDesigner::builtInLayout);
    connect(ButtonOpen, &QToolButton::clicked, this, &ReportDesigner::openLayout);
    connect(ButtonSave, &QToolButton::clicked, this, &ReportDesigner::saveLayout);
    connect(ButtonSaveAs, &QToolButton::clicked, this, &ReportDesigner::saveLayoutAs);
    connect(ButtonUndo, &QToolButton::clicked, UndoStack, &QUndoStack::undo);
    connect(ButtonRedo, &QToolButton::clicked, UndoStack, &QUndoStack::redo);
    // The undo stack's signals keep the buttons and the title in step with its state.
    connect(UndoStack, &QUndoStack::canUndoChanged, ButtonUndo, &QToolButton::setEnabled);
    connect(UndoStack, &QUndoStack::canRedoChanged, ButtonRedo, &QToolButton::setEnabled);
    connect(UndoStack, &QUndoStack::cleanChanged, this, &ReportDesigner::updateTitle);
    connect(ButtonAddText, &QToolButton::clicked, this, [this] { addObject(ReportObject::Kind::Text); });
    connect(ButtonAddPicture, &QToolButton::clicked, this, [this] { addObject(ReportObject::Kind::Picture); });
    connect(ButtonDelete, &QToolButton::clicked, this, &ReportDesigner::deleteSelection);
    connect(ButtonAlignLeft, &QToolButton::clicked, this, [this] { alignSelection(Align::Left); });
    connect(ButtonAlignTop, &QToolButton::clicked, this, [this] { alignSelection(Align::Top); });
    connect(ButtonSameWidth, &QToolButton::clicked, this, [this] { alignSelection(Align::Width); });
    connect(ButtonSameHeight, &QToolButton::clicked, this, [this] { alignSelection(Align::Height); });
    connect(CheckSnap, &QCheckBox::toggled, Canvas, &DesignerCanvas::setSnap);
    // Each click scales the canvas by 1.25 up or down, so one step in each direction restores the
    // scale.
    connect(ButtonZoomIn, &QToolButton::clicked, this, [this] { Canvas->setScale(Canvas->scale() * 1.25); });
    connect(ButtonZoomOut, &QToolButton::clicked, this, [this] { Canvas->setScale(Canvas->scale() / 1.25); });
    connect(ButtonPageSetup, &QToolButton::clicked, this, &ReportDesigner::pageSetup);
    connect(ButtonPreview, &QToolButton::clicked, this, &ReportDesigner::showPreview);
    connect(ButtonClose, &QToolButton::clicked, this, &ReportDesigner::reject);
    connect(Canvas, &DesignerCanvas::selectionChanged, this, &ReportDesigner::selectionShown);
    // The keys, for the canvas and all else in the window; a text field
    // keeps its own undo and Delete while it has the focus.
    const auto key = [this](const QString& name, const QList<QKeySequence>& keys, auto handler) {
        auto* action = new QAction(this);
        action->setObjectName(name);
        action->setShortcuts(keys);
        // WindowShortcut makes the keys work in the whole dialog; the existing comment above
        // explains when a text field takes them first.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
    };
    key(QStringLiteral("ActionUndo"), {QKeySequence::Undo}, [this] { UndoStack->undo(); });
    key(QStringLiteral("ActionRedo"), {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        [this] { UndoStack->redo(); });
    key(QStringLiteral("ActionDelete"), {QKeySequence::Delete}, [this] { deleteSelection(); });
    // The stack's can-undo and can-redo signals fire only on a change, so the buttons start
    // disabled by hand.
    ButtonUndo->setEnabled(false);
    ButtonRedo->setEnabled(false);
    selectionShown();
    updateTitle();
}

ReportDesigner::~ReportDesigner()
{
    // The stack goes with the children, after this object has become a plain
    // QWidget: it must not tell it that it is clean any more.
    disconnect(UndoStack, nullptr, this, nullptr);
}

bool ReportDesigner::isModified() const
{
    // Modified means the stack has moved away from its clean index, so undoing back to the saved
    // state clears the mark again.
    return !UndoStack->isClean();
}

void ReportDesigner::updateTitle()
{
    // Uses the file's name when there is one, otherwise the built-in caption if the layout equals
    // the built-in one, otherwise the no-file caption; " *" is added while modified.
    const QString name = !m_fileName.isEmpty()                             ? QFileInfo(m_fileName).fileName()
                         : m_setup.builtIn && m_layout == *m_setup.builtIn ? QStringLiteral("標準のレイアウト")
                                                                           : QStringLiteral("（ファイルなし）");
    setWindowTitle(QStringLiteral("レイアウトの設計 － %1%2").arg(name, isModified() ? QStringLiteral(" *") : QString()));
}

void ReportDesigner::setLayoutQuietly(const ReportLayout& layout)
{
    m_layout = layout;
    // Lets the canvas refresh from the layout it points at; the selection is not cleared here.
    Canvas->layoutReplaced();
}

void ReportDesigner::change(const ReportLayout& before, const QString& what)
{
    // The change is made already: the command's first redo puts back the same.
    UndoStack->push(new LayoutChange(*this, before, m_layout, what));
    // Refreshes the panel, since the change may have altered or replaced the selected object.
    selectionShown();
}

void ReportDesigner::selectionShown()
{
    const auto& selection = Canvas->selection();
    const bool one = selection.size() == 1;
    // Set before showObject, which shows the page font for a text without a font of its own.
    Properties->setPageFont(m_layout.page.font);
    // The panel receives a pointer into m_layout but keeps its own copy, so a later change to the
    // layout does not change what it shows.
    Properties->showObject(one ? &m_layout.bands[static_cast<size_t>(selection.begin()->band)]
                                     .objects[static_cast<size_t>(selection.begin()->object)]
                              : nullptr);
    ButtonDelete->setEnabled(!selection.empty());
    // Aligning compares against the first selected object, so it needs at least two.
    for (QToolButton* b : {ButtonAlignLeft, ButtonAlignTop, ButtonSameWidth, ButtonSameHeight}) b->setEnabled(selection.size() > 1);
}

void ReportDesigner::addObject(ReportObject::Kind kind)
{
    // A layout with no bands gets a master data band first, as an undo step of its own.
    if (m_layout.bands.empty()) addBand(Band::Kind::MasterData);
    // The target band is that of the first selected item; without a selection it is the last
    // master data band, or band 0 when none exists.
    int band = 0;
    if (!Canvas->selection().empty()) {
        band = Canvas->selection().begin()->band;
    } else {
        for (int b = 0; b < static_cast<int>(m_layout.bands.size()); ++b) {
            if (m_layout.bands[static_cast<size_t>(b)].kind == Band::Kind::MasterData) band = b;
        }
    }
    const ReportLayout before = m_layout;
    ReportObject o;
    o.kind = kind;
    auto& objects = m_layout.bands[static_cast<size_t>(band)].objects;
    o.name = freeName(kind == ReportObject::Kind::Text ? QStringLiteral("Memo") : QStringLiteral("Picture"));
    // Its own font, once ticked, starts from the page's.
    o.font = m_layout.page.font;
    // A text starts at 40 by 5 and a picture at 28 by 21, both in the band's top-left corner.
    o.rect = kind == ReportObject::Kind::Text ? QRectF(0, 0, 40, 5) : QRectF(0, 0, 28, 21);
    if (kind == ReportObject::Kind::Picture) o.frame = Frame::all(Qt::DotLine);
    objects.push_back(o);
    change(before, kind == ReportObject::Kind::Text ? QStringLiteral("文字の追加") : QStringLiteral("画像の追加"));
    // The new object is the last in its band, so its index is the size less one.
    Canvas->select({{band, static_cast<int>(objects.size()) - 1}});
}

void ReportDesigner::addBand(Band::Kind kind)
{
    const ReportLayout before = m_layout;
    Band band;
    band.kind = kind;
    band.name = freeName(bandKindName(kind));
    // Master data bands start 20 high and stretch; detail data bands start 5 high, all others 8.
    band.height = kind == Band::Kind::MasterData ? 20 : kind == Band::Kind::DetailData ? 5 : 8;
    band.stretch = kind == Band::Kind::MasterData;
    // Bands stand in the order they print.
    auto at = m_layout.bands.begin();
    while (at != m_layout.bands.end() && at->kind <= kind) ++at;
    m_layout.bands.insert(at, band);
    change(before, QStringLiteral("バンドの追加"));
}

void ReportDesigner::deleteBand(int band)
{
    // An index from a stale menu entry is ignored.
    if (band < 0 || band >= static_cast<int>(m_layout.bands.size())) return;
    const ReportLayout before = m_layout;
    m_layout.bands.erase(m_layout.bands.begin() + band);
    // The selection is cleared first because its indices may point into the removed band or past
    // its shifted neighbours.
    Canvas->select({});
    Canvas->layoutReplaced();
    change(before, QStringLiteral("バンドの削除"));
}

void ReportDesigner::deleteSelection()
{
    if (Canvas->selection().empty()) return;
    const ReportLayout before = m_layout;
    // From the last, so the places of the others stay right.
    for (auto it = Canvas->selection().rbegin(); it != Canvas->selection().rend(); ++it) {
        auto& objects = m_layout.bands[static_cast<size_t>(it->band)].objects;
        // The selection has to iterate in band, then object order for this reverse walk to keep
        // the later indices right.
        objects.erase(objects.begin() + it->object);
    }
    // The remaining indices are stale after the erase, so the selection is dropped.
    Canvas->select({});
    change(before, QStringLiteral("削除"));
}

void ReportDesigner::alignSelection(Align align)
{
    if (Canvas->selection().size() < 2) return;
    const ReportLayout before = m_layout;
    const auto rectOf = [this](const DesignerCanvas::Item& i) -> QRectF& {
        return m_layout.bands[static_cast<size_t>(i.band)].objects[static_cast<size_t>(i.object)].rect;
    };
    // Copied by value: the first item is also processed in the loop, and the reference must not
    // move under it. If the first has left 10 and another left 25, both end with left 10.
    const QRectF first = rectOf(*Canvas->selection().begin());
    for (const DesignerCanvas::Item& i : Canvas->selection()) {
        QRectF& r = rectOf(i);
        switch (align) {
        case Align::Left: r.moveLeft(first.left()); break;
        case Align::Top: r.moveTop(first.top()); break;
        case Align::Width: r.setWidth(first.width()); break;
        case Align::Height: r.setHeight(first.height()); break;
        }
    }
    change(before, QStringLiteral("揃える"));
}

void ReportDesigner::pageSetup()
{
    PageSetupDialog dialog(m_layout.page, this);
    if (dialog.exec() != QDialog::Accepted) return;
    PageSetup page = dialog.pageSetup();
    // A rejected page setup is dropped with a warning, and nothing in the layout changes.
    if (!page.leavesRoom(10)) {
        widgets::Dialogs::warning(QStringLiteral("余白が用紙に対して大きすぎます。"), this);
        return;
    }
    // A second dialog chooses the page font; cancelling it keeps the font that came back from the
    // page setup dialog.
    if (const std::optional<widgets::FontChoice> chosen =
            widgets::Dialogs::chooseFont({m_layout.page.font.toQFont(), QColor()}, this))
        page.font = FontStyle::from(chosen->font, page.font.pointSize);
    const ReportLayout before = m_layout;
    m_layout.page = page;
    Canvas->layoutReplaced();
    // The page and its font change together as one undo step.
    change(before, QStringLiteral("ページ設定"));
}

void ReportDesigner::showPreview()
{
    // The preview builder is optional; the button is disabled without it.
    if (!m_setup.preview) return;
    try {
        // The preview is built from the unsaved layout in memory, so edits can be checked before
        // saving.
        ReportPreview preview(m_setup.preview(m_layout), windowTitle(), {}, this);
        preview.exec();
    } catch (const ReportError& e) {
        widgets::Dialogs::error(e.message(), this);
    } catch (const std::exception& e) {
        widgets::Dialogs::error(QString::fromUtf8(e.what()), this);
    }
}

void ReportDesigner::newLayout()
{
    if (!mayLeave()) return;
    ReportLayout fresh;
    // A new layout has one master data band named MasterData1, 20 high, which keeps the data set
    // of the current layout's master data band if there is one.
    fresh.bands.push_back(Band{Band::Kind::MasterData, QStringLiteral("MasterData1"), 20, true, true,
                               m_layout.band(Band::Kind::MasterData) ? m_layout.band(Band::Kind::MasterData)->dataSet : QString(),
                               {}});
    m_fileName.clear();
    setLayoutQuietly(fresh);
    // Clearing the stack makes the new state clean, so the title shows no change mark.
    UndoStack->clear();
    updateTitle();
}

void ReportDesigner::openLayout()
{
    if (!mayLeave()) return;
    // The folder is created first so the dialog can start inside it.
    QDir().mkpath(m_setup.folder);
    const QString path = widgets::Dialogs::openFileName({QStringLiteral("レイアウトを開く"), m_setup.folder, kFilter}, this);
    if (path.isEmpty()) return;
    try {
        // load throws before anything is replaced, so a failed open leaves the layout, the file
        // name and the stack as they were.
        setLayoutQuietly(LayoutFile::load(path));
    } catch (const ReportError& e) {
        widgets::Dialogs::error(e.message(), this);
        return;
    }
    m_fileName = path;
    UndoStack->clear();
    updateTitle();
}

bool ReportDesigner::saveLayout()
{
    // With no file yet, saving turns into save-as, which may be cancelled and then returns false.
    return m_fileName.isEmpty() ? saveLayoutAs() : saveTo(m_fileName);
}

bool ReportDesigner::saveLayoutAs()
{
    QDir().mkpath(m_setup.folder);
    const QString suggested = m_fileName.isEmpty() ? m_setup.folder : m_fileName;
    QString path = widgets::Dialogs::saveFileName({QStringLiteral("レイアウトを保存"), suggested, kFilter}, this);
    if (path.isEmpty()) return false;
    // A name without a suffix gets ".fr3": "diary" becomes "diary.fr3".
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".fr3");
    return saveTo(path);
}

bool ReportDesigner::saveTo(const QString& path)
{
    try {
        LayoutFile::save(m_layout, path);
    } catch (const ReportError& e) {
        widgets::Dialogs::error(e.message(), this);
        return false;
    }
    m_fileName = path;
    // The current state becomes the clean one, so the title loses its mark, and undoing past this
    // point marks it again.
    UndoStack->setClean();
    updateTitle();
    return true;
}

void ReportDesigner::builtInLayout()
{
    if (!m_setup.builtIn || !mayLeave()) return;
    m_fileName.clear();
    // The selection is cleared before the swap so none of its indices point into the new layout.
    Canvas->select({});
    setLayoutQuietly(*m_setup.builtIn);
    UndoStack->clear();
    updateTitle();
    selectionShown();
}

QString ReportDesigner::freeName(const QString& stem) const
{
    QSet<QString> taken;
    // Bands and objects share one set of names, so a new band and a new object never take the same
    // name.
    for (const Band& band : m_layout.bands) {
        taken.insert(band.name);
        for (const ReportObject& o : band.objects) taken.insert(o.name);
    }
    // Takes the smallest free number from 1: with Memo1 and Memo2 taken, this gives Memo3.
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!taken.contains(name)) return name;
    }
}

bool ReportDesigner::mayLeave()
{
    if (!isModified()) return true;
    const QMessageBox::StandardButton answer = widgets::Dialogs::message(
        widgets::MessageKind::Confirmation, QStringLiteral("レイアウトが変更されています。保存しますか？"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, this);
    // Cancel keeps the user here; Yes leaves only if the save went through; No drops the changes.
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::Yes) return saveLayout();
    return true;
}

void ReportDesigner::reject()
{
    // Also what the window's close box and Esc come to.
    if (mayLeave()) QDialog::reject();
}

}  // namespace report
