/*
 * Drives the main diary window through a test fixture against a temporary database and settings
 * store, checking that the day shown by the diary, the date picker and the cash-line lists stays
 * in step as the user picks days, types, switches tabs and closes the window. Each test builds a
 * Fixture from seeded diary days and cash lines, usually shows the form, and acts on it with QTest
 * key and mouse events. It then checks widgets, the data module's datasets and SQL counts on
 * JPDIARY and KINSEN. Settings tests stop and restart the fixture to see what a close writes and
 * what the next start reads back. Dialogs are scripted, so the form's messages are collected for
 * comparison and font choices are answered in advance.
 */
#include "cashbook/TekiHistFile.h"
#include "components/CapNavi/CaptionDBNavi.h"
#include "components/ReturnCompo/DBReturnEdit.h"
#include "data/DtmDabrena.h"
#include "diary/LookBackPanel.h"
#include "platform/db/Statement.h"
#include "platform/settings/Registry.h"
#include "platform/widgets/AppInfo.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/DBGridView.h"
#include "platform/widgets/DBMemo.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/MarkedCalendar.h"
#include "platform/widgets/NavButton.h"
#include "tests/support/DatabaseMode.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempHome.h"
#include "tests/support/Typing.h"
#include "tests/ui/FormFixture.h"
#include "ui/main/FormDabrena.h"

#include <QAction>
#include <QScreen>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using testsupport::TempHome;
using ui::TFormDabrena;

using testsupport::Fixture;
using testsupport::insertDay;
using testsupport::insertLine;
using testsupport::kToday;


// One test slot per behaviour; slots ending in _data feed rows to the slot of the same name
// without the suffix, which runs once per row with a fresh Fixture.
class TestFormDabrena : public QObject {
    Q_OBJECT

private slots:
    void startsOnTodaysRecord()
    {
        // Only 12-01 is seeded, so the one empty record on 2026-12-13 counted next can only come
        // from startup making a blank record for today, with no weather, text or picture.
        Fixture f({insertDay("2026-12-01")});
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE \"DATE\" = '2026-12-13' AND WEATHER IS NULL "
                                        "AND DIARY IS NULL AND PICTURE IS NULL")),
                 1);
        QCOMPARE(f.diaryDay(), kToday);
        QCOMPARE(f.pickerDay(), kToday);
        f.show();
        // Startup lands on the diary page with the weather edit focused, so the user can start
        // typing at once; QTRY waits because focus arrives only after show.
        QCOMPARE(f.form->cxPageControl1->currentWidget(), f.form->cxTabSheetNikki);
        QTRY_COMPARE(QApplication::focusWidget(), f.form->DBRetEditOtenki);
        QCOMPARE(f.form->windowTitle(), QStringLiteral("だぶれなFB（Unicode版）"));
        QCOMPARE(f.form->CaptionDBNavi1->button(widgets::NavigateBtn::Post)->text(), QStringLiteral(" 登録"));
        // The diary navigator offers no Insert button, because days are made by picking them
        // rather than by appending.
        QVERIFY(!f.form->CaptionDBNavi1->isButtonVisible(widgets::NavigateBtn::Insert));
        // In the window's font, labels show their whole text and disabled captions stay grey.
        auto* weatherLabel = f.form->findChild<QLabel*>(QStringLiteral("Label1"));
        // The label must be at least as wide as its text measured in its own font metrics, so the
        // window font does not clip it.
        QVERIFY(weatherLabel->width() >= weatherLabel->fontMetrics().horizontalAdvance(weatherLabel->text()));
        QVERIFY(!f.form->CaptionDBNavi2->button(widgets::NavigateBtn::Post)->isEnabled());
        // The second navigator's Post is disabled here, and its disabled text colour must differ
        // from the active one so the user can see that.
        QVERIFY(f.form->CaptionDBNavi2->palette().color(QPalette::Disabled, QPalette::ButtonText)
                != f.form->CaptionDBNavi2->palette().color(QPalette::Active, QPalette::ButtonText));
    }

    void dateNavigation_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("days");
        // Counts include today's record made at startup: 12-01 already exists, so JPDIARY holds 2
        // rows; 11-30 has none, so picking it makes a third.
        QTest::newRow("a day with a record") << QDate(2026, 12, 1) << 2;
        QTest::newRow("a day without one") << QDate(2026, 11, 30) << 3;
    }

    void dateNavigation()
    {
        QFETCH(QDate, day);
        QFETCH(int, days);
        // One cash line on 12-01 lets the test check that the day's line list follows the diary's
        // day.
        Fixture f({insertDay("2026-12-01"), insertLine("2026-12-01", "100", "パン")});
        f.pick(day);
        QCOMPARE(f.diaryDay(), day);
        QCOMPARE(f.pickerDay(), day);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY")), days);
        // Only 12-01 has a line, so the day's list shows 1 line there and 0 on 11-30.
        QCOMPARE(f.dm->IBTableKinsen->recordCount(), day == QDate(2026, 12, 1) ? 1 : 0);
        // Whether the day was found or newly made, the diary dataset must end up posted and in
        // Browse, not left in Insert.
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Browse);
    }

    void steppingThePickerMakesEveryDay()
    {
        Fixture f;
        f.show();
        widgets::DatePicker* picker = f.form->DateTimePickerDiary;
        picker->setFocus();
        // The Down key acts on the focused section, so the day section is selected first to step
        // one day at a time.
        picker->setCurrentSection(QDateTimeEdit::DaySection);
        for (int i = 0; i < 3; ++i) QTest::keyClick(picker, Qt::Key_Down);
        // Three Down presses from 12-13 give 12-10, and every day stepped through gets a record:
        // 12-12, 12-11 and 12-10 plus today makes 4.
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 10));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY")), 4);
    }

    void aDateTypedIntoThePickerLandsOnThatDay_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("month");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("to");
        QTest::newRow("30 from the 25th") << "2026-12-25" << false << "30" << "2026-12-30";
        QTest::newRow("27 from the 13th") << "2026-12-13" << false << "27" << "2026-12-27";
        // The last row edits the month section instead of the day, taking 12-02 to 11-02, which
        // has no record yet and so must be made.
        QTest::newRow("month 11 from the 2nd") << "2026-12-02" << true << "11" << "2026-11-02";
    }

    void aDateTypedIntoThePickerLandsOnThatDay()
    {
        QFETCH(QString, from);
        QFETCH(bool, month);
        QFETCH(QString, digits);
        QFETCH(QString, to);
        // 12-25 and 12-02 exist so that the From days need no new record; only the typed target
        // should be added.
        Fixture f({insertDay("2026-12-25"), insertDay("2026-12-02")});
        f.show();
        f.pick(QDate::fromString(from, Qt::ISODate));
        widgets::DatePicker* picker = f.form->DateTimePickerDiary;
        // A click near the left end of the line edit puts the focus and cursor in the picker's
        // text rather than on its drop-down arrow.
        QTest::mouseClick(picker->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(4, picker->height() / 2));
        QTRY_VERIFY(picker->hasFocus());
        // Home goes to the first section; one Tab then reaches the month and a second Tab reaches
        // the day.
        QTest::keyClick(picker, Qt::Key_Home);
        QTest::keyClick(picker, Qt::Key_Tab);
        if (!month) QTest::keyClick(picker, Qt::Key_Tab);
        // Digits are typed one by one, so the first digit alone briefly forms a date, such as the
        // 3rd while typing 30; the count below shows no record was made for it.
        for (const QChar digit : digits) QTest::keyClick(picker, digit.toLatin1());
        const QDate day = QDate::fromString(to, Qt::ISODate);
        QCOMPARE(f.diaryDay(), day);
        QCOMPARE(f.pickerDay(), day);
        // No day on the way was made: today, the two days there were and this one.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY")), 4);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE \"DATE\" = '%1'").arg(to)), 1);
        // What is typed next belongs to that day.
        QTest::mouseClick(f.form->DBRetEditOtenki, Qt::LeftButton);
        testsupport::typeText(f.form->DBRetEditOtenki, QStringLiteral("雪"));
        QTest::mouseClick(f.form->CaptionDBNavi1->button(widgets::NavigateBtn::Post), Qt::LeftButton);
        // The weather typed after the jump must be posted against the target date, not the day
        // typed from.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE WEATHER = '雪' AND \"DATE\" = '%1'").arg(to)), 1);
    }

    void aDayClickedInThePopUpOpensThatDay()
    {
        Fixture f({insertDay("2026-12-05")});
        f.show();
        f.form->DBRetEditOtenki->setFocus(Qt::MouseFocusReason);
        // Text is left unposted on today's record so the test can see it stored when the pop-up
        // moves the day.
        testsupport::typeText(f.form->DBRetEditOtenki, QStringLiteral("曇り"));
        widgets::DatePicker* picker = f.form->DateTimePickerDiary;
        // The drop-down arrow at the right end.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
        widgets::MarkedCalendar* popup = picker->markedCalendar();
        QTRY_VERIFY(popup->isVisible());
        // The calendar's day grid is found by its Qt internal object name.
        auto* days = popup->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(days);
        // The first 5 from the top is December's: the rows above hold November's last days.
        QModelIndex fifth;
        // Both loop conditions stop as soon as a match is found, so the first "5" in reading order
        // is taken.
        for (int row = 0; row < days->model()->rowCount() && !fifth.isValid(); ++row)
            for (int column = 0; column < days->model()->columnCount() && !fifth.isValid(); ++column)
                if (days->model()->index(row, column).data().toString() == QLatin1String("5"))
                    fifth = days->model()->index(row, column);
        QVERIFY(fifth.isValid());
        // The click goes to the viewport, as a user's click would, at the cell's centre.
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(fifth).center());
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 5));
        QCOMPARE(f.pickerDay(), QDate(2026, 12, 5));
        // The weather edit now shows 12-05's empty weather rather than the text typed on today.
        QCOMPARE(f.form->DBRetEditOtenki->text(), QString());
        // What was typed on the day left was stored with it, and no day on the way was made.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE WEATHER = '曇り' AND \"DATE\" = '2026-12-13'")), 1);
        // Two rows are 12-05 and today; the days between were skipped, not made.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY")), 2);
    }

    void tabInTheDiaryGoesOnToTheLoadButton()
    {
        Fixture f;
        f.show();
        QTest::mouseClick(f.form->DBMemoDiary->viewport(), Qt::LeftButton);
        QTRY_VERIFY(f.form->DBMemoDiary->hasFocus());
        testsupport::typeText(f.form->DBMemoDiary, QStringLiteral("晴れた"));
        // Tab must leave the memo and move focus instead of being inserted as a tab character into
        // the text.
        QTest::keyClick(f.form->DBMemoDiary, Qt::Key_Tab);
        QCOMPARE(f.form->DBMemoDiary->toPlainText(), QStringLiteral("晴れた"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.form->BitBtnGazouLoad));
    }

    void typedTextIsKeptWhenTheDayChanges()
    {
        Fixture f;
        f.show();
        f.form->DBRetEditOtenki->setFocus();
        // The text is left unposted, so the day change itself must post it before leaving today.
        QTest::keyClicks(f.form->DBRetEditOtenki, "hare");
        f.pick(QDate(2026, 12, 12));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE \"DATE\" = '2026-12-13' AND WEATHER = 'hare'")), 1);
    }

    void aFailingAppendPutsThePickerBack()
    {
        // The true second argument makes the day picked in this test fail to be made; 12-05's line
        // checks that the day's cash lines stay loaded.
        Fixture f({insertDay("2026-12-01"), insertDay("2026-12-05"), insertDay("2026-12-09"),
                   insertLine("2026-12-05", "100", "五日")},
                  true);
        // Today could not be made either: the diary stays on the day it has.
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 1));
        QCOMPARE(f.pickerDay(), QDate(2026, 12, 1));
        f.pick(QDate(2026, 12, 5));
        // 12-07 has no record and cannot be made, so the form must go back to 12-05, the day it
        // was on, rather than stay on 12-07.
        f.pick(QDate(2026, 12, 7));
        // Controls, cash lines and picker agree on the day that was current.
        QCOMPARE(f.pickerDay(), QDate(2026, 12, 5));
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 5));
        // data::DiaryDate, the shared current day, must also go back, along with the line field
        // that shows 12-05's line.
        QCOMPARE(data::DiaryDate, QDate(2026, 12, 5));
        QCOMPARE(f.dm->IBStringField4->asString(), QStringLiteral("五日"));
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Browse);
        // Three seeded days and no more: the failed day left no row behind, and no message was
        // shown.
        QCOMPARE(f.dm->IBTableDiary->recordCount(), 3);
        QCOMPARE(f.dialogs.texts(), QStringList());
    }

    void tabChanges()
    {
        // Lines on four days: 11-01 has no diary record, 12-01 and 12-02 do, and 12-02 has two
        // lines, coded 100 and 200.
        Fixture f({insertDay("2026-12-01"), insertDay("2026-12-02"), insertLine("2026-11-01", "100", "零"),
                   insertLine("2026-12-01", "100", "一"), insertLine("2026-12-02", "100", "二"),
                   insertLine("2026-12-02", "200", "三")});
        f.show();
        QTabWidget* tabs = f.form->cxPageControl1;
        QWidget* cashGrid = f.form->cxGridKinsenItiran->view();
        f.pick(QDate(2026, 12, 2));
        tabs->setCurrentWidget(f.form->cxTabSheetKinsenItiran);
        // On the cash list page the top and bottom diary panels are hidden and only the panel
        // under the top shows.
        QVERIFY(!f.form->PanelTop->isVisible());
        QVERIFY(!f.form->PanelBottom->isVisible());
        QVERIFY(f.form->PanelTopUnder->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), cashGrid);
        // The cash list shows every line in order: 零 on 11-01, 一 on 12-01, then 二 and 三 on 12-02.
        QCOMPARE(f.dm->IBTableKinsenItiranTEKIYOU->asString(), QStringLiteral("二"));  // the day's first line

        // Back on a diary tab, the diary goes to the day of the cash line the
        // user left, when that day has a record.
        QTest::keyClick(cashGrid, Qt::Key_Up);
        QCOMPARE(f.dm->IBTableKinsenItiranTEKIYOU->asString(), QStringLiteral("一"));
        tabs->setCurrentWidget(f.form->cxTabSheetNikki);
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 1));
        QCOMPARE(f.pickerDay(), QDate(2026, 12, 1));
        // A line of a day without a record moves the diary nowhere and makes no day.
        tabs->setCurrentWidget(f.form->cxTabSheetKinsenItiran);
        QCOMPARE(f.dm->IBTableKinsenItiranTEKIYOU->asString(), QStringLiteral("一"));
        QTest::keyClick(cashGrid, Qt::Key_Up);
        QCOMPARE(f.dm->IBTableKinsenItiranTEKIYOU->asString(), QStringLiteral("零"));
        tabs->setCurrentWidget(f.form->cxTabSheetNikki);
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 1));
        // 11-01 has no diary record, so the diary stays on 12-01 and no record for 11-01 is made.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE \"DATE\" = '2026-11-01'")), 0);
        QVERIFY(f.form->PanelBottom->isVisible());
        // Between the two diary tabs the diary never moves.
        f.pick(QDate(2026, 12, 2));
        // The diary list tab shares the diary's day, so switching to it and back never hands a
        // line's day over.
        tabs->setCurrentWidget(f.form->cxTabSheetItiran);
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 2));
        tabs->setCurrentWidget(f.form->cxTabSheetNikki);
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 2));

        // A day without lines lands the cash list on its last line.
        f.pick(kToday);
        tabs->setCurrentWidget(f.form->cxTabSheetKinsenItiran);
        QCOMPARE(f.dm->IBTableKinsenItiranTEKIYOU->asString(), QStringLiteral("三"));
        // A line entered in the cash list shows in the day's lines after the next change.
        f.dm->IBTableKinsenItiran->append();
        f.dm->IBTableKinsenItiranDATE->setAsDate(QDate(2026, 12, 2));
        f.dm->IBTableKinsenItiranCODE->setAsString(QStringLiteral("300"));
        tabs->setCurrentWidget(f.form->cxTabSheetNikki);
        // The diary follows the new line's day, 12-02, and that day's lines now hold 3: 二, 三 and
        // the new one.
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 2));
        QCOMPARE(f.dm->IBTableKinsen->recordCount(), 3);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '300'")), 1);
    }

    void aNewDiaryRowWithoutItsDayIsDropped_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("the navigator's cancel") << "navigator";
        QTest::newRow("moving off the row") << "up";
        // The last two rows close the window, one by close() and one by the form's sign-out slot;
        // neither may store the half-made row.
        QTest::newRow("closing the window") << "close";
        QTest::newRow("a logout signal") << "signal";
    }

    void aNewDiaryRowWithoutItsDayIsDropped()
    {
        QFETCH(QString, way);
        Fixture f({insertDay("2026-12-01")});
        f.show();
        f.form->cxPageControl1->setCurrentWidget(f.form->cxTabSheetItiran);
        QWidget* grid = f.form->cxGridDiary->view();
        // The diary list grid receives focus once its page is shown; QTRY waits for that.
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        // Down on the last row, today's, appends a row.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Insert);
        if (way == QLatin1String("esc")) QTest::keyClick(grid, Qt::Key_Escape);
        if (way == QLatin1String("navigator"))
            QTest::mouseClick(f.form->CaptionDBNavi1->button(widgets::NavigateBtn::Cancel), Qt::LeftButton);
        if (way == QLatin1String("up")) QTest::keyClick(grid, Qt::Key_Up);
        if (way == QLatin1String("close")) QVERIFY(f.form->close());
        if (way == QLatin1String("signal")) f.form->closeOnSignal();
        QCOMPARE(f.dialogs.texts(), QStringList());
        // Two rows remain, 12-01 and today; the appended row without a date was never stored and
        // no dialog asked about it.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY")), 2);
        // A closed window has no state left to check, so those two ways end here.
        if (way == QLatin1String("close") || way == QLatin1String("signal")) {
            QVERIFY(!f.form->isVisible());
            return;
        }
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Browse);
        QCOMPARE(f.dm->IBTableDiary->recordCount(), 2);
        // After dropping the row the diary is back on today, the last row the cursor left.
        QCOMPARE(f.diaryDay(), kToday);
        QCOMPARE(f.pickerDay(), kToday);
    }

    void aNewDiaryRowWithATakenDayIsRefusedAndStaysEditable()
    {
        Fixture f({insertDay("2026-12-01")});
        // The helper appends a row in the diary list and enters 12-01, a day that already has a
        // record.
        widgets::DBGridView* grid = f.newDiaryListRow(QDate(2026, 12, 1));
        // Moving off the row tries to post it; the duplicate day is refused with a message and the
        // row stays in Insert for correcting.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(f.dialogs.texts(),
                 QStringList{QStringLiteral("この日付の日記はすでにあります。\r\n別の日付を入力するか、取り消してください。")});
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Insert);
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 1));
        // A free day typed over it stores it; Esc instead would have dropped it.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        QTest::keyClick(grid, Qt::Key_Home);
        // Home goes to the date cell and the typed digits replace the date with 12-05, which no
        // record has.
        testsupport::typeToFocus(QStringLiteral("20261205"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Browse);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE \"DATE\" = '2026-12-05'")), 1);
        // The second post succeeded without a further message; the one message is the earlier
        // refusal.
        QCOMPARE(f.dialogs.texts().size(), 1);
    }

    void aRefusedDuplicateDayIsDroppedByEsc()
    {
        Fixture f({insertDay("2026-12-01")});
        f.newDiaryListRow(QDate(2026, 12, 1));
        // The first Esc closes the weather cell Enter opened, the second drops the row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Browse);
        // The dropped row leaves the two rows, 12-01 and today, both in the dataset and in the
        // table.
        QCOMPARE(f.dm->IBTableDiary->recordCount(), 2);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY")), 2);
        // The window still closes normally after the dropped row.
        QVERIFY(f.form->close());
    }

    void aNewDayMadeByThePickerLeadsTheCashList()
    {
        // Lines of a day that has no diary record yet.
        Fixture f({insertLine("2026-11-30", "100", "前"), insertLine("2026-12-05", "100", "後")});
        f.show();
        // Picking 11-30 makes a record for it and sets the shared day, which then chooses the cash
        // line: 前 on 11-30 rather than 後 on 12-05.
        f.pick(QDate(2026, 11, 30));
        QCOMPARE(data::DiaryDate, QDate(2026, 11, 30));
        f.form->cxPageControl1->setCurrentWidget(f.form->cxTabSheetKinsenItiran);
        QCOMPARE(f.dm->IBTableKinsenItiranTEKIYOU->asString(), QStringLiteral("前"));
    }

    void leavingTheCashListByItsTabHandsOverItsLine_data()
    {
        QTest::addColumn<QString>("start");     // the diary's day before
        QTest::addColumn<bool>("fromGrid");     // the focus in the day's grid, else in the picker
        QTest::addColumn<QString>("landed");    // the diary's day after 金銭一覧 and back
        QTest::newRow("a day with lines, from its grid") << "2026-11-02" << true << "2026-11-02";
        // Today has no lines, so the cash list lands on its last line, 後 on 12-01, and coming back
        // moves the diary to that day.
        QTest::newRow("today without lines, from the picker") << "2026-12-13" << false << "2026-12-01";
    }

    void leavingTheCashListByItsTabHandsOverItsLine()
    {
        QFETCH(QString, start);
        QFETCH(bool, fromGrid);
        QFETCH(QString, landed);
        Fixture f({insertDay("2026-11-02"), insertDay("2026-12-01"), insertLine("2026-11-02", "100", "前"),
                   insertLine("2026-12-01", "100", "後")});
        f.show();
        f.pick(QDate::fromString(start, Qt::ISODate));
        if (fromGrid) {
            widgets::DBGridView* day = f.form->cxGridKinsen->view();
            // A click in column 2 of the day's first line makes that line current before the tab
            // is left.
            QTest::mouseClick(day->viewport(), Qt::LeftButton, {}, day->visualRect(day->model()->index(0, 2)).center());
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(day));
        } else {
            // Clicking the picker leaves focus outside the day's grid, so no line of the day is
            // handed over.
            QTest::mouseClick(f.form->DateTimePickerDiary, Qt::LeftButton);
        }
        f.clickTab(f.form->cxTabSheetKinsenItiran);
        // Reached by its tab, the cash list page puts focus in its grid.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.form->cxGridKinsenItiran->view()));
        f.clickTab(f.form->cxTabSheetNikki);
        QCOMPARE(f.diaryDay(), QDate::fromString(landed, Qt::ISODate));
        QCOMPARE(f.pickerDay(), QDate::fromString(landed, Qt::ISODate));
    }

    void leavingTheDiaryListKeepsItsDay()
    {
        Fixture f({insertDay("2026-12-01"), insertLine("2026-12-01", "100", "一")});
        f.show();
        f.clickTab(f.form->cxTabSheetItiran);
        widgets::DBGridView* list = f.form->cxGridDiary->view();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
        // The first day, with Ctrl+Home, then away by the tab.
        QTest::keyClick(list, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 1));
        f.clickTab(f.form->cxTabSheetKinsenItiran);
        // Leaving by the tab must hand 12-01 to the shared day and the picker, not let the diary
        // fall back to today.
        QCOMPARE(data::DiaryDate, QDate(2026, 12, 1));
        QCOMPARE(f.pickerDay(), QDate(2026, 12, 1));
    }

    void ctrlTabInAListChangesTheTabNotTheDay()
    {
        Fixture f({insertDay("2026-12-01"), insertDay("2026-12-02"), insertLine("2026-12-01", "100", "一")});
        f.show();
        f.clickTab(f.form->cxTabSheetItiran);
        widgets::DBGridView* list = f.form->cxGridDiary->view();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
        const QDate day = f.diaryDay();
        // On the last cell of the last row, where a cell step would wrap to the first day.
        list->setCurrentIndex(list->model()->index(list->model()->rowCount() - 1, list->model()->columnCount() - 1));
        QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(f.form->cxPageControl1->currentWidget(), f.form->cxTabSheetKinsenItiran);
        // The shared day stays as it was before Ctrl+Tab, even with the cursor on the last cell.
        QCOMPARE(data::DiaryDate, day);
        // Back from the cash list, whose line the diary then follows, as any way back does.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.form->cxPageControl1->currentWidget(), f.form->cxTabSheetItiran);
    }

    void firstCloseWritesOnlyTheOptions()
    {
        Fixture f;
        f.show();
        f.stop();
        // Both options are stored unchecked as "0" on the first close.
        QCOMPARE(f.setting(QStringLiteral("Position"), QStringLiteral("Checked")), QStringLiteral("0"));
        QCOMPARE(f.setting(QStringLiteral("HighSpeed"), QStringLiteral("Checked")), QStringLiteral("0"));
        settings::Registry key;
        QVERIFY(key.openKey(QLatin1Char('\\') + TFormDabrena::settingsKey(), false));
        QStringList sections = key.keyNames();
        sections.sort();
        // Only these three sections exist after a first close; the sorted list makes the order not
        // matter.
        QCOMPARE(sections, (QStringList{"HighSpeed", "LookBack", "Position"}));
        QCOMPARE(f.setting(QStringLiteral("LookBack"), QStringLiteral("MondayFirst")), QStringLiteral("0"));
        QCOMPARE(f.setting(QStringLiteral("LookBack"), QStringLiteral("FoldKana")), QStringLiteral("0"));
        QVERIFY(key.openKey(QStringLiteral("Position"), false));
        // With position keeping off, the Position section holds just its Checked flag and no
        // bounds.
        QCOMPARE(key.valueNames(), QStringList{QStringLiteral("Checked")});
        settings::Registry font;
        QVERIFY(font.openKey(QStringLiteral("\\Software\\Morlith\\DabrenaFB\\Font\\Font"), false));
        // The window font is stored under a key apart from the program's own settings, as five
        // values.
        QCOMPARE(font.valueNames(), (QStringList{"FormDabrena_FontName", "FormDabrena_FontSize", "FormDabrena_FontColor",
                                                 "FormDabrena_FontStyle", "FormDabrena_FontCharset"}));
        QCOMPARE(font.readString(QStringLiteral("FormDabrena_FontName")), QStringLiteral("Meiryo UI"));
        // The character set is stored as a number, 128 here.
        QCOMPARE(font.readString(QStringLiteral("FormDabrena_FontCharset")), QStringLiteral("128"));
    }

    void aWindowKeptOffEveryScreenComesBackOnOne_data()
    {
        QTest::addColumn<QRect>("kept");    // Left, Top, Width, Height as stored
        QTest::addColumn<QRect>("shown");   // the outer bounds shown
        QTest::newRow("on the screen") << QRect(40, 30, 900, 700) << QRect(40, 30, 900, 700);
        // The window is centred on the 1920 x 1080 screen: (1920 - 900) / 2 = 510 and (1080 - 700)
        // / 2 = 190.
        QTest::newRow("a screen taken away") << QRect(5000, -3000, 900, 700) << QRect(510, 190, 900, 700);
        // The height is cut to the screen's 1080 and the top moved to 0, while the left edge stays
        // at 100.
        QTest::newRow("taller than any screen") << QRect(100, 50, 900, 99999) << QRect(100, 0, 900, 1080);
        QTest::newRow("its top above the screen") << QRect(100, -400, 900, 700) << QRect(510, 190, 900, 700);
        // A right edge at 1500 + 900 = 2400 passes the screen's 1920, so the window moves left to
        // 1920 - 900 = 1020.
        QTest::newRow("half off the right edge") << QRect(1500, 100, 900, 700) << QRect(1020, 100, 900, 700);
    }

    void aWindowKeptOffEveryScreenComesBackOnOne()
    {
        QFETCH(QRect, kept);
        QFETCH(QRect, shown);
        Fixture f;
        // Position keeping must be on for the bounds to be read back at the next start.
        f.form->NPositionSize->setChecked(true);
        f.show();
        // Stopping first lets the first close write the section, and the test then overwrites its
        // values.
        f.stop();
        // What a run on another screen arrangement left behind.
        settings::Registry key;
        QVERIFY(key.openKey(QLatin1Char('\\') + TFormDabrena::settingsKey() + QStringLiteral("\\Position"), false));
        key.writeString(QStringLiteral("Left"), QString::number(kept.left()));
        key.writeString(QStringLiteral("Top"), QString::number(kept.top()));
        key.writeString(QStringLiteral("Width"), QString::number(kept.width()));
        key.writeString(QStringLiteral("Height"), QString::number(kept.height()));
        key.closeKey();
        f.start();
        f.show();
        QCOMPARE(f.form->frameGeometry(), shown);
        // Whatever was stored, the shown window must lie wholly within the primary screen's
        // available area.
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(f.form->frameGeometry()));
    }

    void positionAndSizesSurviveARestart()
    {
        Fixture f;
        f.form->NPositionSize->setChecked(true);
        f.show();
        f.form->move(40, 30);
        f.form->resize(900, 700);
        f.form->Splitter2->setSizes({300, 250});
        f.form->Splitter1->setSizes({300, 400});
        f.form->cxGridKinsen->setColumnWidth(0, 70);
        f.form->cxGridDiary->setColumnWidth(1, 120);
        f.form->cxPageControl1->setCurrentWidget(f.form->cxTabSheetFurikaeri);
        f.form->LookBackPanel1->SplitterLookBack->setSizes({420, 400});
        // Pending resize events are processed so that the sizes read back are the ones laid out.
        QApplication::processEvents();
        // The widths are read after layout rather than taken from the numbers set, because
        // splitters and columns may adjust what they are given.
        const int lookBackLeft = f.form->LookBackPanel1->SplitterLookBack->sizes().value(0);
        const int bottom = f.form->PanelBottom->height();
        const int left = f.form->PanelDiaryLeft->width();
        const QList<int> kinsen{f.form->cxGridKinsen->columnWidth(0), f.form->cxGridKinsen->columnWidth(1),
                                f.form->cxGridKinsen->columnWidth(2)};
        const QList<int> diary{f.form->cxGridDiary->columnWidth(0), f.form->cxGridDiary->columnWidth(1)};
        const QRect outer = f.form->frameGeometry();
        f.stop();
        // The outer bounds, frame included.
        QCOMPARE(f.setting(QStringLiteral("Position"), QStringLiteral("Width")), QString::number(outer.width()));
        QCOMPARE(f.setting(QStringLiteral("Position"), QStringLiteral("Left")), QString::number(outer.left()));
        // The bottom panel's height is kept in its own Height section.
        QCOMPARE(f.setting(QStringLiteral("Height"), QStringLiteral("PanelBottom")), QString::number(bottom));

        f.start();
        QVERIFY(f.form->NPositionSize->isChecked());
        f.show();
        // QTRY waits because the splitter sizes come back only after the form is laid out.
        QTRY_COMPARE(f.form->PanelBottom->height(), bottom);
        QCOMPARE(f.form->frameGeometry().topLeft(), outer.topLeft());
        // The stored outer bounds give back the same client size, 900 x 700.
        QCOMPARE(f.form->size(), QSize(900, 700));
        QCOMPARE(f.form->PanelDiaryLeft->width(), left);
        QCOMPARE(f.form->cxGridKinsen->columnWidth(0), kinsen[0]);
        QCOMPARE(f.form->cxGridKinsen->columnWidth(1), kinsen[1]);
        QCOMPARE(f.form->cxGridKinsen->columnWidth(2), kinsen[2]);
        QCOMPARE(f.form->cxGridDiary->columnWidth(0), diary[0]);
        QCOMPARE(f.form->cxGridDiary->columnWidth(1), diary[1]);
        // The look-back splitter is checked only after its page is shown again.
        f.form->cxPageControl1->setCurrentWidget(f.form->cxTabSheetFurikaeri);
        QCOMPARE(f.form->LookBackPanel1->SplitterLookBack->sizes().value(0), lookBackLeft);
    }

    void unreadableNumbersReadAsDefaults()
    {
        Fixture f;
        f.stop();
        settings::Registry key;
        QVERIFY(key.openKey(QLatin1Char('\\') + TFormDabrena::settingsKey() + QStringLiteral("\\Position"), true));
        // Each unreadable value falls back on its own: Width "wide" and a binary Top give defaults
        // while Left 12 is kept.
        key.writeString(QStringLiteral("Checked"), QStringLiteral("1"));
        key.writeString(QStringLiteral("Width"), QStringLiteral("wide"));
        key.writeString(QStringLiteral("Left"), QStringLiteral("12"));
        key.writeBinary(QStringLiteral("Top"), QByteArray("\x01", 1));  // not even text
        QVERIFY(key.openKey(QLatin1Char('\\') + TFormDabrena::settingsKey() + QStringLiteral("\\HighSpeed"), true));
        // "yes" is not read as checked, so high speed stays off below.
        key.writeString(QStringLiteral("Checked"), QStringLiteral("yes"));
        QVERIFY(key.openKey(QStringLiteral("\\Software\\Morlith\\DabrenaFB\\Font\\Font"), true));
        key.writeString(QStringLiteral("FormDabrena_FontName"), QStringLiteral("ＭＳ 明朝"));
        // The colour is not a number, and its message is the only one the start shows.
        key.writeString(QStringLiteral("FormDabrena_FontColor"), QStringLiteral("purplish"));
        f.start();
        // The damaged colour is reported; the name read before it stays.
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("''purplish'' は整数ではありません")});
        QCOMPARE(f.form->WindowFont.Name, QStringLiteral("ＭＳ 明朝"));
        QVERIFY(f.form->NPositionSize->isChecked());
        QVERIFY(!f.form->NHighSpeed->isChecked());
        // The default width 770 is under the window's least width 790.
        QCOMPARE(f.form->width(), 790);
        // Left 12 was readable and is used; Top was binary and gives 0.
        QCOMPARE(f.form->x(), 12);
        QCOMPARE(f.form->y(), 0);
    }

    void renamingTheProgramStartsFreshButSharesTheFont()
    {
        Fixture f;
        f.form->NPositionSize->setChecked(true);
        // The font is changed in memory and written by the stop that follows.
        f.form->WindowFont.Name = QStringLiteral("ＭＳ 明朝");
        f.stop();
        // The program name is part of the settings key, so the restart reads an empty section and
        // position keeping is off.
        widgets::AppInfo::setProgramName(QStringLiteral("DabrenaFB2"));
        f.start();
        QVERIFY(!f.form->NPositionSize->isChecked());
        // The font lives under a key apart from the program's settings, so the renamed program
        // still gets it and applies it to the window.
        QCOMPARE(f.form->WindowFont.Name, QStringLiteral("ＭＳ 明朝"));
        QCOMPARE(f.form->font().family(), QStringLiteral("ＭＳ 明朝"));
        // The program name is process-wide state, so it is put back for the tests that follow.
        widgets::AppInfo::setProgramName(QStringLiteral("DabrenaFB"));
    }

    void highSpeedSwitchesSortingOff()
    {
        Fixture f;
        f.show();
        QVERIFY(!f.form->NHighSpeed->isChecked());
        // The menu item toggles itself, as a click on it does.
        f.form->NHighSpeed->trigger();
        QVERIFY(f.form->NHighSpeed->isChecked());
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("次回の起動時から有効になります。")});
        // Sorting stays on in the running window; the choice only takes effect at the next start.
        QVERIFY(f.form->cxGridDiary->sortingEnabled());  // only from the next start
        f.stop();
        f.start();
        QVERIFY(f.form->NHighSpeed->isChecked());
        QVERIFY(!f.form->cxGridDiary->sortingEnabled());
        // After restart, sorting is off and column 1 cannot be filtered either.
        QVERIFY(!f.form->cxGridDiary->model()->column(1).filterable);
    }

    void aPendingLineThatCannotBeStoredKeepsTheWindowOpen()
    {
        Fixture f;
        f.show();
        f.form->NPositionSize->setChecked(true);
        // A cash line with a description but no code is left pending, so the close must try to
        // post it.
        f.dm->IBTableKinsen->append();
        f.dm->IBStringField4->setAsString(QStringLiteral("コードなし"));
        // The failed post refuses the close and keeps the window on screen with the required-field
        // message.
        QVERIFY(!f.form->close());
        QVERIFY(f.form->isVisible());
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("項目 'コード' の値が必要です")});
        // The Position Checked set true was not written, because the close stopped before saving
        // settings.
        QCOMPARE(f.setting(QStringLiteral("Position"), QStringLiteral("Checked")), QStringLiteral("<none>"));
        // The pending line is cancelled so the dataset is not left in Insert.
        f.dm->IBTableKinsen->cancel();
    }

    void descriptionListIsLoaded()
    {
        // Built without the Fixture so the history file exists before the data module and form are
        // created and read it.
        TempHome home(kToday);
        QVERIFY(QDir().mkpath(home.tableDir()));
        QFile file(cashbook::TekiHistFile::pathIn(home.tableDir()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Three CRLF lines, the middle one empty.
        file.write("\x90\x48\x94\xEF\r\n\r\nbus\r\n");
        file.close();
        TempHome::createBook(home.tableDir());
        testsupport::ScriptedDialogs dialogs;
        data::TDtmDabrena dm({});
        TFormDabrena form(dm);
        const widgets::DBGridModel& model = *form.cxGridKinsen->model();
        QCOMPARE(model.column(form.cxGridKinsen->columnIndex(QStringLiteral("cxGridKinsenDBTableView1Tekiyou"))).items,
                 (QStringList{"食費", "", "bus"}));
    }

    void commandsSaySomething()
    {
        Fixture f;
        f.form->bVersion->trigger();
        QVERIFY(f.dialogs.texts().last().startsWith(QStringLiteral("だぶれなFB Ver.1.0.2.20231210\r\n")));
        // Exactly two line breaks in the version message, shown with no caption.
        QCOMPARE(f.dialogs.texts().last().count(QStringLiteral("\r\n")), 2);
        QCOMPARE(f.dialogs.shown().last().caption, QString());
        // The help file named in the temporary home does not exist, so the help command reports it
        // missing.
        widgets::AppInfo::setHelpFile(f.home.filePath(QStringLiteral("DabrenaFB.chm")));
        f.form->hShowHelp->trigger();
        QVERIFY(f.dialogs.texts().last().startsWith(QStringLiteral("ヘルプファイルが見つかりません。")));
    }

    void fontCommandKeepsTheCharacterSet()
    {
        Fixture f;
        QFont chosen(QStringLiteral("ＭＳ Ｐ明朝"));
        chosen.setPointSize(14);
        chosen.setBold(true);
        f.dialogs.answerFont(chosen);
        f.form->fFont->trigger();
        QCOMPARE(f.form->WindowFont.Name, QStringLiteral("ＭＳ Ｐ明朝"));
        QCOMPARE(f.form->WindowFont.Size, 14);
        // Bold is stored as Style 1.
        QCOMPARE(f.form->WindowFont.Style, 1);
        // The dialog's choice leaves the stored character set at 128.
        QCOMPARE(f.form->WindowFont.Charset, 128);
        QCOMPARE(f.form->DBRetEditOtenki->font().family(), QStringLiteral("ＭＳ Ｐ明朝"));
        QVERIFY(f.form->DBRetEditOtenki->font().bold());
        // With no answer, as when the dialog is cancelled, the font stays at the 14 chosen before.
        f.dialogs.answerFont(std::nullopt);
        f.form->fFont->trigger();
        QCOMPARE(f.form->WindowFont.Size, 14);
    }

    void theFontDialogOpensOnTheWindowsFontAndKeepsItsFace()
    {
        Fixture f;
        f.dialogs.answerFont(std::nullopt);
        f.form->fFont->trigger();
        QCOMPARE(f.dialogs.fontRequests().size(), 1);
        const widgets::FontChoice opened = f.dialogs.fontRequests().first();
        // "Meiryo UI" as the face that stands in for it, not the dialog's first face.
        QCOMPARE(opened.font.family(), QFontInfo(QFont(QStringLiteral("Meiryo UI"))).family());
        // The dialog opens at the window font's size of 11 and its black colour.
        QCOMPARE(opened.font.pointSize(), 11);
        QCOMPARE(opened.colour, QColor(Qt::black));
        // Only the size chosen: the face stays by its own name.
        QFont larger = opened.font;
        larger.setPointSize(14);
        f.dialogs.answerFont(larger);
        f.form->fFont->trigger();
        // The stored name stays the window font's own, not the resolved face the dialog returned.
        QCOMPARE(f.form->WindowFont.Name, QStringLiteral("Meiryo UI"));
        QCOMPARE(f.form->WindowFont.Size, 14);
        // Black is stored as the number 0.
        QCOMPARE(f.form->WindowFont.Color, 0u);
        // And a colour.
        f.dialogs.answerFont(larger, QColor(0, 0, 255));
        f.form->fFont->trigger();
        // Blue, QColor(0, 0, 255), is stored as 0x00FF0000: blue sits in the third byte, and red,
        // stored as 255 below, in the lowest.
        QCOMPARE(f.form->WindowFont.Color, 0x00FF0000u);
        QCOMPARE(f.form->DBRetEditOtenki->palette().color(QPalette::Text), QColor(0, 0, 255));
        f.stop();
        settings::Registry key;
        QVERIFY(key.openKey(QStringLiteral("\\Software\\Morlith\\DabrenaFB\\Font\\Font"), false));
        QCOMPARE(key.readString(QStringLiteral("FormDabrena_FontName")), QStringLiteral("Meiryo UI"));
        // In the settings the colour is written as the name clBlue rather than as its number.
        QCOMPARE(key.readString(QStringLiteral("FormDabrena_FontColor")), QStringLiteral("clBlue"));
    }

    void todayButtonAndDiaryNavigatorKeepTheirFont()
    {
        Fixture f;
        f.stop();
        // A red window font, stored by an earlier run.
        settings::Registry key;
        QVERIFY(key.openKey(QStringLiteral("\\Software\\Morlith\\DabrenaFB\\Font\\Font"), true));
        // 255 is red in the stored colour order, which the text colour below confirms.
        key.writeString(QStringLiteral("FormDabrena_FontColor"), QStringLiteral("255"));
        f.start();
        QFont chosen(QStringLiteral("ＭＳ Ｐ明朝"));
        chosen.setPointSize(20);
        chosen.setBold(true);
        chosen.setItalic(true);
        f.dialogs.answerFont(chosen);
        f.form->fFont->trigger();
        // The chosen font comes without a colour, so the red stored before is kept.
        QCOMPARE(f.form->DBRetEditOtenki->palette().color(QPalette::Text), QColor(Qt::red));
        const QWidget* own[] = {f.form->BitBtnToday, f.form->CaptionDBNavi1,
                                f.form->CaptionDBNavi1->button(widgets::NavigateBtn::Prior)};
        // The Today button, the diary navigator and its buttons keep a 13 pixel, upright, non-bold
        // face with black text, whatever the window font.
        for (const QWidget* w : own) {
            QCOMPARE(w->font().family(), QStringLiteral("Meiryo UI"));
            QCOMPARE(w->font().pixelSize(), 13);
            QVERIFY(!w->font().bold());
            QVERIFY(!w->font().italic());
            QCOMPARE(w->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::black));
        }
    }
};

// On a screen of 1920 x 1080, as the window's places and sizes here need, not
// the offscreen platform's 800 x 600 that not even its least size fits.
int main(int argc, char** argv)
{
    // The platform is chosen through the environment before QApplication reads it at construction;
    // the config file sets the screen the tests need.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=" DABRENA_TEST_SCREEN));
    QApplication app(argc, argv);
    TestFormDabrena test;
    // Lets QTest find test data beside this source file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form_dabrena.moc"
