// dabrena-widget-demo: makes a sample book of three weeks in a temporary
// folder and shows the navigators, edits, memo, picture control and grids
// over it.

#include "components/CapNavi/CaptionDBNavi.h"
#include "components/ReturnCompo/DBReturnEdit.h"
#include "data/DtmDabrena.h"
#include "data/Schema.h"
#include "data/StartupAborted.h"
#include "platform/clock/Clock.h"
#include "platform/db/DbError.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridView.h"
#include "platform/widgets/DBImage.h"
#include "platform/widgets/DBMemo.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/Dialogs.h"
#include "platform/fonts/FontSubstitutes.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

using capnavi::TCaptionDBNavi;
using widgets::ColumnEditor;
using widgets::DBGridColumn;
using widgets::NavigateBtn;

// Builds a 320x240 JPEG at quality 90 with a diagonal gradient whose hues depend on the day,
// labelled with the day counted from 1.
QByteArray samplePicture(int day)
{
    QImage image(320, 240, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 320, 240);
    // The hues step by 37 degrees a day and wrap at 360; for day 3 the start hue is 111 and the
    // end hue is 231.
    g.setColorAt(0, QColor::fromHsv((day * 37) % 360, 160, 230));
    g.setColorAt(1, QColor::fromHsv((day * 37 + 120) % 360, 200, 120));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Meiryo UI"), 28));
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("%1 日目").arg(day + 1));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

// Creates the database file in `folder` and fills it through SQL: five subjects, then 21 days
// ending today. Each day gets weather and a text, every third day a picture, and 0 to 3 cash
// lines.
void fillSampleBook(const QString& folder)
{
    db::ConnectionParams params;
    params.database = QDir(folder).filePath(data::Schema::kDatabaseFileName);
    params.user = QStringLiteral("SYSDBA");
    data::Schema::createDatabaseFile(params);
    db::Database database;
    database.open(params);
    const QStringList subjects{"食費", "交通費", "給与", "光熱費", "とても長い名前の勘定科目で二十文字を超えるもの"};
    for (int i = 0; i < subjects.size(); ++i) {
        // The codes are 100, 200, up to 500 in subject order; the cash lines below name their
        // subject by these numbers.
        database.execute(QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES (?, ?)"),
                         {QString::number(100 * (i + 1)), subjects[i]});
    }
    const QStringList weather{"晴れ", "曇り", "雨", "晴れのち曇り", "雪"};
    const QDate today = platform::Clock::today();
    for (int d = 0; d < 21; ++d) {
        // d 0 is twenty days before today and d 20 is today.
        const QDate day = today.addDays(d - 20);
        std::vector<db::Value> values{day, weather[d % weather.size()],
                                      QStringLiteral("%1 の日記。\n散歩をして、本を読んだ。").arg(day.toString(Qt::ISODate))};
        // Pictures go on d 0, 3, 6, 9, 12, 15 and 18, seven days in all; on the other days the
        // insert leaves out the PICTURE column.
        const bool withPicture = d % 3 == 0;
        if (withPicture) values.push_back(samplePicture(d));
        database.execute(withPicture
                             ? QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER, DIARY, PICTURE) VALUES (?, ?, ?, ?)")
                             : QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER, DIARY) VALUES (?, ?, ?)"),
                         values);
        // Each day gets d % 4 lines: d 5 gets one and d 7 gets three.
        for (int l = 0; l < d % 4; ++l) {
            // A line is income when d + l is a multiple of 7: it gets code 300 and a 250000
            // deposit. Otherwise it is a withdrawal. For d 3 and l 1 the code is 100 * (1 + 4) =
            // 500 and the withdrawal is 120 * 4 + 35 = 515.
            const bool income = (d + l) % 7 == 0;
            // Each line fills only one of NYUUKIN and SHUKKIN; the other gets an empty
            // std::monostate value.
            database.execute(QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN) VALUES (?, ?, ?, ?, ?)"),
                             {day, QString::number(income ? 300 : 100 * (1 + (d + l) % 5)),
                              income ? QStringLiteral("給料") : QStringLiteral("買い物 %1").arg(l + 1),
                              income ? db::Value(250000.0) : db::Value(std::monostate{}),
                              income ? db::Value(std::monostate{}) : db::Value(double(120 * (d + 1) + 35 * l))});
        }
    }
}

// Builds a captioned navigator over `source`, with the given buttons, captions on the left, the
// border and a fixed size. Loaded() is called last, after every property is set.
TCaptionDBNavi* captionNavigator(QWidget* parent, db::DataSource* source, std::initializer_list<NavigateBtn> buttons,
                                 const QStringList& captions, capnavi::TNaviBorders borders, QSize size)
{
    auto* n = new TCaptionDBNavi(parent);
    n->setDataSource(source);
    n->setVisibleButtons(buttons);
    n->setCaptions(captions);
    n->setCaptionLayout(capnavi::TCaptionLayout::cbLeft);
    n->setNaviBorders(borders);
    n->setFixedSize(size);
    n->Loaded();
    return n;
}

// The column's name and field are both `field`. A Calc column also gets a thousands format, is
// left out of filtering, and sums in the footer unless it is ZANDAKA.
DBGridColumn column(const QString& field, ColumnEditor editor, int width, const QString& caption = {})
{
    DBGridColumn c;
    c.name = field;
    c.fieldName = field;
    c.editor = editor;
    c.width = width;
    c.caption = caption;
    if (editor == ColumnEditor::Calc) {
        c.displayFormat = QStringLiteral("#,###");
        c.footerSum = field != QLatin1String("ZANDAKA");
        c.filterable = false;
    }
    return c;
}

}  // namespace

// Builds the sample book in a temporary home, opens the data module on it and shows three tabs
// over its sources. The steps go in order: the environment, then the book, then the data module,
// then the widgets bound to it.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    fonts::installFontSubstitutes();
    app.setFont(QFont(QStringLiteral("Meiryo UI"), 10));

    // Everything, the data module's default folder included, stays in here.
    QTemporaryDir home;
    // This is set before the data module is built, so the module reads the temporary path. The
    // folder is removed when `home` is destroyed at the end of main.
    qputenv("USERPROFILE", home.path().toUtf8());
    const QString folder = home.filePath(QStringLiteral("book"));
    QDir().mkpath(folder);
    try {
        // If creating or filling the book fails, a dialog shows the error and the program ends
        // with status 1 before any window opens.
        fillSampleBook(folder);
    } catch (const db::DbError& e) {
        widgets::Dialogs::applicationError(e.message());
        return 1;
    }
    std::unique_ptr<data::TDtmDabrena> dm;
    try {
        dm = std::make_unique<data::TDtmDabrena>(folder);
    } catch (const data::StartupAborted&) {
        return 1;
    }
    dm->IBTableDiary->last();

    QMainWindow window;
    window.setObjectName(QStringLiteral("WidgetDemo"));
    window.setWindowTitle(QStringLiteral("だぶれなFB — 部品の見本"));
    auto* tabs = new QTabWidget(&window);
    window.setCentralWidget(tabs);

    // The diary day with its cash lines.
    auto* day = new QWidget;
    auto* dayLayout = new QVBoxLayout(day);
    dayLayout->addWidget(captionNavigator(day, dm->DsrDiary.get(),
                                          {NavigateBtn::First, NavigateBtn::Prior, NavigateBtn::Next, NavigateBtn::Last,
                                           NavigateBtn::Delete, NavigateBtn::Post, NavigateBtn::Cancel},
                                          {" 最初", " 前の日", " 次の日", " 最後", "レコードの挿入", "削除",
                                           "レコードの編集", " 登録", " 取消", " 更新"},
                                          capnavi::TNaviBorders::nbFrame, {455, 33}));
    auto* form = new QFormLayout;
    auto* date = new widgets::DBEdit(day);
    date->setDataSource(dm->DsrDiary.get());
    date->setDataField(QStringLiteral("DATE"));
    auto* weather = new returncompo::TDBReturnEdit(day);
    weather->setDataSource(dm->DsrDiary.get());
    weather->setDataField(QStringLiteral("WEATHER"));
    weather->setCarretEnd(true);
    auto* sent = new returncompo::TDBReturnEdit(day);
    sent->setDataSource(dm->DsrDiary.get());
    sent->setDataField(QStringLiteral("Sent"));
    form->addRow(QStringLiteral("日付："), date);
    form->addRow(QStringLiteral("お天気："), weather);
    form->addRow(QStringLiteral("郵便/宅配　出："), sent);
    dayLayout->addLayout(form);
    auto* middle = new QHBoxLayout;
    auto* memo = new widgets::DBMemo(day);
    memo->setDataSource(dm->DsrDiary.get());
    memo->setDataField(QStringLiteral("DIARY"));
    auto* picture = new widgets::DBImage(day);
    picture->setDataSource(dm->DsrDiary.get());
    picture->setDataField(QStringLiteral("PICTURE"));
    picture->setMinimumSize(329, 163);
    // The memo and the picture share the row's width equally, and the row takes the extra height
    // of the page.
    middle->addWidget(memo, 1);
    middle->addWidget(picture, 1);
    dayLayout->addLayout(middle, 1);

    auto* navigator = new widgets::DBNavigator(day);
    navigator->setDataSource(dm->DsrKinsen.get());
    navigator->setVisibleButtons({NavigateBtn::First, NavigateBtn::Prior, NavigateBtn::Next, NavigateBtn::Last,
                                  NavigateBtn::Insert, NavigateBtn::Delete, NavigateBtn::Post, NavigateBtn::Cancel});
    navigator->setFixedSize(232, 25);
    dayLayout->addWidget(navigator);
    auto* cashRow = new QHBoxLayout;
    auto* cash = new widgets::DBGrid(day);
    cash->setObjectName(QStringLiteral("cxGridKinsen"));
    cash->addColumn(column(QStringLiteral("CODE"), ColumnEditor::Text, 51));
    cash->addColumn(column(QStringLiteral("KAMOKU"), ColumnEditor::Lookup, 154));
    // The text column is a combo box that offers four fixed choices.
    DBGridColumn tekiyou = column(QStringLiteral("TEKIYOU"), ColumnEditor::ComboBox, 229);
    tekiyou.items = QStringList{"買い物", "給料", "電車", "電気代"};
    cash->addColumn(tekiyou);
    cash->addColumn(column(QStringLiteral("NYUUKIN"), ColumnEditor::Calc, 79));
    cash->addColumn(column(QStringLiteral("SHUKKIN"), ColumnEditor::Calc, 78));
    cash->setDataSource(dm->DsrKinsen.get());
    cash->setFooterVisible(true);
    cash->setTabCells(true);
    cash->view()->setDeleteConfirmation(QStringLiteral("この行を削除しますか？"));
    cashRow->addWidget(cash, 1);
    auto* buttons = new QVBoxLayout;
    const QStringList single{" 最初", " 前の日", " 次の日", " 最後", "追加", "削除", "レコードの編集", " 登録", " 取消", "データ更新"};
    // One navigator per button, stacked beside the grid; each one gets the whole caption list but
    // shows only its own button.
    for (NavigateBtn b : {NavigateBtn::Insert, NavigateBtn::Post, NavigateBtn::Cancel, NavigateBtn::Delete}) {
        buttons->addWidget(captionNavigator(day, dm->DsrKinsen.get(), {b}, single, capnavi::TNaviBorders::nbNone, {111, 33}));
    }
    // The stretch keeps the four buttons at the top of the column.
    buttons->addStretch();
    cashRow->addLayout(buttons);
    dayLayout->addLayout(cashRow, 1);
    tabs->addTab(day, QStringLiteral("　日記　"));

    // Every diary day.
    auto* diaryList = new widgets::DBGrid;
    diaryList->setObjectName(QStringLiteral("cxGridDiary"));
    diaryList->addColumn(column(QStringLiteral("DATE"), ColumnEditor::Date, 166, QStringLiteral("日付")));
    diaryList->addColumn(column(QStringLiteral("WEATHER"), ColumnEditor::Text, 101, QStringLiteral("天気")));
    diaryList->addColumn(column(QStringLiteral("DIARY"), ColumnEditor::Memo, 417, QStringLiteral("日記")));
    diaryList->addColumn(column(QStringLiteral("PICTURE"), ColumnEditor::Image, 64, QStringLiteral("ピクチャー")));
    diaryList->setDataSource(dm->DsrDiary.get());
    diaryList->setColumnAutoWidth(true);
    diaryList->setCellAutoHeight(true);
    tabs->addTab(diaryList, QStringLiteral("　日記一覧　"));

    // Every cash line.
    auto* cashList = new widgets::DBGrid;
    cashList->setObjectName(QStringLiteral("cxGridKinsenItiran"));
    cashList->addColumn(column(QStringLiteral("DATE"), ColumnEditor::Date, 96));
    cashList->addColumn(column(QStringLiteral("CODE"), ColumnEditor::Text, 51));
    cashList->addColumn(column(QStringLiteral("KAMOKU"), ColumnEditor::Lookup, 92));
    cashList->addColumn(column(QStringLiteral("TEKIYOU"), ColumnEditor::Text, 151));
    cashList->addColumn(column(QStringLiteral("NYUUKIN"), ColumnEditor::Calc, 67));
    cashList->addColumn(column(QStringLiteral("SHUKKIN"), ColumnEditor::Calc, 72));
    // ZANDAKA is a Calc column, but column() gives it no footer sum.
    cashList->addColumn(column(QStringLiteral("ZANDAKA"), ColumnEditor::Calc, 69));
    cashList->setDataSource(dm->DsrKinsenItiran.get());
    cashList->setFooterVisible(true);
    cashList->setColumnAutoWidth(true);
    tabs->addTab(cashList, QStringLiteral("　金銭一覧　"));

    window.resize(900, 760);
    window.show();
    const int status = app.exec();
    // After the window closes, pending edits on the three tables are cancelled before the data
    // module goes out of scope.
    for (db::Table* t : {dm->IBTableDiary.get(), dm->IBTableKinsen.get(), dm->IBTableKinsenItiran.get()}) {
        if (t->isEditing()) t->cancel();
    }
    return status;
}
