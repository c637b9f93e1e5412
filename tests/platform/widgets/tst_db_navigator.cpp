/*
 * Checks the navigator bar, which is bound through a DataSource to a temporary diary table with
 * one row per day. The Fixture builds the table with a chosen number of days, three by default,
 * and shows the navigator. The cases move the table or click buttons, then read which buttons are
 * enabled, the current date and the table's state. Other cases cover the delete question,
 * repeating while a button is held, how the width is shared among the buttons, and tooltips.
 */
#include "platform/db/DataSource.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/NavButton.h"
#include "data/TableObjects.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDatabase.h"

#include <QSignalSpy>
#include <QTest>

using widgets::DBNavigator;
using widgets::NavigateBtn;

// Lets QSignalSpy hold NavigateBtn arguments, so the button that clicked reports can be read back
// with value<NavigateBtn>().
Q_DECLARE_METATYPE(NavigateBtn)

namespace {

// Three diary days in a table, bound to a navigator.
struct Fixture {
    // Days start on 1 January 2024, one per row, and zero days gives an empty table.
    Fixture(int days = 3)
    {
        database = file.connect();
        for (int i = 0; i < days; ++i) {
            database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\") VALUES (?)"), {QDate(2024, 1, 1 + i)});
        }
        diary = data::makeIBTableDiary(*database);
        diary->open();
        source = std::make_unique<db::DataSource>(diary.get());
        navigator.setDataSource(source.get());
        navigator.resize(300, 25);
        navigator.show();
    }

    // Builds one character per button, in button order: 1 for enabled, 0 for disabled.
    QString enabledButtons() const
    {
        QString s;
        for (int i = 0; i < widgets::kNavigateButtonCount; ++i)
            s += navigator.button(static_cast<NavigateBtn>(i))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }

    QDate day() const { return diary->fieldByName(QStringLiteral("DATE"))->asDate(); }

    testsupport::TempDatabase file;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Table> diary;
    std::unique_ptr<db::DataSource> source;
    DBNavigator navigator;
};

}  // namespace

class TestDBNavigator : public QObject {
    Q_OBJECT

private slots:
    void enabling()
    {
        Fixture f;
        // First Prior Next Last Insert Delete Edit Post Cancel Refresh
        QCOMPARE(f.enabledButtons(), QStringLiteral("0011111001"));
        f.diary->next();
        QCOMPARE(f.enabledButtons(), QStringLiteral("1111111001"));
        f.diary->last();
        QCOMPARE(f.enabledButtons(), QStringLiteral("1100111001"));
        f.diary->edit();
        // In Edit, the Edit button turns off and Post and Cancel turn on.
        QCOMPARE(f.enabledButtons(), QStringLiteral("1100110111"));
        f.diary->cancel();
        // Disabling the navigator, disabling the data source and closing the table each turn every
        // button off.
        f.navigator.setEnabled(false);
        QCOMPARE(f.enabledButtons(), QStringLiteral("0000000000"));
        f.navigator.setEnabled(true);
        f.source->setEnabled(false);
        QCOMPARE(f.enabledButtons(), QStringLiteral("0000000000"));
        f.source->setEnabled(true);
        f.diary->close();
        QCOMPARE(f.enabledButtons(), QStringLiteral("0000000000"));
    }

    void emptyTableOffersInsertOnly()
    {
        Fixture f(0);
        // With no rows, only Insert, Edit and Refresh are on.
        QCOMPARE(f.enabledButtons(), QStringLiteral("0000101001"));
    }

    void buttonsOperate()
    {
        Fixture f;
        QSignalSpy before(&f.navigator, &DBNavigator::beforeAction);
        QSignalSpy after(&f.navigator, &DBNavigator::clicked);
        QTest::mouseClick(f.navigator.button(NavigateBtn::Last), Qt::LeftButton);
        QCOMPARE(f.day(), QDate(2024, 1, 3));
        QTest::mouseClick(f.navigator.button(NavigateBtn::Prior), Qt::LeftButton);
        QCOMPARE(f.day(), QDate(2024, 1, 2));
        QTest::mouseClick(f.navigator.button(NavigateBtn::First), Qt::LeftButton);
        QCOMPARE(f.day(), QDate(2024, 1, 1));
        QTest::mouseClick(f.navigator.button(NavigateBtn::Next), Qt::LeftButton);
        QCOMPARE(f.day(), QDate(2024, 1, 2));
        // Each of the four moves emitted beforeAction and clicked once, and the last clicked
        // carries Next.
        QCOMPARE(before.size(), 4);
        QCOMPARE(after.size(), 4);
        QCOMPARE(after.last().first().value<NavigateBtn>(), NavigateBtn::Next);

        // Insert puts the new row at the current position, not at the end.
        QTest::mouseClick(f.navigator.button(NavigateBtn::Insert), Qt::LeftButton);
        QCOMPARE(f.diary->state(), db::DataSetState::Insert);
        // After Next, the table was on row 1, so the new row takes row 1.
        QCOMPARE(f.diary->currentRow(), 1);
        QTest::mouseClick(f.navigator.button(NavigateBtn::Cancel), Qt::LeftButton);
        QCOMPARE(f.diary->state(), db::DataSetState::Browse);
        QCOMPARE(f.diary->recordCount(), 3);

        QTest::mouseClick(f.navigator.button(NavigateBtn::Edit), Qt::LeftButton);
        QCOMPARE(f.diary->state(), db::DataSetState::Edit);
        f.diary->fieldByName(QStringLiteral("WEATHER"))->setAsString(QStringLiteral("晴"));
        QTest::mouseClick(f.navigator.button(NavigateBtn::Post), Qt::LeftButton);
        QCOMPARE(f.diary->state(), db::DataSetState::Browse);
        f.database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\") VALUES ('2024-02-01')"));
        // Refresh picks up the row added directly to the database, and the posted weather survives
        // it.
        QTest::mouseClick(f.navigator.button(NavigateBtn::Refresh), Qt::LeftButton);
        QCOMPARE(f.diary->recordCount(), 4);
        QCOMPARE(f.diary->fieldByName(QStringLiteral("WEATHER"))->asString(), QStringLiteral("晴"));
    }

    // The answer given to the delete question, and how many of the three rows remain after it.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("remaining");
        QTest::newRow("OK deletes") << int(QMessageBox::Ok) << 2;
        QTest::newRow("Cancel keeps") << int(QMessageBox::Cancel) << 3;
    }

    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(int, remaining);
        Fixture f;
        testsupport::ScriptedDialogs dialogs;
        dialogs.answer(static_cast<QMessageBox::StandardButton>(answer));
        QTest::mouseClick(f.navigator.button(NavigateBtn::Delete), Qt::LeftButton);
        // The question is a Confirmation with fixed text.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("レコードを削除しますか？")});
        QCOMPARE(dialogs.shown().first().kind, widgets::MessageKind::Confirmation);
        QCOMPARE(f.diary->recordCount(), remaining);

        // With confirmDelete off, the next delete asks nothing, so there is still one dialog, and
        // it removes one more row: 2 - 1 = 1 or 3 - 1 = 2.
        f.navigator.setConfirmDelete(false);
        QTest::mouseClick(f.navigator.button(NavigateBtn::Delete), Qt::LeftButton);
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(f.diary->recordCount(), remaining - 1);
    }

    void heldNextRepeats()
    {
        // Twenty days leave room to step several times without reaching the end.
        Fixture f(20);
        widgets::NavButton* next = f.navigator.button(NavigateBtn::Next);
        // The first repeat after 400 ms, then every 100 ms: Qt's own timing.
        QVERIFY(next->autoRepeat());
        QCOMPARE(next->autoRepeatDelay(), 400);
        QCOMPARE(next->autoRepeatInterval(), 100);
        QVERIFY(!f.navigator.button(NavigateBtn::First)->autoRepeat());
        // Pressing alone moves nothing; held, it steps on and on; released, it stops.
        QTest::mousePress(next, Qt::LeftButton);
        QCOMPARE(f.day(), QDate(2024, 1, 1));
        // QTRY_VERIFY waits until the repeats have moved at least two days on.
        QTRY_VERIFY(QDate(2024, 1, 1).daysTo(f.day()) >= 2);
        QTest::mouseRelease(next, Qt::LeftButton);
        const QDate released = f.day();
        // 250 ms is longer than two repeat intervals of 100 ms, so a repeat still running would
        // have moved the day.
        QTest::qWait(250);
        QCOMPARE(f.day(), released);
    }

    void layout()
    {
        Fixture f;
        f.navigator.setVisibleButtons({NavigateBtn::First, NavigateBtn::Prior, NavigateBtn::Next});
        f.navigator.resize(100, 25);
        // 100 / 3 = 33: the navigator shrinks to 99 and the buttons are equal.
        QCOMPARE(f.navigator.width(), 99);
        QCOMPARE(f.navigator.button(NavigateBtn::Next)->geometry(), QRect(66, 0, 33, 25));
        QVERIFY(!f.navigator.button(NavigateBtn::Last)->isVisibleTo(&f.navigator));
        // The hidden Last button lies left of the navigator, so its right edge is below 0.
        QVERIFY(f.navigator.button(NavigateBtn::Last)->geometry().right() < 0);

        // Aligned keeps the width at 101 and gives the spare pixel to the first button: 101 = 34 +
        // 34 + 33.
        f.navigator.setAligned(true);
        f.navigator.resize(101, 25);
        QCOMPARE(f.navigator.width(), 101);
        QCOMPARE(f.navigator.button(NavigateBtn::First)->width(), 34);
        QCOMPARE(f.navigator.button(NavigateBtn::Prior)->width(), 34);
        QCOMPARE(f.navigator.button(NavigateBtn::Next)->width(), 33);

        f.navigator.setAligned(false);
        // Unaligned at 30 pixels wide, the test expects First to be 20 wide, wider than 30 / 3 =
        // 10.
        f.navigator.resize(30, 25);
        QCOMPARE(f.navigator.button(NavigateBtn::First)->width(), 20);
    }

    void hintsOnlyWhenShown()
    {
        Fixture f;
        // Hints go to the buttons in order, so only First and Prior get one, and none shows until
        // setShowHint(true).
        f.navigator.setHints({QStringLiteral("先頭"), QStringLiteral("前")});
        QCOMPARE(f.navigator.button(NavigateBtn::Prior)->toolTip(), QString());
        f.navigator.setShowHint(true);
        QCOMPARE(f.navigator.button(NavigateBtn::Prior)->toolTip(), QStringLiteral("前"));
        QCOMPARE(f.navigator.button(NavigateBtn::Next)->toolTip(), QString());
    }
};

QTEST_MAIN(TestDBNavigator)
#include "tst_db_navigator.moc"
