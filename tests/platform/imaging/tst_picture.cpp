/*
 * Tests for the imaging layer: scaling, quarter turns and decoding in `Picture`, JPEG writing and
 * turning in `JpegCodec`, and refusal of oversized, cut-off or unknown input through
 * `ImagingError`. Most inputs are built in memory. `pattern` gives each pixel a colour that
 * encodes its position, `quadrants` and `withOrientation` from the test support make coloured
 * quarters and orientation tags, and `pngClaiming` forges a tiny PNG with an arbitrary size. A few
 * inputs are read from files under `IMAGING_DATA`. Colours are compared with `near` wherever a
 * lossy JPEG lies between the input and the decoded pixels, and exactly otherwise.
 */
#include "platform/imaging/ImagingError.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/Picture.h"
#include "tests/support/Pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>

using imaging::ImagingError;
using imaging::JpegCodec;
using imaging::Picture;
using testsupport::quadrants;
using testsupport::withOrientation;

namespace {

// A picture whose every pixel tells where it came from.
QImage pattern(int w, int h)
{
    // Red runs from 0 in the first column to 255 in the last, and green likewise down the rows,
    // while blue stays 128. std::max(1, w - 1) stops a one-pixel-wide image dividing by zero; for
    // w = 800, column 799 gets red 255.
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), 128));
    return image;
}

// A PNG whose header claims `w` x `h` pixels, with a token of data after it;
// its checksums right, so the header itself is believed.
QByteArray pngClaiming(quint32 w, quint32 h)
{
    // Each chunk is its data length as four big-endian bytes, then the type and data, then the CRC
    // that PNG requires over type plus data. The CRC is computed bit by bit, inverted and written
    // big-endian, so a reader that checks it accepts the header.
    const auto chunk = [](const QByteArray& type, const QByteArray& data) {
        const QByteArray body = type + data;
        quint32 crc = 0xFFFFFFFFu;
        for (char c : body) {
            crc ^= static_cast<unsigned char>(c);
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        const quint32 length = qToBigEndian<quint32>(static_cast<quint32>(data.size())), sum = qToBigEndian(~crc);
        return QByteArray(reinterpret_cast<const char*>(&length), 4) + body + QByteArray(reinterpret_cast<const char*>(&sum), 4);
    };
    QByteArray header;
    // Width first, then height, each as four big-endian bytes.
    for (quint32 v : {w, h}) {
        const quint32 be = qToBigEndian(v);
        header += QByteArray(reinterpret_cast<const char*>(&be), 4);
    }
    header += QByteArray("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    // The signature, the header, a few bytes of compressed data and an end chunk make a file of a
    // few dozen bytes, whatever size the header claims.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray("\x78\x9c\x03\x00", 4)) +
           chunk("IEND", {});
}

bool near(QRgb a, QRgb b)
{
    // JPEG is lossy, so each channel may differ by up to 39 and the colours still count as the
    // same.
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
}

}  // namespace

class TestPicture : public QObject {
    Q_OBJECT

private slots:
    void scalingKeepsProportionsAndNeverEnlarges_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("expected");
        // 300 x 200 scaled to 100 wide gives a height of 200 * 100 / 300 = 66.67, truncated to 66.
        // The last two rows are at most 100 wide and come back unchanged.
        QTest::newRow("400 x 300 to 100") << QSize(400, 300) << 100 << QSize(100, 75);
        QTest::newRow("300 x 200 to 100, height truncated") << QSize(300, 200) << 100 << QSize(100, 66);
        QTest::newRow("as wide as the width") << QSize(100, 40) << 100 << QSize(100, 40);
        QTest::newRow("tall and narrow, not scaled") << QSize(50, 5000) << 100 << QSize(50, 5000);
    }

    void scalingKeepsProportionsAndNeverEnlarges()
    {
        QFETCH(QSize, source);
        QFETCH(int, width);
        QFETCH(QSize, expected);
        QCOMPARE(Picture::scaledToWidth(pattern(source.width(), source.height()), width).size(), expected);
    }

    void scalingSamplesPixelsWithoutAveraging()
    {
        // Columns of black and white: nearest-neighbour keeps pure black and white.
        QImage stripes(400, 10, QImage::Format_RGB888);
        for (int x = 0; x < 400; ++x)
            for (int y = 0; y < 10; ++y) stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        // Averaging neighbouring columns would produce greys near 128, so only pure black or pure
        // white in each sampled column shows that whole source pixels were picked.
        const QImage scaled = Picture::scaledToWidth(stripes, 100);
        for (int x = 0; x < scaled.width(); ++x) QVERIFY(qGray(scaled.pixel(x, 0)) == 0 || qGray(scaled.pixel(x, 0)) == 255);
    }

    void aQuarterTurnMovesEveryPixel()
    {
        QImage source(4, 2, QImage::Format_RGB888);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) source.setPixel(x, y, qRgb(x * 50, y * 100, 7));
        // A clockwise turn of a w x h image sends (x, y) to (h - 1 - y, x); here h is 2, so the
        // source's top-left pixel lands at (1, 0) of the 2 x 4 result.
        const QImage right = Picture::turned(source, true);
        QCOMPARE(right.size(), QSize(2, 4));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) QCOMPARE(right.pixel(2 - 1 - y, x), source.pixel(x, y));
        // A counter-clockwise turn sends (x, y) to (y, w - 1 - x); with w = 4 the source's
        // top-right pixel (3, 0) lands at (0, 0).
        const QImage left = Picture::turned(source, false);
        QCOMPARE(left.size(), QSize(2, 4));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) QCOMPARE(left.pixel(y, 4 - 1 - x), source.pixel(x, y));
        // The corners the user sees move as a turn moves them.
        QCOMPARE(right.pixel(1, 0), source.pixel(0, 0));
        QCOMPARE(right.pixel(0, 0), source.pixel(0, 1));
        QCOMPARE(left.pixel(0, 3), source.pixel(0, 0));
        QCOMPARE(left.pixel(0, 0), source.pixel(3, 0));
        // The test expects a turn and its reverse to restore the source pixel for pixel, since
        // RGB888 quarter turns lose nothing.
        QCOMPARE(Picture::turned(right, false), source);
    }

    void jpegIsWrittenBaselineInColourAndReadBack()
    {
        const QByteArray jpeg = JpegCodec::encode(quadrants(64, 48));
        QVERIFY(JpegCodec::isJpeg(jpeg));
        QVERIFY(jpeg.contains(QByteArray("\xFF\xC0", 2)));   // baseline frame
        QVERIFY(!jpeg.contains(QByteArray("\xFF\xC2", 2)));  // not progressive
        const QImage back = Picture::decode(jpeg);
        QCOMPARE(back.size(), QSize(64, 48));
        // In the 64 x 48 quadrants image, (5, 5) lies in the red top-left quarter and (60, 40) in
        // the yellow bottom-right one.
        QVERIFY(near(back.pixel(5, 5), qRgb(255, 0, 0)));
        QVERIFY(near(back.pixel(60, 40), qRgb(255, 255, 0)));
    }

    void aBigJpegIsDecodedAtASmallerScaleStillCoveringTheBox()
    {
        const QByteArray jpeg = JpegCodec::encode(pattern(800, 600));
        // The decoded image must still cover the 150 x 100 box but be narrower than the 800-pixel
        // source. Any width from 150 to 799 with a height of at least 100 passes.
        const QImage shown = Picture::decode(jpeg, {}, QSize(150, 100));
        QVERIFY(shown.width() >= 150 && shown.height() >= 100);
        QVERIFY(shown.width() < 800);
    }

    void fourLosslessTurnsGiveTheSameBytes()
    {
        const QByteArray jpeg = JpegCodec::encode(quadrants(64, 32));
        QByteArray bytes = jpeg;
        for (int i = 0; i < 4; ++i) {
            // Each turn feeds the previous result back in; a failed turn returns an empty optional
            // and stops the test here.
            const auto next = JpegCodec::turnLosslessly(bytes, JpegCodec::Turn::Clockwise);
            QVERIFY(next);
            bytes = *next;
            if (i == 0) {
                QCOMPARE(JpegCodec::size(bytes), QSize(32, 64));
                // The red quarter, top left, is now top right.
                QVERIFY(near(Picture::decode(bytes).pixel(28, 4), qRgb(255, 0, 0)));
            }
        }
        // Four quarter turns must give back exactly the original bytes, so the turn neither
        // re-encodes the image nor adds anything to the file.
        QCOMPARE(bytes, jpeg);
        // An edge that is not a whole block cannot be turned without loss.
        QVERIFY(!JpegCodec::turnLosslessly(JpegCodec::encode(quadrants(65, 33)), JpegCodec::Turn::Clockwise));
    }

    void aJpegIsTurnedInItsPlanesWhateverItsColourBlocks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("turnable");
        // 37 x 21: no size is whole blocks, so none of these turns without loss.
        QTest::newRow("4:2:0, written here") << QString() << true;
        QTest::newRow("4:2:2") << "q422.jpg" << true;
        QTest::newRow("4:4:0") << "q440.jpg" << true;
        QTest::newRow("4:4:4") << "q444.jpg" << true;
        QTest::newRow("grey, turned in colour by pixels instead") << "qgrey.jpg" << false;
        QTest::newRow("4:1:1, no turned blocks") << "q411.jpg" << false;
    }

    void aJpegIsTurnedInItsPlanesWhateverItsColourBlocks()
    {
        QFETCH(QString, file);
        QFETCH(bool, turnable);
        QByteArray jpeg = JpegCodec::encode(quadrants(37, 21));
        if (!file.isEmpty()) {
            QFile f(QStringLiteral(IMAGING_DATA "/") + file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            jpeg = f.readAll();
        }
        // Every row first confirms that the lossless turn refuses, so turnPlanes is tested on
        // exactly the images that need it.
        QVERIFY(!JpegCodec::turnLosslessly(jpeg, JpegCodec::Turn::Clockwise));
        const QImage before = Picture::decode(jpeg);
        for (const bool clockwise : {true, false}) {
            const auto turned = JpegCodec::turnPlanes(jpeg, clockwise ? JpegCodec::Turn::Clockwise : JpegCodec::Turn::CounterClockwise);
            // turnPlanes returns a result for the subsampled colour layouts and an empty optional
            // for grey and 4:1:1, as the rows expect.
            QCOMPARE(bool(turned), turnable);
            if (!turned) continue;
            const QImage after = Picture::decode(*turned);
            QCOMPARE(after.size(), QSize(21, 37));
            // The middle of each quarter lands where a turn takes it.
            for (const QPoint p : {QPoint(8, 4), QPoint(28, 4), QPoint(8, 16), QPoint(28, 16)}) {
                // The source is 37 x 21 and the result 21 x 37. For p = (8, 4), a clockwise turn
                // gives (21 - 1 - 4, 8) = (16, 8) and a counter-clockwise one gives (4, 37 - 1 -
                // 8) = (4, 28).
                const QPoint to = clockwise ? QPoint(21 - 1 - p.y(), p.x()) : QPoint(p.y(), 37 - 1 - p.x());
                QVERIFY2(near(after.pixel(to), before.pixel(p)), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
            }
        }
    }

    void aPhotoWithAnOrientationIsUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("topLeft");
        QTest::newRow("1: as stored") << 1 << QSize(64, 32) << qRgb(255, 0, 0);
        QTest::newRow("6: held turned left") << 6 << QSize(32, 64) << qRgb(0, 255, 0);
        QTest::newRow("8: held turned right") << 8 << QSize(32, 64) << qRgb(0, 0, 255);
        QTest::newRow("3: upside down") << 3 << QSize(64, 32) << qRgb(255, 255, 0);
    }

    void aPhotoWithAnOrientationIsUpright()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(QRgb, topLeft);
        // The stored pixels stay the same 64 x 32 image and only the orientation tag changes, so
        // any turning must come from decode.
        const QByteArray photo = withOrientation(JpegCodec::encode(quadrants(64, 32)), static_cast<quint16>(orientation));
        // Value 1 means "as stored", so only the other rows need turning.
        QCOMPARE(Picture::needsTurning(photo), orientation != 1);
        const QImage shown = Picture::decode(photo);
        QCOMPARE(shown.size(), size);
        QVERIFY(near(shown.pixel(2, 2), topLeft));
        // Asked for at a size, it covers the upright box.
        const QImage small = Picture::decode(photo, {}, size / 4);
        QVERIFY(small.width() >= size.width() / 4 && small.height() >= size.height() / 4);
    }

    void otherKindsAreReadByQt()
    {
        const QImage png = Picture::decode(testsupport::written(quadrants(20, 10), "PNG"), "PNG");
        QCOMPARE(png.size(), QSize(20, 10));
        // PNG is lossless, so the colour is compared exactly; (15, 8) lies in the bottom-right
        // quarter of the 20 x 10 image.
        QCOMPARE(QColor(png.pixel(15, 8)), QColor(255, 255, 0));
        // The kind is found from the bytes alone, with no file name to go by.
        QCOMPARE(Picture::formatOf(testsupport::written(quadrants(20, 10), "BMP")), QByteArray("BMP"));
    }

    void aHugeJpegIsRefusedBeforeTheCodecAllocatesForIt()
    {
        // Found by the fuzzer: 512 bytes claiming 20,039 x 35,152 pixels; the
        // lossless turn used to allocate 8 GB for it.
        QFile f(QStringLiteral(IMAGING_DATA "/oom-704mp.jpg"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray jpeg = f.readAll();
        // Each entry point that can read a JPEG must refuse the file by itself. Refusal by
        // Picture::decode alone would not cover direct use of the codec.
        const std::function<void()> uses[] = {
            [&] { JpegCodec::turnLosslessly(jpeg, JpegCodec::Turn::Clockwise); },
            [&] { JpegCodec::turnPlanes(jpeg, JpegCodec::Turn::Clockwise); },
            [&] { JpegCodec::decode(jpeg, QSize(8, 8)); },
            [&] { Picture::decode(jpeg); },
        };
        for (const auto& use : uses) {
            try {
                use();
                // QFAIL is reached only when the call returns without throwing.
                QFAIL("no error");
            } catch (const ImagingError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("大きすぎます")), qPrintable(e.message()));
            }
        }
    }

    void storedBytesOfNoKnownKindAreToldPlainly()
    {
        try {
            // The bytes match no known signature and no format hint is given, so decode has
            // nothing to try.
            Picture::decode(QByteArray(64, 'Z'));
            QFAIL("no error");
        } catch (const ImagingError& e) {
            QCOMPARE(e.message(), QStringLiteral("画像として読めません。ファイルが壊れているか、読めない種類の画像です。"));
        }
    }

    void hostileFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        const QByteArray jpeg = JpegCodec::encode(pattern(200, 100));
        QByteArray huge = jpeg;
        // The frame header claims 65000 x 65000 pixels.
        const qsizetype sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
        huge[sof + 5] = char(0xFD);
        huge[sof + 6] = char(0xE8);
        huge[sof + 7] = char(0xFD);
        huge[sof + 8] = char(0xE8);
        QTest::newRow("a header claiming 65000 x 65000") << "huge.jpg" << huge << "大きすぎます";
        QTest::newRow("a PNG header claiming 100,000 x 100,000") << "huge.png" << pngClaiming(100000, 100000) << "大きすぎます";
        // Half of a valid JPEG keeps a good header but loses the end of the data.
        QTest::newRow("a cut-off JPEG") << "cut.jpg" << jpeg.left(jpeg.size() / 2) << "途中で切れている";
        QTest::newRow("text named .jpg") << "text.jpg" << QByteArray("これは画像ではありません\n") << "JPEG ファイルではありません";
        QTest::newRow("an empty file") << "empty.jpg" << QByteArray() << "空です";
        // The first 60 bytes of a 50 x 50 PNG keep the signature and header but cut the data
        // short.
        QTest::newRow("a damaged PNG") << "bad.png" << testsupport::written(pattern(50, 50), "PNG").left(60) << "壊れている";
        QTest::newRow("a metafile") << "drawing.emf" << QByteArray("\x01\0\0\0", 4) << "メタファイル";
        QTest::newRow("an unknown kind") << "notes.txt" << QByteArray("abc") << "読み込めません";
    }

    void hostileFilesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        try {
            // The file is read back from disk and its kind is taken from the file name, so these
            // rows test the name-based path that the in-memory tests skip.
            Picture::decode(Picture::readFile(path), Picture::formatForFile(path));
            QFAIL("no error");
        } catch (const ImagingError& e) {
            QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        }
    }
};

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
