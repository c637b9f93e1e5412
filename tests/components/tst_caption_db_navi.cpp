/*
 * Checks the caption navigator widget through its setters and the buttons it exposes. It covers
 * the defaults after construction, caption lists applied by button index, loading and replacing
 * glyphs, the hover colour that follows the mouse, and how a flat navigator paints its tiled
 * background and borders. The helpers at the top walk the button enum from 0 up to
 * kNavigateButtonCount, so they rely on the enum values running without gaps from 0. Tests that
 * inspect glyphs, widths or hover state first set the visible buttons, size or data source, and
 * then call Loaded().
 */
#include "components/CapNavi/CaptionDBNavi.h"
#include "platform/db/DataSource.h"
#include "platform/widgets/NavButton.h"
#include "data/TableObjects.h"
#include "tests/support/TempDatabase.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

using capnavi::TCaptionDBNavi;
using capnavi::TCaptionLayout;
using capnavi::TNaviBorders;
using widgets::NavigateBtn;

// Registers the button enum with the meta-type system, so hotTracking can unpack a QSignalSpy
// argument with value<NavigateBtn>().
Q_DECLARE_METATYPE(NavigateBtn)

namespace {

// construction compares texts() with the ten entries of defaults(), so that test only passes while
// this count is ten.
constexpr int kCount = widgets::kNavigateButtonCount;

// Turns a loop index into a button by a plain cast. The tests rely on the order that defaults()
// lists: 2 is Next, 3 is Last, 4 is Insert and 7 is Post.
NavigateBtn nth(int i)
{
    return static_cast<NavigateBtn>(i);
}

// Reads every button's current text in enum order, so a single list comparison checks all captions
// at once.
QStringList texts(const TCaptionDBNavi& n)
{
    QStringList t;
    for (int i = 0; i < kCount; ++i) t << n.button(nth(i))->text();
    return t;
}

QStringList defaults()
{
    // The built-in captions in enum order; each & marks the button's mnemonic letter, as Qt button
    // texts do.
    return {"&First", "&Prior", "&Next", "&Last", "&Insert", "&Delete", "&Edit", "&Post", "&Cancel", "&Refresh"};
}

// The caption lists the main window gives its single-button navigators.
QStringList cashCaptions()
{
    // A full set of ten captions, several with a leading space; index 7 is Post's caption, which
    // singleButtonShowsItsLine expects.
    return {" 最初", " 前の日", " 次の日", " 最後", "レコードの挿入", "削除", "レコードの編集", " 登録", " 取消", "データ更新"};
}

QImage glyphImage(const TCaptionDBNavi& n, NavigateBtn b)
{
    // Turns the glyph pixmap into an image, so sizes and single pixels can be compared.
    return n.button(b)->glyph().toImage();
}

}  // namespace

class TestCaptionDBNavi : public QObject {
    Q_OBJECT

private slots:
    // Pins what a navigator has before any setter runs: 451x40, captions below the glyphs, a full
    // frame, pure blue for hovering, captions and glyphs shown, and each button named after its
    // enum value.
    void construction()
    {
        TCaptionDBNavi n;
        QCOMPARE(n.size(), QSize(451, 40));
        QCOMPARE(n.captionLayout(), TCaptionLayout::cbBottom);
        QCOMPARE(n.naviBorders(), TNaviBorders::nbFrame);
        QCOMPARE(n.onMoveColor(), QColor(0, 0, 255));
        QVERIFY(n.showCaption());
        QVERIFY(n.showGlyph());
        QCOMPARE(texts(n), defaults());
        QCOMPARE(n.button(NavigateBtn::Refresh)->objectName(), QStringLiteral("Refresh"));
        QCOMPARE(n.button(NavigateBtn::First)->glyphLayout(), widgets::GlyphLayout::Bottom);
    }

    // Each row gives the lines passed to setCaptions and the texts expected back. An empty line
    // keeps that button's default, so index 4 stays &Insert. An eleventh line is dropped. With
    // only two lines, buttons 2 to 9 keep their defaults.
    void captions_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        QStringList withEmpty = cashCaptions();
        withEmpty[4] = QString();
        QStringList expectedEmpty = cashCaptions();
        expectedEmpty[4] = QStringLiteral("&Insert");
        QTest::newRow("ten lines") << cashCaptions() << cashCaptions();
        QTest::newRow("empty line keeps the default") << withEmpty << expectedEmpty;
        QTest::newRow("beyond ten ignored") << (cashCaptions() << QStringLiteral("十一")) << cashCaptions();
        QStringList three = defaults();
        three[0] = QStringLiteral("一");
        three[1] = QStringLiteral("二");
        QTest::newRow("fewer lines") << QStringList{"一", "二"} << three;
    }

    void captions()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        // Each row gets a fresh navigator, so the defaults that a short list leaves alone come
        // from construction and not from an earlier row.
        TCaptionDBNavi n;
        n.setCaptions(lines);
        QCOMPARE(texts(n), expected);
    }

    void singleButtonShowsItsLine()
    {
        TCaptionDBNavi n;
        n.setVisibleButtons({NavigateBtn::Post});
        n.setCaptions(cashCaptions());
        n.resize(111, 33);
        n.Loaded();
        QCOMPARE(n.button(NavigateBtn::Post)->text(), QStringLiteral(" 登録"));
        QVERIFY(n.button(NavigateBtn::Post)->isVisibleTo(&n));
    }

    void showCaptionOffAndOn()
    {
        TCaptionDBNavi n;
        n.setCaptions(cashCaptions());
        // Hiding captions blanks every button's text but keeps the list set before: switching
        // captions back on restores that list, not the defaults.
        n.setShowCaption(false);
        QCOMPARE(texts(n), QStringList(kCount, QString()));
        n.setShowCaption(true);
        QCOMPARE(texts(n), cashCaptions());
    }

    void glyphs()
    {
        TCaptionDBNavi n;
        n.Loaded();
        // The built-in strips are 28x13 for First and 20x13 for Prior. numGlyphs() reports 2
        // although 28 is no multiple of 13, so the frame count of a built-in glyph is not its
        // width divided by its height.
        QCOMPARE(glyphImage(n, NavigateBtn::First).size(), QSize(28, 13));
        QCOMPARE(glyphImage(n, NavigateBtn::Prior).size(), QSize(20, 13));
        QCOMPARE(n.button(NavigateBtn::First)->numGlyphs(), 2);
        // Olive background, the colour the button takes as transparent.
        QCOMPARE(glyphImage(n, NavigateBtn::Post).pixelColor(0, 12), QColor(128, 128, 0));

        QPixmap red(16, 16);
        red.fill(Qt::red);
        // A square 16x16 replacement has 16 / 16 = 1 frame.
        n.setBmp(NavigateBtn::Edit, red);
        QCOMPARE(glyphImage(n, NavigateBtn::Edit).size(), QSize(16, 16));
        QCOMPARE(n.button(NavigateBtn::Edit)->numGlyphs(), 1);

        // With glyphs off, every glyph is null. Switching them back on brings back Edit's
        // replacement and Insert's built-in strip, so both are kept while glyphs are hidden.
        n.setShowGlyph(false);
        for (int i = 0; i < kCount; ++i) QVERIFY(n.button(nth(i))->glyph().isNull());
        n.setShowGlyph(true);
        QCOMPARE(glyphImage(n, NavigateBtn::Edit).size(), QSize(16, 16));
        QCOMPARE(glyphImage(n, NavigateBtn::Insert).size(), QSize(28, 13));

        // A four-frame replacement and one whose width is no multiple of its height.
        QPixmap strip(64, 16);
        strip.fill(Qt::blue);
        // 64 / 16 = 4 frames. The 20x16 image that follows is no whole number of frames, and the
        // count then stays at 4.
        n.setBmp(NavigateBtn::Post, strip);
        QCOMPARE(n.button(NavigateBtn::Post)->numGlyphs(), 4);
        QPixmap odd(20, 16);
        odd.fill(Qt::blue);
        n.setBmp(NavigateBtn::Post, odd);
        QCOMPARE(n.button(NavigateBtn::Post)->numGlyphs(), 4);
    }

    void emptyReplacementRestoresTheDefault_data()
    {
        QTest::addColumn<int>("button");
        // One row per button, named by its default caption, so a failing row names its button.
        for (int i = 0; i < kCount; ++i) QTest::newRow(qPrintable(TCaptionDBNavi::defaultCaption(nth(i)))) << i;
    }

    void emptyReplacementRestoresTheDefault()
    {
        QFETCH(int, button);
        TCaptionDBNavi n;
        n.Loaded();
        const QImage original = glyphImage(n, nth(button));
        QPixmap mark(8, 8);
        mark.fill(Qt::green);
        // An 8x8 mark changes the glyph. The empty pixmap that follows must bring back exactly the
        // built-in image and its count of 2.
        n.setBmp(nth(button), mark);
        QVERIFY(glyphImage(n, nth(button)) != original);
        n.setBmp(nth(button), QPixmap());
        QCOMPARE(glyphImage(n, nth(button)), original);
        QCOMPARE(n.button(nth(button))->numGlyphs(), 2);
    }

    void resourcesAreFoundWithoutRegardToCase()
    {
        // A lower-case name still finds the built-in resource. An unknown name throws
        // std::runtime_error, and its message begins with the name as it was given.
        QCOMPARE(TCaptionDBNavi::loadGlyphResource(QStringLiteral("db_refresh")).size(), QSize(28, 13));
        try {
            TCaptionDBNavi::loadGlyphResource(QStringLiteral("DB_NOTHING"));
            QFAIL("a missing resource must fail");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("DB_NOTHING リソースが見つかりません"));
        }
    }

    // Needs a real table with two rows. With the cursor on the first row, the data source leaves
    // First and Prior disabled and Next and Last enabled, and that decides which buttons may take
    // the hover colour.
    void hotTracking()
    {
        testsupport::TempDatabase file;
        auto database = file.connect();
        database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\") VALUES ('2024-01-01')"));
        database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\") VALUES ('2024-01-02')"));
        auto diary = data::makeIBTableDiary(*database);
        diary->open();
        db::DataSource source(diary.get());
        TCaptionDBNavi n;
        n.setDataSource(&source);
        n.setVisibleButtons({NavigateBtn::First, NavigateBtn::Prior, NavigateBtn::Next, NavigateBtn::Last});
        n.resize(400, 33);
        n.Loaded();
        n.show();
        QVERIFY(QTest::qWaitForWindowExposed(&n));
        // naviMouseMove carries the modifiers as argument 0, the x position in navigator
        // coordinates as argument 1, and the button as argument 3.
        QSignalSpy moves(&n, &TCaptionDBNavi::naviMouseMove);

        auto inMoveColour = [&] {
            QList<int> hot;
            for (int i = 0; i < kCount; ++i)
                if (n.button(nth(i))->captionColor() == n.onMoveColor()) hot << i;
            return hot;
        };
        // On the first row, First and Prior are disabled; Next and Last enabled.
        QTest::mouseMove(n.button(NavigateBtn::Next), QPoint(10, 10));
        QCOMPARE(inMoveColour(), QList<int>{2});
        // Cleared so that the count below covers only the move onto Last.
        moves.clear();
        QTest::mouseMove(n.button(NavigateBtn::Last), QPoint(10, 10));
        QCOMPARE(inMoveColour(), QList<int>{3});
        // One move, one report.
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves.last().at(3).value<NavigateBtn>(), NavigateBtn::Last);
        // 10 pixels into Last is reported as Last's x plus 10, which is the position in navigator
        // coordinates.
        QCOMPARE(moves.last().at(1).toInt(), n.button(NavigateBtn::Last)->x() + 10);

        // The pointer leaves: no caption stays highlighted.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(n.button(NavigateBtn::Last), &leave);
        QCOMPARE(inMoveColour(), QList<int>());

        // Over a disabled button: reported by the navigator itself, no colour.
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), n.mapToGlobal(QPointF(10, 10)), Qt::NoButton,
                         Qt::NoButton, Qt::ShiftModifier);
        // The event is sent to the navigator itself at (10, 10), over the disabled First button.
        // The navigator reports First with the Shift modifier passed through, and no caption takes
        // the hover colour.
        QApplication::sendEvent(&n, &move);
        QCOMPARE(moves.last().at(3).value<NavigateBtn>(), NavigateBtn::First);
        QCOMPARE(moves.last().at(0).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
        QCOMPARE(inMoveColour(), QList<int>());
        // Four visible buttons across 400 pixels give 400 / 4 = 100 pixels per button.
        QCOMPARE(n.BtnWidth(), 100);
    }

    // Every border style with a flat navigator, plus one row that is not flat, where neither the
    // tiles nor a frame may appear.
    void flatNavigatorPaintsTilesAndBorders_data()
    {
        QTest::addColumn<bool>("flat");
        QTest::addColumn<int>("borders");
        QTest::newRow("flat, frame") << true << int(TNaviBorders::nbFrame);
        QTest::newRow("flat, top and bottom") << true << int(TNaviBorders::nbTopBottom);
        QTest::newRow("flat, left and right") << true << int(TNaviBorders::nbLeftRight);
        QTest::newRow("flat, none") << true << int(TNaviBorders::nbNone);
        QTest::newRow("not flat") << false << int(TNaviBorders::nbFrame);
    }

    void flatNavigatorPaintsTilesAndBorders()
    {
        QFETCH(bool, flat);
        QFETCH(int, borders);
        TCaptionDBNavi n;
        // With no visible buttons, the rendered image shows only the background and the borders.
        n.setVisibleButtons({});
        n.setFlat(flat);
        n.setNaviBorders(static_cast<TNaviBorders>(borders));
        QImage tile(10, 10, QImage::Format_RGB32);
        tile.fill(QColor(255, 0, 255));
        tile.setPixelColor(9, 9, qRgb(0, 255, 0));  // marks each tile's corner
        n.setBackBitmap(QPixmap::fromImage(tile));
        n.resize(450, 33);
        QImage image(450, 33, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The image starts white, so any pixel the widget leaves unpainted shows as white instead
        // of magenta.
        n.render(&image);

        const QRgb shadow = n.palette().color(QPalette::Dark).rgb();
        const QRgb light = n.palette().color(QPalette::Light).rgb();
        const QRgb magenta = qRgb(255, 0, 255);
        if (!flat) {
            QVERIFY(image.pixel(100, 15) != magenta);
            // No frame either: the corner is as the inside next to it.
            QCOMPARE(image.pixel(0, 0), image.pixel(2, 2));
            QCOMPARE(image.pixel(449, 32), image.pixel(447, 30));
            return;
        }
        // Tiles everywhere, the fourth row cut to 3 pixels.
        QCOMPARE(image.pixel(100, 15), magenta);
        // Tiles are 10x10 with green at (9, 9). Pixel (49, 29) is the corner of the tile in column
        // 4 and row 2: 4*10+9 = 49 and 2*10+9 = 29. The row below covers y 30 to 32 only.
        QCOMPARE(image.pixel(49, 29), qRgb(0, 255, 0));
        // 447 is 44*10+7, short of that tile's corner at 449, so this pixel stays magenta.
        QCOMPARE(image.pixel(447, 29), magenta);
        switch (static_cast<TNaviBorders>(borders)) {
        case TNaviBorders::nbFrame:
            // The shadow outline (0, 0)-(448, 31) over the highlight one (1, 1)-(449, 32).
            QCOMPARE(image.pixel(0, 0), shadow);
            QCOMPARE(image.pixel(448, 31), shadow);
            QCOMPARE(image.pixel(200, 31), shadow);
            QCOMPARE(image.pixel(1, 1), light);
            QCOMPARE(image.pixel(449, 32), light);
            // (449, 0) lies on neither outline: the shadow one ends at x 448 and the highlight one
            // begins at y 1.
            QCOMPARE(image.pixel(449, 0), magenta);
            QCOMPARE(image.pixel(2, 2), magenta);
            break;
        case TNaviBorders::nbTopBottom:
            // Lines run only along the top and the bottom; the left edge stays tiled, which is
            // checked at (0, 15).
            QCOMPARE(image.pixel(200, 0), shadow);
            QCOMPARE(image.pixel(200, 1), light);
            QCOMPARE(image.pixel(449, 31), shadow);
            QCOMPARE(image.pixel(449, 32), light);
            QCOMPARE(image.pixel(0, 15), magenta);
            break;
        case TNaviBorders::nbLeftRight:
            // Lines run only along the left and right edges; the top at (200, 0) stays tiled.
            QCOMPARE(image.pixel(0, 20), shadow);
            QCOMPARE(image.pixel(1, 20), light);
            QCOMPARE(image.pixel(448, 32), shadow);
            QCOMPARE(image.pixel(449, 32), light);
            QCOMPARE(image.pixel(200, 0), magenta);
            break;
        case TNaviBorders::nbNone:
            QCOMPARE(image.pixel(0, 0), magenta);
            QCOMPARE(image.pixel(449, 32), magenta);
            break;
        }
    }
};

QTEST_MAIN(TestCaptionDBNavi)
#include "tst_caption_db_navi.moc"
