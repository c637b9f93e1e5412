// "本文検索" as a user drives it: the find dialog over the main window.

#include "components/ReturnCompo/DBReturnEdit.h"
#include "platform/widgets/DBMemo.h"
#include "platform/widgets/FindDialog.h"
#include "tests/support/Typing.h"
#include "tests/ui/FormFixture.h"

#include <QPushButton>

using testsupport::Fixture;

namespace {

const QString kMiss = QStringLiteral("見つかりませんでした。");

// Builds an INSERT for one column of a day. Each single quote is doubled, so 'quoted' becomes
// ''quoted'' and the text stays a valid SQL literal.
QString day(const char* date, const char* column, const char* text)
{
    return QStringLiteral("INSERT INTO JPDIARY (\"DATE\", %1) VALUES ('%2', '%3')")
        .arg(QLatin1String(column), QLatin1String(date), QString::fromUtf8(text).replace(u'\'', QStringLiteral("''")));
}

// The days lie two apart, from 2026-12-01 to 2026-12-11, so each search direction has days on both
// sides to skip or reach.
const QStringList kBook{
    day("2026-12-01", "DIARY", "朝は晴れ。昼も晴れ。"),
    day("2026-12-03", "RECEIVED", "手紙"),
    day("2026-12-05", "SENT", "小包"),
    day("2026-12-07", "DIARY", "ABC の本"),
    day("2026-12-09", "DIARY", "値引き 50% の 'quoted' 品"),
    day("2026-12-11", "DIARY", "また晴れ"),
};

struct SearchFixture : Fixture {
    // The form is shown because the tests click its buttons and check which widget holds focus.
    SearchFixture() : Fixture(kBook) { show(); }

    // Types the text into the dialog, picks the direction and presses "次を検索".
    void find(const QString& text, bool down)
    {
        // Each call opens the dialog with the button first and clears the text left by an earlier
        // search.
        QTest::mouseClick(form->BitBtnHonmonKensaku, Qt::LeftButton);
        form->FindDialogDiary->textEdit()->clear();
        testsupport::typeText(form->FindDialogDiary->textEdit(), text);
        form->FindDialogDiary->setDown(down);
        QTest::mouseClick(form->FindDialogDiary->findButton(), Qt::LeftButton);
    }
};

}  // namespace

class TestDiaryTextSearch : public QObject {
    Q_OBJECT

private slots:
    void findsTheNearestDayInTheChosenDirection_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QDate>("found");  // invalid: a miss
        QTest::addColumn<int>("selected");  // where the selection starts in the memo; -1: none made
        const QDate first(2026, 12, 1);
        // The match is in a post field, not in the diary memo, so no selection is made in the
        // memo.
        QTest::newRow("post received") << first << "手紙" << true << QDate(2026, 12, 3) << -1;
        QTest::newRow("post sent") << first << "小包" << true << QDate(2026, 12, 5) << -1;
        // 晴れ first appears at index 2 of "朝は晴れ。昼も晴れ。", and the first of the two is selected.
        QTest::newRow("diary text, first of two") << QDate(2026, 12, 5) << "晴れ" << false << first << 2;
        QTest::newRow("nearest going down") << first << "晴れ" << true << QDate(2026, 12, 11) << 2;
        // また is only on 2026-12-11, the day shown, and searching down does not look at the current
        // day, so the result is a miss.
        QTest::newRow("the current day is not examined") << QDate(2026, 12, 11) << "また" << true << QDate() << -1;
        QTest::newRow("last day, down") << QDate(2026, 12, 13) << "晴れ" << true << QDate() << -1;
        QTest::newRow("first day, up") << first << "晴れ" << false << QDate() << -1;
        // Unlike the search list, this search keeps case apart.
        QTest::newRow("capitals match only capitals") << first << "abc" << true << QDate() << -1;
        QTest::newRow("capitals") << first << "ABC" << true << QDate(2026, 12, 7) << 0;
        // The selection starts at 4: 値引き is three characters, followed by one space.
        QTest::newRow("percent and quotes literally") << first << "50% の 'quoted'" << true << QDate(2026, 12, 9) << 4;
        // The underscore is matched literally, and no day holds "値引き_50".
        QTest::newRow("a wildcard is no wildcard") << first << "値引き_50" << true << QDate() << -1;
    }

    void findsTheNearestDayInTheChosenDirection()
    {
        QFETCH(QDate, from);
        QFETCH(QString, text);
        QFETCH(bool, down);
        QFETCH(QDate, found);
        QFETCH(int, selected);
        SearchFixture f;
        f.pick(from);
        f.find(text, down);
        // On a miss, both the diary and the date picker stay on the starting day.
        const QDate shown = found.isValid() ? found : from;
        QCOMPARE(f.diaryDay(), shown);
        QCOMPARE(f.pickerDay(), shown);
        QCOMPARE(f.dialogs.texts(), found.isValid() ? QStringList() : QStringList{kMiss});
        QTextCursor cursor = f.form->DBMemoDiary->textCursor();
        if (selected >= 0) {
            QCOMPARE(cursor.selectionStart(), selected);
            QCOMPARE(cursor.selectedText(), text);
            // Focus can move after the click returns, so the check is retried until the memo has
            // it.
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.form->DBMemoDiary));
        } else {
            QVERIFY(!cursor.hasSelection());
        }
    }

    void pressingAgainStepsThroughTheMatchingDays()
    {
        SearchFixture f;
        f.pick(QDate(2026, 11, 30));
        f.find(QStringLiteral("晴れ"), true);
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 1));
        // Pressing again searches on from the day now shown, without reopening the dialog.
        QTest::mouseClick(f.form->FindDialogDiary->findButton(), Qt::LeftButton);
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 11));
        QTest::mouseClick(f.form->FindDialogDiary->findButton(), Qt::LeftButton);
        // No later day holds the text: the day stays 2026-12-11 and the miss message appears once.
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 11));
        QCOMPARE(f.dialogs.texts(), QStringList{kMiss});
    }

    void thePendingEditOfTheDayIsStoredFirst()
    {
        SearchFixture f;
        f.pick(QDate(2026, 12, 3));
        f.form->DBRetEditOtenki->setFocus(Qt::MouseFocusReason);
        // The weather is typed but not posted, and the find must store it before it searches.
        testsupport::typeText(f.form->DBRetEditOtenki, QStringLiteral("雪"));
        f.find(QStringLiteral("存在しない"), true);
        QCOMPARE(f.dialogs.texts(), QStringList{kMiss});
        // Exactly one stored row for 2026-12-03 carries the weather typed before the search.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE \"DATE\" = '2026-12-03' AND WEATHER = '雪'")), 1);
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 3));
    }

    void theDialogOpensOverTheWindowsCorner()
    {
        SearchFixture f;
        QTest::mouseClick(f.form->BitBtnHonmonKensaku, Qt::LeftButton);
        QVERIFY(f.form->FindDialogDiary->isVisible());
        // The dialog sits at the window frame's top-left corner and, not being modal, leaves the
        // main window usable.
        QCOMPARE(f.form->FindDialogDiary->pos(), f.form->frameGeometry().topLeft());
        QVERIFY(!f.form->FindDialogDiary->isModal());
    }
};

QTEST_MAIN(TestDiaryTextSearch)
#include "tst_diary_text_search.moc"
