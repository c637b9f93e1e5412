// Turning the day's picture with the two buttons beside it, through the real window.
#include "FormFixture.h"

#include "diary/PictureTurn.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/Picture.h"
#include "platform/widgets/DBImage.h"
#include "tests/support/Pictures.h"

#include <QPushButton>

using testsupport::Fixture;
using testsupport::kToday;
using testsupport::quadrants;

namespace {

// Each channel may differ by under 40, allowing for JPEG loss.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
}

QRgb topLeft(const QByteArray& bytes)
{
    // Samples (2,2) rather than the corner pixel itself.
    return imaging::Picture::decode(bytes).pixel(2, 2);
}

// Today's row starts with no picture; non-empty bytes are posted before the window shows, so it
// opens on a stored picture, while empty bytes leave the field null.
struct TurnFixture : Fixture {
    explicit TurnFixture(const QByteArray& stored)
        : Fixture({QStringLiteral("INSERT INTO JPDIARY (\"DATE\") VALUES ('%1')").arg(kToday.toString(Qt::ISODate))})
    {
        if (!stored.isEmpty()) {
            dm->IBTableDiary->edit();
            dm->IBTableDiaryPICTURE->setAsBytes(stored);
            dm->IBTableDiary->post();
        }
        show();
    }
    // right presses cxButtonRotate90 and left presses cxButtonRotate270.
    void right() { QTest::mouseClick(form->cxButtonRotate90, Qt::LeftButton); }
    void left() { QTest::mouseClick(form->cxButtonRotate270, Qt::LeftButton); }
    QByteArray stored() const { return dm->IBTableDiaryPICTURE->asBytes(); }
};

}  // namespace

class TestPictureTurn : public QObject {
    Q_OBJECT

private slots:
    void rotateBitmapMovesEveryPixel_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("clockwise") << int(diary::PictureTurn::Clockwise);
        QTest::newRow("counter-clockwise") << int(diary::PictureTurn::CounterClockwise);
    }

    void rotateBitmapMovesEveryPixel()
    {
        QFETCH(int, code);
        // Each pixel of a 4 × 2 image gets its own colour from x and y, so a misplaced pixel is
        // caught.
        QImage source(4, 2, QImage::Format_RGB888);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) source.setPixel(x, y, qRgb(x * 60, y * 120, 9));
        QImage bitmap = source;
        QImage& same = diary::PictureTurn::RotateBitmap(bitmap, code);
        // Turned in place: the returned reference is the argument itself.
        QCOMPARE(&same, &bitmap);
        QCOMPARE(bitmap.size(), QSize(2, 4));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                // With width 4 and height 2, clockwise sends (x, y) to (1 − y, x), so (3, 0) lands
                // at (1, 3); counter-clockwise sends it to (y, 3 − x), so (3, 0) lands at (0, 0).
                const QPoint to = code == diary::PictureTurn::Clockwise ? QPoint(2 - 1 - y, x) : QPoint(y, 4 - 1 - x);
                QCOMPARE(bitmap.pixel(to), source.pixel(x, y));
            }
        }
    }

    void fourTurnsOfAStoredJpegGiveItsBytesBack()
    {
        const QByteArray jpeg = imaging::JpegCodec::encode(quadrants(64, 32));
        TurnFixture f(jpeg);
        f.right();
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Edit);
        // One clockwise turn swaps the sides: 64 × 32 becomes 32 × 64.
        QCOMPARE(imaging::JpegCodec::size(f.stored()), QSize(32, 64));
        QVERIFY(near(topLeft(f.stored()), qRgb(0, 255, 0)));  // the bottom-left quarter comes up
        f.right();
        f.right();
        f.right();
        // Four clockwise turns must give back the stored bytes exactly.
        QCOMPARE(f.stored(), jpeg);
        f.left();
        QVERIFY(near(topLeft(f.stored()), qRgb(0, 0, 255)));  // the top-right quarter comes left
        QCOMPARE(f.dialogs.texts(), QStringList());
    }

    // Each row is the stored bytes, the size after one clockwise turn, and the expected colour
    // near the top left.
    void otherPicturesAreTurnedAndStoredAsJpeg_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QSize>("turned");
        QTest::addColumn<QRgb>("topLeftAfter");
        QTest::newRow("a PNG") << testsupport::written(quadrants(40, 20), "PNG") << QSize(20, 40) << qRgb(0, 255, 0);
        // 65 × 33 turns to 33 × 65.
        QTest::newRow("a JPEG of part blocks") << imaging::JpegCodec::encode(quadrants(65, 33)) << QSize(33, 65)
                                               << qRgb(0, 255, 0);
        // Shown upright (64 x 32 held turned: 32 x 64 with blue top left), turned from there.
        QTest::newRow("a photo held turned") << testsupport::withOrientation(imaging::JpegCodec::encode(quadrants(64, 32)), 6) << QSize(64, 32)
                                             << qRgb(255, 255, 0);
    }

    void otherPicturesAreTurnedAndStoredAsJpeg()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QSize, turned);
        QFETCH(QRgb, topLeftAfter);
        TurnFixture f(stored);
        f.right();
        QVERIFY(imaging::JpegCodec::isJpeg(f.stored()));
        // After a turn the stored bytes are always JPEG, with no turning tag left.
        QVERIFY(!imaging::Picture::needsTurning(f.stored()));
        QCOMPARE(imaging::JpegCodec::size(f.stored()), turned);
        QVERIFY(near(topLeft(f.stored()), topLeftAfter));
        // The shown picture's orientation follows the stored one.
        QCOMPARE(f.form->cxDBImageGazou->picture().width() > f.form->cxDBImageGazou->picture().height(),
                 turned.width() > turned.height());
    }

    void withoutAPictureNothingHappens()
    {
        TurnFixture f({});
        f.right();
        f.left();
        // With no picture neither button starts editing or shows a message.
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Browse);
        QCOMPARE(f.dialogs.texts(), QStringList());
    }
};

QTEST_MAIN(TestPictureTurn)
#include "tst_picture_turn.moc"
