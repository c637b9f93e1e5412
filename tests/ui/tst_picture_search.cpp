// "画像検索": the tool window that steps the diary to the nearest day with a picture.
#include "FormFixture.h"

#include "diary/FormGazouKensaku.h"
#include "components/ReturnCompo/DBReturnEdit.h"
#include "components/CapNavi/CaptionDBNavi.h"
#include "platform/widgets/NavButton.h"
#include "tests/support/Typing.h"

#include <QPushButton>
#include <QRadioButton>

using testsupport::Fixture;

namespace {

// Inserts one day whose PICTURE holds a short literal blob when picture is true, and NULL
// otherwise.
QString day(const char* date, bool picture)
{
    return QStringLiteral("INSERT INTO JPDIARY (\"DATE\", PICTURE) VALUES ('%1', %2)")
        .arg(QString::fromLatin1(date), picture ? QStringLiteral("x'FFD8FF00'") : QStringLiteral("NULL"));
}

// Days 1 and 3 hold pictures, days 2 and 5 hold none, and day 4's picture is cleared by the
// UPDATE; the constructor opens the search window through its button.
struct SearchFixture : Fixture {
    SearchFixture()
        : Fixture({day("2024-01-01", true), day("2024-01-02", false), day("2024-01-03", true), day("2024-01-04", true),
                   // A picture that was cleared and stored.
                   QStringLiteral("UPDATE JPDIARY SET PICTURE = NULL WHERE \"DATE\" = '2024-01-04'"),
                   day("2024-01-05", false)})
    {
        show();
        QTest::mouseClick(form->BitBtnGazouKensaku, Qt::LeftButton);
        window = form->findChild<diary::TFormGazouKensaku*>(QStringLiteral("FormGazouKensaku"));
    }

    // later picks RadioUsiro and otherwise RadioMae, then presses search.
    void search(bool later)
    {
        (later ? window->RadioUsiro : window->RadioMae)->setChecked(true);
        QTest::mouseClick(window->BitBtnKensaku, Qt::LeftButton);
    }

    // Stays null if no child of that name exists, which the first test checks.
    diary::TFormGazouKensaku* window = nullptr;
};

}  // namespace

class TestPictureSearch : public QObject {
    Q_OBJECT

private slots:
    // From 1 January: searching back finds nothing, forward reaches 3 January and moves the picker
    // too, forward again skips cleared day 4 and empty day 5 and gives a second message, and back
    // from day 3 skips day 2 to land on day 1.
    void stepsOneDayWithAPictureAPress()
    {
        SearchFixture f;
        QVERIFY(f.window && f.window->isVisible());
        f.pick(QDate(2024, 1, 1));
        // The first day: nothing before it.
        f.search(false);
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("ありませんでした。")});
        QCOMPARE(f.diaryDay(), QDate(2024, 1, 1));
        f.search(true);
        QCOMPARE(f.diaryDay(), QDate(2024, 1, 3));
        QCOMPARE(f.pickerDay(), QDate(2024, 1, 3));
        // The cleared picture and the days after it hold none.
        f.search(true);
        QCOMPARE(f.dialogs.texts().size(), 2);
        QCOMPARE(f.diaryDay(), QDate(2024, 1, 3));
        // The current day's own picture is never found.
        f.search(false);
        QCOMPARE(f.diaryDay(), QDate(2024, 1, 1));
        // The window stays open after a search that moves.
        QVERIFY(f.window->isVisible());
        // The last day: nothing after it.
        QTest::mouseClick(f.form->CaptionDBNavi1->button(widgets::NavigateBtn::Last), Qt::LeftButton);
        const QDate last = f.diaryDay();
        f.search(true);
        QCOMPARE(f.dialogs.texts().size(), 3);
        QCOMPARE(f.diaryDay(), last);
    }

    // The weather typed on 3 January is posted before the search moves to 1 January.
    void thePendingEditOfTheDayIsStoredFirst()
    {
        SearchFixture f;
        f.pick(QDate(2024, 1, 3));
        f.form->DBRetEditOtenki->setFocus();
        testsupport::typeText(f.form->DBRetEditOtenki, QStringLiteral("雪"));
        f.search(false);
        QCOMPARE(f.diaryDay(), QDate(2024, 1, 1));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE WEATHER = '雪' AND \"DATE\" = '2024-01-03'")), 1);
    }

    void theButtonShowsAndHidesTheWindowAtTheMainWindowsCorner()
    {
        SearchFixture f;
        // Opened with its frame corner on the main window's frame corner.
        QCOMPARE(f.window->frameGeometry().topLeft(), f.form->frameGeometry().topLeft());
        f.window->move(f.window->pos() + QPoint(120, 80));
        QTest::mouseClick(f.form->BitBtnGazouKensaku, Qt::LeftButton);
        QVERIFY(!f.window->isVisible());
        QTest::mouseClick(f.form->BitBtnGazouKensaku, Qt::LeftButton);
        QVERIFY(f.window->isVisible());
        // After being moved, hidden and shown again, it is put back at the main window's corner.
        QCOMPARE(f.window->frameGeometry().topLeft(), f.form->frameGeometry().topLeft());
    }
};

QTEST_MAIN(TestPictureSearch)
#include "tst_picture_search.moc"
