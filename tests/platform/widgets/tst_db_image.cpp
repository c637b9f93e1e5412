/*
 * Checks the data-bound picture control against a temporary diary table. The Fixture stores a red
 * JPEG on the first day, a blue PNG on the second and no picture on the third, then binds the
 * control to the PICTURE field, so moving the table changes the picture it shows. The cases read
 * the decoded picture, trigger named actions from its context menu, script the file dialog, use
 * the clipboard and send drag and drop events.
 */
#include "platform/db/DataSource.h"
#include "platform/widgets/DBImage.h"
#include "data/TableObjects.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDatabase.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImageWriter>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Encodes a solid colour image, 40 by 30 unless a size is given, in the given format and returns
// the bytes.
QByteArray encoded(const QColor& colour, const QByteArray& format, QSize size = {40, 30})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

struct Fixture {
    Fixture()
    {
        database = file.connect();
        database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", PICTURE) VALUES ('2024-01-01', ?)"),
                          {encoded(Qt::red, "JPEG")});
        database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", PICTURE) VALUES ('2024-01-02', ?)"),
                          {encoded(Qt::blue, "PNG")});
        database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\") VALUES ('2024-01-03')"));
        diary = data::makeIBTableDiary(*database);
        diary->open();
        source = std::make_unique<db::DataSource>(diary.get());
        image.setDataSource(source.get());
        image.setDataField(QStringLiteral("PICTURE"));
        image.resize(200, 150);
    }

    // Finds a context menu action by its object name, such as Copy or SaveAs.
    QAction* action(const char* name) const { return image.contextMenu()->findChild<QAction*>(QString::fromLatin1(name)); }
    db::Field* picture() const { return diary->fieldByName(QStringLiteral("PICTURE")); }

    testsupport::TempDatabase file;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Table> diary;
    std::unique_ptr<db::DataSource> source;
    widgets::DBImage image;
};

// Allows a difference of up to 7 in each channel, because JPEG compression shifts colours
// slightly; the PNG case compares exactly.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
}

}  // namespace

class TestDBImage : public QObject {
    Q_OBJECT

private slots:
    // On the empty third day, Copy and Delete have nothing to act on, while Paste stays enabled.
    void showsWhateverTypeIsStored()
    {
        Fixture f;
        QVERIFY(near(f.image.picture().pixelColor(5, 5), Qt::red));
        f.diary->next();
        QCOMPARE(f.image.picture().pixelColor(5, 5), QColor(Qt::blue));
        f.diary->next();
        QVERIFY(f.image.picture().isNull());
        QVERIFY(!f.action("Copy")->isEnabled());
        QVERIFY(!f.action("Delete")->isEnabled());
        QVERIFY(f.action("Paste")->isEnabled());
    }

    void aBigPhotoIsDecodedAtTheSizeShownAndADamagedOneIsToldNotShown()
    {
        Fixture f;
        f.diary->last();
        f.diary->edit();
        // Not laid out yet: the smallest the codec gives, not the whole photo.
        f.image.resize(0, 0);
        f.picture()->setAsBytes(encoded(Qt::green, "JPEG", {2000, 1500}));
        // A 2000-wide JPEG decoded at its smallest scale of one eighth gives 2000 / 8 = 250.
        QCOMPARE(f.image.picture().width(), 250);
        f.image.resize(200, 150);
        // At 200 by 150, the decode is smaller than the photo but at least as wide as the contents
        // rect.
        QVERIFY(f.image.picture().width() < 2000);
        QVERIFY(f.image.picture().width() >= f.image.contentsRect().width());
        QVERIFY(near(f.image.picture().pixelColor(3, 3), Qt::green));
        // Made larger, the control asks for more of the picture.
        f.image.show();
        f.image.resize(1000, 800);
        QVERIFY(QTest::qWaitForWindowExposed(&f.image));
        QVERIFY(f.image.picture().width() >= f.image.contentsRect().width());

        const QByteArray jpeg = encoded(Qt::green, "JPEG", {400, 300});
        // Half a JPEG fails to decode: the picture is null and an error text is set, yet the
        // control still paints.
        f.picture()->setAsBytes(jpeg.left(jpeg.size() / 2));
        QVERIFY(f.image.picture().isNull());
        QVERIFY(!f.image.pictureError().isEmpty());
        QVERIFY(!f.image.grab().isNull());
        // Cancelling restores the stored picture and clears the error.
        f.diary->cancel();
        QVERIFY(f.image.pictureError().isEmpty());
    }

    void copyPasteAndDelete()
    {
        Fixture f;
        // Copy puts the first day's red picture on the clipboard, and Paste on the empty last day
        // puts the record into Edit.
        f.action("Copy")->trigger();
        QVERIFY(near(QApplication::clipboard()->image().pixelColor(1, 1), Qt::red));
        f.diary->last();
        f.action("Paste")->trigger();
        QCOMPARE(f.diary->state(), db::DataSetState::Edit);
        // Stored as a JPEG, whatever the clipboard held.
        QVERIFY(f.picture()->asBytes().startsWith("\xFF\xD8\xFF"));
        QVERIFY(near(f.image.picture().pixelColor(1, 1), Qt::red));
        f.diary->post();
        f.diary->first();
        // Cut on the first day empties both the field and the shown picture.
        f.action("Cut")->trigger();
        QVERIFY(f.picture()->isNull());
        QVERIFY(f.image.picture().isNull());
    }

    // Save As on the PNG day writes the stored bytes unchanged, asks for exactly one file and
    // offers *.jpg in its filter.
    void saveAsWritesTheStoredBytes()
    {
        Fixture f;
        f.diary->next();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("写真.png"));
        testsupport::ScriptedDialogs dialogs;
        dialogs.answerFile(path);
        f.action("SaveAs")->trigger();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), f.picture()->asBytes());
        QCOMPARE(dialogs.fileRequests().size(), 1);
        QVERIFY(dialogs.fileRequests().first().filter.contains(QStringLiteral("*.jpg")));

        // An empty answer stands for a cancelled file dialog, and no message follows it.
        dialogs.answerFile(QString());  // cancelled
        f.action("SaveAs")->trigger();
        QCOMPARE(dialogs.texts(), QStringList());
    }

    void droppedFilesGoToTheHandler()
    {
        Fixture f;
        QStringList dropped;
        f.image.onFilesDropped = [&](const QStringList& paths) { dropped = paths; };
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.jpg"))});
        // The drag must be accepted before the drop is delivered, and the dropped local path
        // reaches onFilesDropped unchanged.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f.image, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f.image, &drop);
        QCOMPARE(dropped, QStringList{QStringLiteral("/tmp/a.jpg")});
    }
};

QTEST_MAIN(TestDBImage)
#include "tst_db_image.moc"
