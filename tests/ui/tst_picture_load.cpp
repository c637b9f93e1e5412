// The day's picture through the real main window: "読込" with its open
// dialog and save-size window, a dropped file, and "消去".
#include "FormFixture.h"

#include "diary/FormGazouSize.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/Picture.h"
#include "tests/support/Pictures.h"
#include "platform/widgets/DBImage.h"

#include "components/CapNavi/CaptionDBNavi.h"
#include "components/ReturnCompo/DBReturnEdit.h"
#include "platform/widgets/NavButton.h"
#include "tests/support/Typing.h"

#include <QMimeData>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>

using testsupport::Fixture;
using testsupport::kToday;

namespace {

// Builds an RGB888 image of the given size filled with one colour and returns it encoded in the
// named format, so any row can ask for a JPEG or PNG of a chosen size.
QByteArray encoded(QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(QColor(30, 120, 200));
    return testsupport::written(image, format);
}

// Writes the bytes to name inside dir and returns the full path; QFile closes when it leaves
// scope, so the bytes are on disk before the caller hands the path to the dialog stub.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

// Acts on the save-size window once the load shows it modally.
void whenSizeWindowShows(Fixture& f, std::function<void(diary::TFormGazouSize&)> act)
{
    // The load shows the save-size window modally, so the click that starts it does not return
    // until the window closes; a 10 ms timer parented to the form polls from inside that modal
    // loop, and it goes with the form if the window never appears.
    auto* timer = new QTimer(f.form.get());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [&f, act, timer] {
        auto* w = f.form->findChild<diary::TFormGazouSize*>(QStringLiteral("FormGazouSize"));
        // Keeps polling until a visible FormGazouSize child exists.
        if (!w || !w->isVisible()) return;
        // Stopped before act runs, so act runs once even though it closes the window; deleteLater
        // because the timer cannot be deleted inside its own timeout.
        timer->stop();
        timer->deleteLater();
        act(*w);
    });
    timer->start();
}

QString sizeSetting(const char* name)
{
    settings::Registry r;
    if (!r.openKey(diary::TFormGazouSize::programKey() + QStringLiteral("\\GazouSize"), false)) return QStringLiteral("<none>");
    return r.valueExists(QString::fromLatin1(name)) ? r.readString(QString::fromLatin1(name)) : QStringLiteral("<none>");
}

// Today's stored row, whose weather is 晴れ; the cancel test types のち雨 after it and expects the two
// joined.
const QString kDay = QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER) VALUES ('%1', '晴れ')").arg(kToday.toString(Qt::ISODate));

}  // namespace

class TestPictureLoad : public QObject {
    Q_OBJECT

private slots:
    // Columns: image size, a file name whose extension picks PNG or JPEG, whether to choose
    // resizing, the expected stored size (invalid means the file's own bytes are kept), and
    // whether the JPEG carries the turning tag.
    void loadStoresWhatTheUserChose_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("resize");
        QTest::addColumn<QSize>("stored");  // invalid: the file's own bytes
        QTest::addColumn<bool>("heldTurned");  // a camera's tag: turn clockwise to view
        QTest::newRow("JPEG 400 x 300 to 100") << QSize(400, 300) << "a.jpg" << true << QSize(100, 75) << false;
        // The height is truncated, not rounded: 200 × 100 / 300 = 66.67 gives 66.
        QTest::newRow("JPEG 300 x 200 to 100") << QSize(300, 200) << "b.jpeg" << true << QSize(100, 66) << false;
        QTest::newRow("PNG as wide as the width") << QSize(100, 40) << "c.png" << true << QSize() << false;
        // 50 wide is under the asked width of 100, so nothing is enlarged and the bytes stay as
        // they were.
        QTest::newRow("tall narrow PNG") << QSize(50, 2000) << "d.png" << true << QSize() << false;
        QTest::newRow("as loaded") << QSize(400, 300) << "e.jpg" << false << QSize() << false;
        QTest::newRow("a wide PNG is scaled from its own picture") << QSize(400, 300) << "f.png" << true << QSize(100, 75) << false;
        // Stored 400 x 300 with the tag: upright 300 x 400, scaled upright, the tag gone.
        QTest::newRow("a photo held turned") << QSize(400, 300) << "g.jpg" << true << QSize(100, 133) << true;
    }

    void loadStoresWhatTheUserChose()
    {
        QFETCH(QSize, size);
        QFETCH(QString, name);
        QFETCH(bool, resize);
        QFETCH(QSize, stored);
        QFETCH(bool, heldTurned);
        Fixture f({kDay});
        f.show();
        QTemporaryDir dir;
        // The extension chooses the encoder, so "b.jpeg" is encoded as JPEG too.
        QByteArray bytes = encoded(size, name.endsWith(QLatin1String("png")) ? "PNG" : "JPEG");
        if (heldTurned) bytes = testsupport::withOrientation(bytes, 6);
        // The window is expected to report the upright size: 400 × 300 held turned shows 300 ×
        // 400.
        const QSize upright = heldTurned ? size.transposed() : size;
        // Queues the path the open dialog will return for the next request.
        f.dialogs.answerFile(writeFile(dir, name, bytes));
        QString width, height;
        // Set up before the click, because the click blocks inside the modal window.
        whenSizeWindowShows(f, [&](diary::TFormGazouSize& w) {
            width = w.LabelOriginalWidth->text();
            height = w.LabelOriginalHeight->text();
            (resize ? w.RadioButtonResize : w.RadioButtonOriginalSize)->setChecked(true);
            // The width is set to 100 even when keeping the original size, so the destWidth check
            // below expects "100" on every row.
            w.SpinEditDestWidth->setValue(100);
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        QTest::mouseClick(f.form->BitBtnGazouLoad, Qt::LeftButton);
        // The labels show the upright pixel counts with a ピクセル suffix.
        QCOMPARE(width, QStringLiteral("%1 ピクセル").arg(upright.width()));
        QCOMPARE(height, QStringLiteral("%1 ピクセル").arg(upright.height()));
        QCOMPARE(f.dialogs.texts(), QStringList());
        // Loading only edits the record; nothing is posted until 登録 below.
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Edit);
        const QByteArray now = f.dm->IBTableDiaryPICTURE->asBytes();
        // A valid stored size means the picture was re-encoded as JPEG at that size with no
        // turning tag left; otherwise the exact file bytes are kept.
        if (stored.isValid()) {
            QVERIFY(imaging::JpegCodec::isJpeg(now));
            QCOMPARE(imaging::JpegCodec::size(now), stored);
            QVERIFY(!imaging::Picture::needsTurning(now));
        } else {
            QCOMPARE(now, bytes);
        }
        QVERIFY(!f.form->cxDBImageGazou->picture().isNull());
        QCOMPARE(sizeSetting("destWidth"), QStringLiteral("100"));
        // SiteiSize records the radio choice: 1 for resizing, 0 for the original size.
        QCOMPARE(sizeSetting("SiteiSize"), resize ? QStringLiteral("1") : QStringLiteral("0"));
        // Stored with the day by " 登録".
        QTest::mouseClick(f.form->CaptionDBNavi1->button(widgets::NavigateBtn::Post), Qt::LeftButton);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE PICTURE IS NOT NULL")), 1);
        // The next load offers the same choice.
        bool offeredResize = !resize;
        f.dialogs.answerFile(dir.filePath(name));
        whenSizeWindowShows(f, [&](diary::TFormGazouSize& w) {
            offeredResize = w.RadioButtonResize->isChecked();
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
        });
        QTest::mouseClick(f.form->BitBtnGazouLoad, Qt::LeftButton);
        QCOMPARE(offeredResize, resize);
    }

    void cancelDropsThePictureOnlyAndStillRemembersTheWidth()
    {
        Fixture f({kDay});
        f.show();
        QTemporaryDir dir;
        f.form->DBRetEditOtenki->setFocus();
        // Typed onto the end of the stored 晴れ.
        testsupport::typeText(f.form->DBRetEditOtenki, QStringLiteral("のち雨"));
        f.dialogs.answerFile(writeFile(dir, QStringLiteral("a.jpg"), encoded({400, 300}, "JPEG")));
        whenSizeWindowShows(f, [](diary::TFormGazouSize& w) {
            // The width is changed, then the window cancelled; the width is still expected to be
            // remembered below.
            w.SpinEditDestWidth->setValue(800);
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
        });
        QTest::mouseClick(f.form->BitBtnGazouLoad, Qt::LeftButton);
        // Cancel leaves the picture field null but keeps the typed weather pending.
        QVERIFY(f.dm->IBTableDiaryPICTURE->isNull());
        QCOMPARE(f.form->DBRetEditOtenki->text(), QStringLiteral("晴れのち雨"));
        // The words typed before 読込 are stored with the day as ever.
        QTest::mouseClick(f.form->CaptionDBNavi1->button(widgets::NavigateBtn::Post), Qt::LeftButton);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE WEATHER = '晴れのち雨' AND PICTURE IS NULL")), 1);
        // Remembered as 800 even though the load was cancelled.
        QCOMPARE(sizeSetting("destWidth"), QStringLiteral("800"));
        // The next load offers 800.
        int offered = 0;
        f.dialogs.answerFile(dir.filePath(QStringLiteral("a.jpg")));
        whenSizeWindowShows(f, [&](diary::TFormGazouSize& w) {
            offered = w.SpinEditDestWidth->value();
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
        });
        QTest::mouseClick(f.form->BitBtnGazouLoad, Qt::LeftButton);
        QCOMPARE(offered, 800);
    }

    void aWiderSaveWidthThanLastTimeIsHonoured()
    {
        Fixture f({kDay});
        f.show();
        QTemporaryDir dir;
        const QString photo = writeFile(dir, QStringLiteral("a.jpg"), encoded({800, 600}, "JPEG"));
        // Loads the 800 × 600 photo at the given save width and returns the size of the stored
        // JPEG.
        const auto loadAt = [&](int width) {
            f.dialogs.answerFile(photo);
            whenSizeWindowShows(f, [width](diary::TFormGazouSize& w) {
                w.SpinEditDestWidth->setValue(width);
                QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
            });
            QTest::mouseClick(f.form->BitBtnGazouLoad, Qt::LeftButton);
            return imaging::JpegCodec::size(f.dm->IBTableDiaryPICTURE->asBytes());
        };
        QCOMPARE(loadAt(100), QSize(100, 75));
        // Offered 100 this time, the user asks for 500.
        QCOMPARE(loadAt(500), QSize(500, 375));
    }

    void aDamagedFileChangesNothing()
    {
        Fixture f({kDay});
        f.show();
        QTemporaryDir dir;
        const QByteArray jpeg = encoded({400, 300}, "JPEG");
        // Half of a JPEG, so decoding fails.
        f.dialogs.answerFile(writeFile(dir, QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2)));
        QTest::mouseClick(f.form->BitBtnGazouLoad, Qt::LeftButton);
        QCOMPARE(f.dialogs.texts().size(), 1);
        QVERIFY(f.dialogs.texts().first().contains(QStringLiteral("壊れて")));
        QVERIFY(f.dm->IBTableDiaryPICTURE->isNull());
        // The record was already in Edit when the failure came, and it stays so with no picture.
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Edit);
        // A cancelled open dialog does nothing at all.
        f.dm->IBTableDiary->cancel();
        // An empty path stands for a cancelled open dialog.
        f.dialogs.answerFile(QString());
        QTest::mouseClick(f.form->BitBtnGazouLoad, Qt::LeftButton);
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Browse);
    }

    void aDroppedFileIsLoaded()
    {
        Fixture f({kDay});
        f.show();
        QTemporaryDir dir;
        const QByteArray png = encoded({60, 40}, "PNG");
        const QString path = writeFile(dir, QStringLiteral("drop.png"), png);
        // Accepts the window's defaults; the stored bytes are still expected to be the PNG's own.
        whenSizeWindowShows(f, [](diary::TFormGazouSize& w) {
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.form->cxDBImageGazou, &enter);
        // The enter event must be accepted, or the widget would never receive the drop.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.form->cxDBImageGazou, &drop);
        QCOMPARE(f.dm->IBTableDiaryPICTURE->asBytes(), png);
        // The drop path never asks the open dialog for a file.
        QCOMPARE(f.dialogs.fileRequests().size(), 0);
    }

    void clearAsksFirst()
    {
        Fixture f({kDay});
        // The picture is posted before the window shows, so the window opens on a stored picture.
        f.dm->IBTableDiary->edit();
        f.dm->IBTableDiaryPICTURE->setAsBytes(encoded({60, 40}, "PNG"));
        f.dm->IBTableDiary->post();
        f.show();
        // The first confirmation is refused: the record stays in Browse with the picture kept.
        f.dialogs.answer(QMessageBox::No);
        QTest::mouseClick(f.form->BitBtnGazouClear, Qt::LeftButton);
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("保存されている画像を消去します。\r\nよろしいですか？")});
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Browse);
        QVERIFY(!f.dm->IBTableDiaryPICTURE->isNull());
        f.dialogs.answer(QMessageBox::Yes);
        QTest::mouseClick(f.form->BitBtnGazouClear, Qt::LeftButton);
        // Clearing only edits the record, leaving it in Edit with a null field, not posted.
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Edit);
        QVERIFY(f.dm->IBTableDiaryPICTURE->isNull());
        QVERIFY(f.form->cxDBImageGazou->picture().isNull());
    }
};

QTEST_MAIN(TestPictureLoad)
#include "tst_picture_load.moc"
