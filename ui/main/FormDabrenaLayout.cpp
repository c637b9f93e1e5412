// The main window's controls, where they sit and what they are bound to.

#include "ui/main/FormDabrena.h"

#include "diary/FormGazouKensaku.h"
#include "diary/LookBackPanel.h"
#include "ui/main/FormBackup.h"
#include "diary/FormGazouSize.h"

#include "components/CapNavi/CaptionDBNavi.h"
#include "components/RegMng/RegManager.h"
#include "components/ReturnCompo/DBReturnEdit.h"
#include "data/DtmDabrena.h"
#include "platform/widgets/Anchors.h"
#include "platform/widgets/ColorSplitter.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridView.h"
#include "platform/widgets/DBImage.h"
#include "platform/widgets/DBMemo.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/FindDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

using capnavi::TCaptionDBNavi;
using widgets::Anchor;
using widgets::ColumnEditor;
using widgets::DBGridColumn;
using widgets::NavigateBtn;
using ime::ImeMode;

// Built once and shared by both plain navigators and the three caption navigators that set hints,
// so every navigator in the window carries the same hint texts.
const QStringList kStandardHints = widgets::DBNavigator::standardHints();

// A bare container with an object name. A null parent is passed for widgets later handed to a
// splitter or the tab widget; addWidget and addTab reparent them, so they are still deleted with
// the window.
QWidget* panel(QWidget* parent, const QString& name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

// Labels here sit at fixed pixel positions outside any layout; adjustSize makes the label exactly
// as large as its text. Callers set the object name on the returned label.
QLabel* label(QWidget* parent, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// SP_CustomBase is the "no glyph" default: only a real standard pixmap gives the button an icon,
// taken from the button's own style. The geometry is absolute within the parent.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, QRect geometry,
                    QStyle::StandardPixmap glyph = QStyle::SP_CustomBase)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    if (glyph != QStyle::SP_CustomBase) b->setIcon(b->style()->standardIcon(glyph));
    return b;
}

// Made without a parent, because the caller's layout or splitter takes ownership. Handles are 4 px
// wide, and with collapsing off no pane can be dragged down to zero size.
QSplitter* splitter(Qt::Orientation orientation, const QString& name)
{
    auto* s = new widgets::ColorSplitter(orientation, QColor(192, 192, 192));
    s->setObjectName(name);
    s->setHandleWidth(4);
    s->setChildrenCollapsible(false);
    return s;
}

// Every property is set before Loaded() is called, so Loaded() sees the finished configuration.
// Hints are switched off here; callers that want hints set them on the returned navigator.
TCaptionDBNavi* captionNavi(QWidget* parent, const QString& name, db::DataSource* source,
                            std::initializer_list<NavigateBtn> buttons, const QStringList& captions, QRect geometry,
                            capnavi::TNaviBorders borders)
{
    auto* n = new TCaptionDBNavi(parent);
    n->setObjectName(name);
    n->setDataSource(source);
    n->setVisibleButtons(buttons);
    n->setCaptions(captions);
    n->setCaptionLayout(capnavi::TCaptionLayout::cbLeft);
    n->setNaviBorders(borders);
    n->setShowHint(false);
    n->setGeometry(geometry);
    n->Loaded();
    return n;
}

// Eight buttons with the shared hints shown: First to Last, Insert, Delete, Post and Cancel. Edit
// and Refresh are left out.
widgets::DBNavigator* plainNavigator(QWidget* parent, const QString& name, db::DataSource* source, QRect geometry)
{
    auto* n = new widgets::DBNavigator(parent);
    n->setObjectName(name);
    n->setDataSource(source);
    n->setVisibleButtons({NavigateBtn::First, NavigateBtn::Prior, NavigateBtn::Next, NavigateBtn::Last,
                          NavigateBtn::Insert, NavigateBtn::Delete, NavigateBtn::Post, NavigateBtn::Cancel});
    n->setHints(kStandardHints);
    n->setShowHint(true);
    n->setGeometry(geometry);
    return n;
}

// Only Calc columns, the money columns, get the "#,###" display format; every other editor keeps
// an empty format. The caption defaults to empty for columns that pass none.
DBGridColumn column(const QString& name, const QString& field, ColumnEditor editor, int width, ImeMode ime,
                    const QString& caption = {})
{
    DBGridColumn c;
    c.name = name;
    c.fieldName = field;
    c.editor = editor;
    c.width = width;
    c.imeMode = ime;
    c.caption = caption;
    if (editor == ColumnEditor::Calc) c.displayFormat = QStringLiteral("#,###");
    return c;
}

// The view is named after the grid, so cxGridDiary's view becomes cxGridDiaryDBTableView1. A
// caller may rename it afterwards, as the cash list grid does.
widgets::DBGrid* grid(QWidget* parent, const QString& name, db::DataSource* source)
{
    auto* g = new widgets::DBGrid(parent);
    g->setObjectName(name);
    g->view()->setObjectName(name + QStringLiteral("DBTableView1"));
    g->setDataSource(source);
    g->setShowIndicator(true);
    g->setColumnAutoWidth(true);
    return g;
}

}  // namespace

void TFormDabrena::keepOwnFont(QWidget* widget)
{
    // "Meiryo UI" 13 black, whatever the window's font becomes: every
    // attribute and the text colour set on the control itself.
    QFont font(QStringLiteral("Meiryo UI"));
    // Pixel size rather than point size, so the control's text height does not change with the
    // point-to-pixel ratio of the screen.
    font.setPixelSize(13);
    // Weight, italic, underline and strike-out are set even at their default values so that each
    // counts as set on this font. Qt keeps only the attributes a widget set itself when its
    // parent's font changes, so a bold or italic window font would otherwise reach this control.
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    widget->setFont(font);
    setTextColour(widget, Qt::black);
}

// Runs once while the window is built. It creates every control in the window, bound to the data
// module's DsrDiary, DsrKinsen and DsrKinsenItiran sources, and ends by registering the font
// setting with RegManager1.
void TFormDabrena::buildLayout()
{
    data::TDtmDabrena& dm = m_dm;
    auto* central = panel(this, QStringLiteral("ClientArea"));
    setCentralWidget(central);
    auto* outer = new QVBoxLayout(central);
    // No margins or spacing, so the top bar and the splitter below it touch each other and the
    // window edges.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Top bar: picker, today, the diary navigator.
    PanelTopUnder = panel(central, QStringLiteral("PanelTopUnder"));
    // The top bar is fixed at 50 px and PanelTop fills it through topLayout; the picker, the today
    // button and the navigator sit at absolute positions inside PanelTop.
    PanelTopUnder->setFixedHeight(50);
    outer->addWidget(PanelTopUnder);
    PanelTop = panel(PanelTopUnder, QStringLiteral("PanelTop"));
    // PanelTop paints its own palette background instead of showing through to PanelTopUnder.
    PanelTop->setAutoFillBackground(true);
    auto* topLayout = new QVBoxLayout(PanelTopUnder);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(PanelTop);
    DateTimePickerDiary = new widgets::DatePicker(PanelTop);
    DateTimePickerDiary->setObjectName(QStringLiteral("DateTimePickerDiary"));
    DateTimePickerDiary->setGeometry(11, 11, 214, 27);
    // ClickFocus keeps Tab from ever landing on the picker; only a mouse click gives it focus.
    DateTimePickerDiary->setFocusPolicy(Qt::ClickFocus);
    BitBtnToday = button(PanelTop, QStringLiteral("BitBtnToday"), QStringLiteral("今日"), {236, 8, 59, 33},
                         QStyle::SP_DialogResetButton);
    keepOwnFont(BitBtnToday);
    // The diary navigator has no Insert button, so records are never inserted from here. Ten
    // captions are passed for the seven visible buttons.
    CaptionDBNavi1 = captionNavi(PanelTop, QStringLiteral("CaptionDBNavi1"), dm.DsrDiary.get(),
                                 {NavigateBtn::First, NavigateBtn::Prior, NavigateBtn::Next, NavigateBtn::Last,
                                  NavigateBtn::Delete, NavigateBtn::Post, NavigateBtn::Cancel},
                                 {" 最初", " 前の日", " 次の日", " 最後", "レコードの挿入", "削除", "レコードの編集",
                                  " 登録", " 取消", " 更新"},
                                 {304, 8, 455, 33}, capnavi::TNaviBorders::nbFrame);
    keepOwnFont(CaptionDBNavi1);
    CaptionDBNavi1->setHints(kStandardHints);

    Splitter2 = splitter(Qt::Vertical, QStringLiteral("Splitter2"));
    // Stretch 1 hands all the height below the fixed top bar to Splitter2: the page control above,
    // PanelBottom below.
    outer->addWidget(Splitter2, 1);

    cxPageControl1 = new QTabWidget;
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    Splitter2->addWidget(cxPageControl1);

    // The diary tab.
    cxTabSheetNikki = panel(nullptr, QStringLiteral("cxTabSheetNikki"));
    // Tabs are added in the order diary, diary list, cash list, looking-back, which gives their
    // indexes 0 to 3.
    cxPageControl1->addTab(cxTabSheetNikki, QStringLiteral("　日記　"));
    auto* diaryLayout = new QVBoxLayout(cxTabSheetNikki);
    diaryLayout->setContentsMargins(0, 0, 0, 0);
    diaryLayout->setSpacing(0);

    Panel4 = panel(cxTabSheetNikki, QStringLiteral("Panel4"));
    // Fixed at 45 px, like Panel6's 120 px further down, so only Panel3 grows with the tab.
    Panel4->setFixedHeight(45);
    label(Panel4, QStringLiteral("お天気："), 16, 10)->setObjectName(QStringLiteral("Label1"));
    DBRetEditOtenki = new returncompo::TDBReturnEdit(Panel4);
    DBRetEditOtenki->setObjectName(QStringLiteral("DBRetEditOtenki"));
    DBRetEditOtenki->setGeometry(79, 10, 312, 27);
    DBRetEditOtenki->setDataSource(dm.DsrDiary.get());
    DBRetEditOtenki->setDataField(QStringLiteral("WEATHER"));
    // The caret goes to the end of the text when the weather edit is entered.
    DBRetEditOtenki->setCarretEnd(true);
    ime::setImeMode(DBRetEditOtenki, ImeMode::Hiragana);
    diaryLayout->addWidget(Panel4);

    Panel3 = panel(cxTabSheetNikki, QStringLiteral("Panel3"));
    auto* panel3Layout = new QHBoxLayout(Panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = splitter(Qt::Horizontal, QStringLiteral("Splitter1"));
    panel3Layout->addWidget(Splitter1);
    PanelDiaryLeft = panel(nullptr, QStringLiteral("PanelDiaryLeft"));
    auto* leftLayout = new QVBoxLayout(PanelDiaryLeft);
    leftLayout->setContentsMargins(10, 10, 10, 10);
    DBMemoDiary = new widgets::DBMemo(PanelDiaryLeft);
    DBMemoDiary->setObjectName(QStringLiteral("DBMemoDiary"));
    DBMemoDiary->setDataSource(dm.DsrDiary.get());
    DBMemoDiary->setDataField(QStringLiteral("DIARY"));
    // Tab goes on to 読込, as everywhere in the tab order of the diary tab.
    DBMemoDiary->setTabChangesFocus(true);
    ime::setImeMode(DBMemoDiary, ImeMode::Hiragana);
    leftLayout->addWidget(DBMemoDiary);
    Splitter1->addWidget(PanelDiaryLeft);

    Panel5 = panel(nullptr, QStringLiteral("Panel5"));
    // This starting size is the base the anchors work from: the image at 12,41 sized 329×163
    // leaves 12 px to the right and 8 px below, and it keeps those gaps as the panel grows.
    Panel5->resize(353, 212);
    label(Panel5, QStringLiteral("今日の1枚："), 12, 7)->setObjectName(QStringLiteral("Label2"));
    BitBtnGazouLoad = button(Panel5, QStringLiteral("BitBtnGazouLoad"), QStringLiteral("読込"), {100, 3, 71, 32},
                             QStyle::SP_DialogOpenButton);
    BitBtnGazouClear = button(Panel5, QStringLiteral("BitBtnGazouClear"), QStringLiteral("消去"), {171, 3, 71, 32},
                              QStyle::SP_DialogDiscardButton);
    cxDBImageGazou = new widgets::DBImage(Panel5);
    cxDBImageGazou->setObjectName(QStringLiteral("cxDBImageGazou"));
    cxDBImageGazou->setGeometry(12, 41, 329, 163);
    cxDBImageGazou->setDataSource(dm.DsrDiary.get());
    cxDBImageGazou->setDataField(QStringLiteral("PICTURE"));
    widgets::setAnchors(cxDBImageGazou, Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom);
    // Both turn buttons carry only an icon and a tooltip, with an empty caption.
    cxButtonRotate90 = button(Panel5, QStringLiteral("cxButtonRotate90"), QString(), {247, 3, 45, 32},
                              QStyle::SP_BrowserReload);
    cxButtonRotate90->setToolTip(QStringLiteral("画像を90度、\n右回転する"));
    cxButtonRotate270 = button(Panel5, QStringLiteral("cxButtonRotate270"), QString(), {292, 3, 45, 32},
                               QStyle::SP_ArrowBack);
    cxButtonRotate270->setToolTip(QStringLiteral("画像を90度、\n左回転する"));
    Splitter1->addWidget(Panel5);
    // Starting widths of 420 px for the memo side and 354 px for the picture side. Only the
    // picture side gets a stretch factor, so when the window widens the extra width goes to the
    // picture while the memo keeps its width.
    Splitter1->setSizes({420, 354});
    Splitter1->setStretchFactor(1, 1);
    // Stretch 1 makes the memo and picture row the only part of the diary tab that takes spare
    // height.
    diaryLayout->addWidget(Panel3, 1);

    Panel6 = panel(cxTabSheetNikki, QStringLiteral("Panel6"));
    Panel6->setFixedHeight(120);
    // The 774 px width is the base for the anchors below. The edits at x 129 with width 638 end at
    // 767, so they keep a 7 px right gap. Panel1 at y 80 with height 40 fills exactly the bottom
    // of the 120 px panel.
    Panel6->resize(774, 120);
    label(Panel6, QStringLiteral("郵便/宅配　出："), 9, 12)->setObjectName(QStringLiteral("Label3"));
    label(Panel6, QStringLiteral("郵便/宅配　受："), 9, 46)->setObjectName(QStringLiteral("Label4"));
    DBRetEdit1 = new returncompo::TDBReturnEdit(Panel6);
    DBRetEdit1->setObjectName(QStringLiteral("DBRetEdit1"));
    DBRetEdit1->setGeometry(129, 9, 638, 27);
    DBRetEdit1->setDataSource(dm.DsrDiary.get());
    DBRetEdit1->setDataField(QStringLiteral("Sent"));
    DBRetEdit2 = new returncompo::TDBReturnEdit(Panel6);
    DBRetEdit2->setObjectName(QStringLiteral("DBRetEdit2"));
    DBRetEdit2->setGeometry(129, 42, 638, 27);
    DBRetEdit2->setDataSource(dm.DsrDiary.get());
    DBRetEdit2->setDataField(QStringLiteral("Received"));
    for (returncompo::TDBReturnEdit* e : {DBRetEdit1, DBRetEdit2}) {
        ime::setImeMode(e, ImeMode::Hiragana);
        widgets::setAnchors(e, Anchor::Left | Anchor::Top | Anchor::Right);
    }
    Panel1 = new QFrame(Panel6);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The cast is valid because Panel1 was created as a QFrame just above, even though the field
    // is typed QWidget.
    static_cast<QFrame*>(Panel1)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(0, 80, 774, 40);
    widgets::setAnchors(Panel1, Anchor::Left | Anchor::Right | Anchor::Bottom);
    BitBtnHonmonKensaku = button(Panel1, QStringLiteral("BitBtnHonmonKensaku"), QStringLiteral("本文検索"),
                                 {8, 6, 106, 29}, QStyle::SP_FileDialogContentsView);
    BitBtnGazouKensaku = button(Panel1, QStringLiteral("BitBtnGazouKensaku"), QStringLiteral("画像検索"),
                                {128, 7, 106, 29}, QStyle::SP_FileDialogDetailedView);
    diaryLayout->addWidget(Panel6);

    // The focus chain runs weather, memo, load, clear, picture, both turn buttons, the sent and
    // received edits, and then the image search before the text search, although the text search
    // button sits to its left.
    QWidget::setTabOrder(DBRetEditOtenki, DBMemoDiary);
    QWidget::setTabOrder(DBMemoDiary, BitBtnGazouLoad);
    QWidget::setTabOrder(BitBtnGazouLoad, BitBtnGazouClear);
    QWidget::setTabOrder(BitBtnGazouClear, cxDBImageGazou);
    QWidget::setTabOrder(cxDBImageGazou, cxButtonRotate90);
    QWidget::setTabOrder(cxButtonRotate90, cxButtonRotate270);
    QWidget::setTabOrder(cxButtonRotate270, DBRetEdit1);
    QWidget::setTabOrder(DBRetEdit1, DBRetEdit2);
    QWidget::setTabOrder(DBRetEdit2, BitBtnGazouKensaku);
    QWidget::setTabOrder(BitBtnGazouKensaku, BitBtnHonmonKensaku);

    // The dialogs and helper windows are parented to the main window, so they are deleted with it.
    // The image search window is also given the data module.
    FindDialogDiary = new widgets::FindDialog(this);
    FormGazouKensaku = new diary::TFormGazouKensaku(dm, this);
    FormGazouSize = new diary::TFormGazouSize(this);
    FormBackup = new TFormBackup(this);
    FindDialogDiary->setObjectName(QStringLiteral("FindDialogDiary"));

    // The diary list tab.
    cxTabSheetItiran = panel(nullptr, QStringLiteral("cxTabSheetItiran"));
    cxPageControl1->addTab(cxTabSheetItiran, QStringLiteral("　日記一覧　"));
    auto* listLayout = new QVBoxLayout(cxTabSheetItiran);
    listLayout->setContentsMargins(6, 6, 6, 6);
    // This grid uses DsrDiary, the same source as the diary tab's controls, so it shows the same
    // records as that tab.
    cxGridDiary = grid(cxTabSheetItiran, QStringLiteral("cxGridDiary"), dm.DsrDiary.get());
    DBGridColumn date = column(QStringLiteral("cxGridDiaryDBTableView1Date"), QStringLiteral("Date"), ColumnEditor::Date,
                               166, ImeMode::Closed, QStringLiteral("日付"));
    // Date and diary text are not filterable. The weather and picture columns keep the grid's
    // default.
    date.filterable = false;
    cxGridDiary->addColumn(date);
    cxGridDiary->addColumn(column(QStringLiteral("cxGridDiaryDBTableView1Weather"), QStringLiteral("Weather"),
                                  ColumnEditor::Text, 101, ImeMode::Hiragana, QStringLiteral("天気")));
    DBGridColumn diaryText = column(QStringLiteral("cxGridDiaryDBTableView1Diary"), QStringLiteral("Diary"),
                                    ColumnEditor::Memo, 417, ImeMode::Hiragana, QStringLiteral("日記"));
    diaryText.filterable = false;
    cxGridDiary->addColumn(diaryText);
    cxGridDiary->addColumn(column(QStringLiteral("cxGridDiaryDBTableView1Picture"), QStringLiteral("Picture"),
                                  ColumnEditor::Image, 64, ImeMode::DontCare, QStringLiteral("ピクチャー")));
    // Rows grow to fit their cells, so a long diary entry or a picture shows in full height.
    cxGridDiary->setCellAutoHeight(true);
    listLayout->addWidget(cxGridDiary);

    // The cash list tab.
    cxTabSheetKinsenItiran = panel(nullptr, QStringLiteral("cxTabSheetKinsenItiran"));
    cxPageControl1->addTab(cxTabSheetKinsenItiran, QStringLiteral("　金銭一覧　"));
    auto* cashListLayout = new QVBoxLayout(cxTabSheetKinsenItiran);
    cashListLayout->setContentsMargins(6, 6, 6, 6);
    Panel8 = panel(cxTabSheetKinsenItiran, QStringLiteral("Panel8"));
    Panel8->setFixedHeight(33);
    DBNavigator2 = plainNavigator(Panel8, QStringLiteral("DBNavigator2"), dm.DsrKinsenItiran.get(), {9, 3, 232, 25});
    cashListLayout->addWidget(Panel8);
    auto* cashListRow = new QHBoxLayout;
    cxGridKinsenItiran = grid(cxTabSheetKinsenItiran, QStringLiteral("cxGridKinsenItiran"), dm.DsrKinsenItiran.get());
    // This overrides the view name grid() just gave, cxGridKinsenItiranDBTableView1, with
    // cxGridDBTableView1, which matches the column name prefix used below.
    cxGridKinsenItiran->view()->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridKinsenItiran->addColumn(column(QStringLiteral("cxGridDBTableView1DBColumn"), QStringLiteral("DATE"),
                                         ColumnEditor::Date, 96, ImeMode::DontCare));
    cxGridKinsenItiran->addColumn(column(QStringLiteral("cxGridDBTableView1DBColumn2"), QStringLiteral("CODE"),
                                         ColumnEditor::Text, 51, ImeMode::Closed));
    cxGridKinsenItiran->addColumn(column(QStringLiteral("cxGridDBTableView1DBColumn3"), QStringLiteral("KAMOKU"),
                                         ColumnEditor::Lookup, 92, ImeMode::DontCare));
    cxGridKinsenItiran->addColumn(column(QStringLiteral("cxGridDBTableView1DBColumn5"), QStringLiteral("TEKIYOU"),
                                         ColumnEditor::Text, 151, ImeMode::Hiragana));
    // One entry per money column: name, field and width. None of them can be filtered.
    for (auto [name, field, width] : {std::tuple{"cxGridDBTableView1DBColumn6", "NYUUKIN", 67},
                                      {"cxGridDBTableView1DBColumn7", "SHUKKIN", 72},
                                      {"cxGridDBTableView1DBColumn8", "ZANDAKA", 69}}) {
        DBGridColumn money = column(QString::fromLatin1(name), QString::fromLatin1(field), ColumnEditor::Calc, width,
                                    ImeMode::DontCare);
        money.filterable = false;
        // qstrcmp returns 0 on equal strings, so NYUUKIN and SHUKKIN get a footer sum and ZANDAKA
        // does not.
        money.footerSum = qstrcmp(field, "ZANDAKA") != 0;
        cxGridKinsenItiran->addColumn(money);
    }
    cxGridKinsenItiran->setFooterVisible(true);
    // The cash list and the day's cash grid ask with the same message before deleting a row.
    cxGridKinsenItiran->view()->setDeleteConfirmation(QStringLiteral("１行分のデータを削除してよろしいですか？"));
    cashListRow->addWidget(cxGridKinsenItiran, 1);
    Panel7 = panel(cxTabSheetKinsenItiran, QStringLiteral("Panel7"));
    // A fixed 138 px column on the right of the list, holding a stack of single-button navigators.
    Panel7->setFixedWidth(138);
    const QStringList insertCaptions{" 最初", " 前の日", " 次の日", " 最後", "追加", "削除", "レコードの編集", " 登録", " 取消", "データ更新"};
    QStringList otherCaptions = insertCaptions;
    // The two caption lists differ only in their fifth entry. insertCaptions goes to the
    // navigators showing Insert; otherCaptions goes to those showing Post, Cancel or Delete.
    otherCaptions[4] = QStringLiteral("レコードの挿入");
    // Four one-button navigators stacked about 39 px apart, at y 24, 64, 103 and 142. Of the four,
    // only the Insert navigator is given hints.
    CaptionDBNavi6 = captionNavi(Panel7, QStringLiteral("CaptionDBNavi6"), dm.DsrKinsenItiran.get(), {NavigateBtn::Insert},
                                 insertCaptions, {17, 24, 111, 33}, capnavi::TNaviBorders::nbNone);
    CaptionDBNavi6->setHints(kStandardHints);
    CaptionDBNavi7 = captionNavi(Panel7, QStringLiteral("CaptionDBNavi7"), dm.DsrKinsenItiran.get(), {NavigateBtn::Post},
                                 otherCaptions, {17, 64, 111, 33}, capnavi::TNaviBorders::nbNone);
    CaptionDBNavi8 = captionNavi(Panel7, QStringLiteral("CaptionDBNavi8"), dm.DsrKinsenItiran.get(), {NavigateBtn::Cancel},
                                 otherCaptions, {18, 103, 110, 33}, capnavi::TNaviBorders::nbNone);
    CaptionDBNavi9 = captionNavi(Panel7, QStringLiteral("CaptionDBNavi9"), dm.DsrKinsenItiran.get(), {NavigateBtn::Delete},
                                 otherCaptions, {18, 142, 110, 33}, capnavi::TNaviBorders::nbNone);
    BitBtnCalkZandaka = button(Panel7, QStringLiteral("BitBtnCalkZandaka"), QStringLiteral("残高再計算"),
                               {18, 192, 110, 33}, QStyle::SP_BrowserReload);
    cashListRow->addWidget(Panel7);
    cashListLayout->addLayout(cashListRow, 1);

    // The looking-back tab.
    cxTabSheetFurikaeri = panel(nullptr, QStringLiteral("cxTabSheetFurikaeri"));
    cxPageControl1->addTab(cxTabSheetFurikaeri, QStringLiteral("　振り返り　"));
    auto* lookBackLayout = new QVBoxLayout(cxTabSheetFurikaeri);
    lookBackLayout->setContentsMargins(0, 0, 0, 0);
    LookBackPanel1 = new diary::LookBackPanel(dm, cxTabSheetFurikaeri);
    // The starting widths add up to 774 px, the same base width the other panels use.
    LookBackPanel1->SplitterLookBack->setSizes({300, 474});
    lookBackLayout->addWidget(LookBackPanel1);

    // The day's cash lines.
    PanelBottom = panel(nullptr, QStringLiteral("PanelBottom"));
    // The base size for the anchors. The grid at 11,37 sized 614×160 keeps a 149 px right gap
    // (774−625) and a 12 px bottom gap (209−197). Each caption navigator, anchored top and right,
    // keeps its distance from the right edge, e.g. 774−(646+111)=17 px for CaptionDBNavi5.
    PanelBottom->resize(774, 209);
    DBNavigator1 = plainNavigator(PanelBottom, QStringLiteral("DBNavigator1"), dm.DsrKinsen.get(), {10, 6, 224, 25});
    BitBtnTekiyouListEdit = button(PanelBottom, QStringLiteral("BitBtnTekiyouListEdit"),
                                   QStringLiteral("摘要のリストを編集する"), {247, 6, 206, 25});
    cxGridKinsen = grid(PanelBottom, QStringLiteral("cxGridKinsen"), dm.DsrKinsen.get());
    cxGridKinsen->setGeometry(11, 37, 614, 160);
    cxGridKinsen->addColumn(column(QStringLiteral("cxGridKinsenDBTableView1Code"), QStringLiteral("CODE"),
                                   ColumnEditor::Text, 51, ImeMode::Closed));
    cxGridKinsen->addColumn(column(QStringLiteral("cxGridKinsenDBTableView1Kamoku"), QStringLiteral("KAMOKU"),
                                   ColumnEditor::Lookup, 154, ImeMode::DontCare));
    cxGridKinsen->addColumn(column(QStringLiteral("cxGridKinsenDBTableView1Tekiyou"), QStringLiteral("TEKIYOU"),
                                   ColumnEditor::ComboBox, 229, ImeMode::Hiragana));
    for (auto [name, field, width] : {std::tuple{"cxGridKinsenDBTableView1Nyuukin", "NYUUKIN", 79},
                                      {"cxGridKinsenDBTableView1Syukkin", "SHUKKIN", 78}}) {
        DBGridColumn money = column(QString::fromLatin1(name), QString::fromLatin1(field), ColumnEditor::Calc, width,
                                    ImeMode::Closed);
        // Both amount columns of the day's lines show a footer sum.
        money.footerSum = true;
        cxGridKinsen->addColumn(money);
    }
    cxGridKinsen->setFooterVisible(true);
    // Tab steps from cell to cell inside the grid instead of leaving it.
    cxGridKinsen->setTabCells(true);
    cxGridKinsen->view()->setDeleteConfirmation(QStringLiteral("１行分のデータを削除してよろしいですか？"));
    widgets::setAnchors(cxGridKinsen, Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom);
    CaptionDBNavi5 = captionNavi(PanelBottom, QStringLiteral("CaptionDBNavi5"), dm.DsrKinsen.get(), {NavigateBtn::Insert},
                                 insertCaptions, {646, 36, 111, 33}, capnavi::TNaviBorders::nbNone);
    CaptionDBNavi5->setHints(kStandardHints);
    CaptionDBNavi2 = captionNavi(PanelBottom, QStringLiteral("CaptionDBNavi2"), dm.DsrKinsen.get(), {NavigateBtn::Post},
                                 otherCaptions, {647, 76, 111, 33}, capnavi::TNaviBorders::nbNone);
    CaptionDBNavi3 = captionNavi(PanelBottom, QStringLiteral("CaptionDBNavi3"), dm.DsrKinsen.get(), {NavigateBtn::Cancel},
                                 otherCaptions, {647, 115, 110, 33}, capnavi::TNaviBorders::nbNone);
    CaptionDBNavi4 = captionNavi(PanelBottom, QStringLiteral("CaptionDBNavi4"), dm.DsrKinsen.get(), {NavigateBtn::Delete},
                                 otherCaptions, {648, 154, 110, 33}, capnavi::TNaviBorders::nbNone);
    for (TCaptionDBNavi* n : {CaptionDBNavi5, CaptionDBNavi2, CaptionDBNavi3, CaptionDBNavi4}) {
        widgets::setAnchors(n, Anchor::Top | Anchor::Right);
    }
    Splitter2->addWidget(PanelBottom);
    // With stretch 1 for the page control and 0 for PanelBottom, resizing the window changes only
    // the page control's height; the cash lines panel keeps its height.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);

    RegManager1 = new regmng::TRegManager(this);
    RegManager1->setObjectName(QStringLiteral("RegManager1"));
    RegManager1->RegType = regmng::TRegType::rtReg;
    // The only item registered: the window font, stored under section Font with ident FormDabrena,
    // defaulting to the same face that keepOwnFont uses.
    regmng::TRegItem* fontItem = RegManager1->RegItems().Add();
    fontItem->Name = QStringLiteral("FormDabrena");
    fontItem->Section = QStringLiteral("Font");
    fontItem->Ident = QStringLiteral("FormDabrena");
    fontItem->DefaultValue = QStringLiteral("Meiryo UI");
}

void TFormDabrena::buildMenus()
{
    // Adds an action to the given menu and names it after the member that will hold it.
    auto action = [this](QMenu* menu, const QString& name, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("MenuFile"));
    QMenu* print = file->addMenu(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("印刷(&P)"));
    print->setObjectName(QStringLiteral("MenuPrint"));
    // The print submenu's own entry in the File menu; disabling this action disables the whole
    // submenu.
    iInsatu = print->menuAction();
    iInsatu->setObjectName(QStringLiteral("iInsatu"));
    NNikkiInsatu = action(print, QStringLiteral("NNikkiInsatu"), QStringLiteral("日記を印刷する(&D)"));
    nNikkiKinsenInsatu = action(print, QStringLiteral("nNikkiKinsenInsatu"), QStringLiteral("日記＋金銭を印刷する(&K)"));
    nNikkiKinsenGazouInsatu =
        action(print, QStringLiteral("nNikkiKinsenGazouInsatu"), QStringLiteral("日記＋金銭＋画像を印刷する(&P)"));
    // The layout designer sits beside the three print commands.
    NPrintDesign = action(print, QStringLiteral("NPrintDesign"), QStringLiteral("印刷画面の設計(&A)"));
    file->addSeparator();
    NCsvExport = action(file, QStringLiteral("NCsvExport"), QStringLiteral("金銭をCSVに書き出す(&E)..."));
    NCsvImport = action(file, QStringLiteral("NCsvImport"), QStringLiteral("金銭をCSVから読み込む(&I)..."));
    NCsvUndo = action(file, QStringLiteral("NCsvUndo"), QStringLiteral("取り込みを取り消す(&U)"));
    // Starts disabled: m_lastImport is empty when the window is built, so there is no import to
    // take back yet.
    NCsvUndo->setEnabled(false);
    file->addSeparator();
    NBackup = action(file, QStringLiteral("NBackup"), QStringLiteral("バックアップ(&B)"));
    tClose = action(file, QStringLiteral("tClose"), QStringLiteral("閉じる(&X)"));
    tClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    QMenu* setup = menuBar()->addMenu(QStringLiteral("設定(&V)"));
    setup->setObjectName(QStringLiteral("MenuSettings"));
    fFont = action(setup, QStringLiteral("fFont"), QStringLiteral("フォント(&F)..."));
    NKamokuSettei = action(setup, QStringLiteral("NKamokuSettei"), QStringLiteral("科目設定(&C)"));
    tTekiyouListEdit = action(setup, QStringLiteral("tTekiyouListEdit"), QStringLiteral("摘要リストを編集する(&T)"));
    NPositionSize = action(setup, QStringLiteral("NPositionSize"), QStringLiteral("位置とサイズを保存する(&P)"));
    // NPositionSize, NHighSpeed and NMondayFirst are checkable, so each shows an on/off setting
    // through its check mark.
    NPositionSize->setCheckable(true);
    NHighSpeed = action(setup, QStringLiteral("NHighSpeed"), QStringLiteral("起動までの時間を短くする(&H)"));
    NHighSpeed->setCheckable(true);
    NMondayFirst = action(setup, QStringLiteral("NMondayFirst"), QStringLiteral("週の始まりを月曜日にする(&W)"));
    NMondayFirst->setCheckable(true);

    QMenu* summary = menuBar()->addMenu(QStringLiteral("集計(&S)"));
    summary->setObjectName(QStringLiteral("MenuSummary"));
    // Two actions, one for each view of the summary window: by month and by year.
    NSummaryMonths = action(summary, QStringLiteral("NSummaryMonths"), QStringLiteral("月別の集計(&M)..."));
    NSummaryYears = action(summary, QStringLiteral("NSummaryYears"), QStringLiteral("年別の集計(&Y)..."));

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    hShowHelp = action(help, QStringLiteral("hShowHelp"), QStringLiteral("ヘルプ(&H)"));
    bVersion = action(help, QStringLiteral("bVersion"), QStringLiteral("バージョン情報(&V)..."));
}

}  // namespace ui
