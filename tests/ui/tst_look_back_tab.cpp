// The looking-back tab in the main window over a real book: the marked
// calendar, the same day of earlier years and the search list, driven as a
// user drives them.

#include "FormFixture.h"

#include "components/CapNavi/CaptionDBNavi.h"
#include "components/ReturnCompo/DBReturnEdit.h"
#include "diary/LookBack.h"
#include "diary/LookBackPanel.h"
#include "diary/SearchListModel.h"
#include "platform/widgets/DBMemo.h"
#include "platform/widgets/DBGridView.h"
#include "platform/widgets/MarkedCalendar.h"
#include "platform/widgets/NavButton.h"
#include "tests/support/Pictures.h"
#include "tests/support/Typing.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>
#include <QToolTip>

using testsupport::Fixture;
using testsupport::insertDay;
using testsupport::insertLine;

namespace {

// Builds the INSERT for one diary day; weather and text are read as UTF-8 so Japanese literals
// survive, and values go between quotes as given, so none may contain a single quote.
QString dayWith(const char* day, const char* weather, const char* text)
{
    return QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER, DIARY) VALUES ('%1', '%2', '%3')")
        .arg(QLatin1String(day), QString::fromUtf8(weather), QString::fromUtf8(text));
}

// Sets the picture of a day to a 160×120 JPEG written as a hex blob literal; it changes nothing
// unless that day's row already exists, so it must follow the day's INSERT in the list.
QString pictureOn(const char* day)
{
    const QByteArray jpeg = testsupport::written(testsupport::quadrants(160, 120), "JPEG");
    return QStringLiteral("UPDATE JPDIARY SET PICTURE = x'%1' WHERE \"DATE\" = '%2'")
        .arg(QString::fromLatin1(jpeg.toHex()), QLatin1String(day));
}

// Shows the main form and switches it to cxTabSheetFurikaeri, returning the panel on that tab.
diary::LookBackPanel* openTab(Fixture& f)
{
    f.show();
    f.form->cxPageControl1->setCurrentWidget(f.form->cxTabSheetFurikaeri);
    return f.form->LookBackPanel1;
}

// The calendar draws its days in an item view, so mouse and help events must go to that view's
// viewport to reach a day cell.
QWidget* calendarViewport(widgets::MarkedCalendar* calendar)
{
    return calendar->findChild<QAbstractItemView*>()->viewport();
}

void clickDay(widgets::MarkedCalendar* calendar, const QDate& day)
{
    QWidget* viewport = calendarViewport(calendar);
    // cellRect stays empty until the month is laid out, so the click waits for it; the cell centre
    // is then mapped from calendar to viewport coordinates.
    QTRY_VERIFY(!calendar->cellRect(day).isEmpty());
    const QPoint at = viewport->mapFrom(calendar, calendar->cellRect(day).center());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
}

}  // namespace

// Each slot builds a Fixture from SQL rows made by dayWith, insertDay, insertLine and pictureOn,
// opens the main form and drives it with simulated input; the fixture's kToday falls in December
// 2026.
class TestLookBackTab : public QObject {
    Q_OBJECT

private slots:
    void theTabShowsTheDiarysMonthMarkedWithItsHolidays()
    {
        // Each day carries one kind of content: text on the 1st, only a picture on the 2nd, only a
        // cash line on the 3rd; the 4th has no record.
        Fixture f({dayWith("2026-12-01", "晴れ", "本文"), insertDay("2026-12-02"), pictureOn("2026-12-02"),
                   insertDay("2026-12-03"), insertLine("2026-12-03", "100", "切手")});
        diary::LookBackPanel* tab = openTab(f);
        widgets::MarkedCalendar* calendar = tab->CalendarLookBack;
        QCOMPARE(calendar->selectedDate(), testsupport::kToday);
        QCOMPARE(tab->LabelMonth->text(), QStringLiteral("2026年12月（令和8年）"));
        // Marks are a bit set of LookBack flags; a record with no text gets no Text mark, and a
        // day without a record gets none.
        QCOMPARE(calendar->marksOf(QDate(2026, 12, 1)), int(diary::LookBack::Text));
        QCOMPARE(calendar->marksOf(QDate(2026, 12, 2)), int(diary::LookBack::Picture));
        QCOMPARE(calendar->marksOf(QDate(2026, 12, 3)), int(diary::LookBack::Cash));
        QCOMPARE(calendar->marksOf(QDate(2026, 12, 4)), 0);
        // The diary stayed where it was.
        QCOMPARE(f.diaryDay(), testsupport::kToday);

        // Next month gives January 2027, whose label carries the era year 令和9.
        QTest::mouseClick(tab->ButtonNextMonth, Qt::LeftButton);
        QCOMPARE(tab->LabelMonth->text(), QStringLiteral("2027年1月（令和9年）"));
        // The 11th is the second Monday of January 2027 (the 1st is a Friday), which the calendar
        // must colour as a holiday.
        const QDate comingOfAge(2027, 1, 11);
        QCOMPARE(calendar->dateTextFormat(comingOfAge).foreground().color(), widgets::MarkedCalendar::kHoliday);
        QCOMPARE(calendar->weekdayTextFormat(Qt::Saturday).foreground().color(), widgets::MarkedCalendar::kSaturday);
        // The holiday's name where the pointer rests.
        QWidget* viewport = calendarViewport(calendar);
        QTRY_VERIFY(!calendar->cellRect(comingOfAge).isEmpty());
        const QPoint at = viewport->mapFrom(calendar, calendar->cellRect(comingOfAge).center());
        // A ToolTip help event at the cell's centre, sent to the viewport, asks for the tip shown
        // where the pointer rests; the check retries until it appears.
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("成人の日"));

        // Prev year from January 2027 gives January 2026; nine presses in all reach January 2018,
        // 平成30.
        QTest::mouseClick(tab->ButtonPrevYear, Qt::LeftButton);
        QCOMPARE(tab->LabelMonth->text(), QStringLiteral("2026年1月（令和8年）"));
        tab->ButtonPrevYear->click();
        for (int i = 0; i < 7; ++i) tab->ButtonPrevYear->click();
        QCOMPARE(tab->LabelMonth->text(), QStringLiteral("2018年1月（平成30年）"));
        // Next year gives January 2019 and three next months April, still 平成31; one more month
        // crosses to May 2019, shown as 令和元年.
        tab->ButtonNextYear->click();
        for (int i = 0; i < 3; ++i) tab->ButtonNextMonth->click();
        QCOMPARE(tab->LabelMonth->text(), QStringLiteral("2019年4月（平成31年）"));
        tab->ButtonNextMonth->click();
        QCOMPARE(tab->LabelMonth->text(), QStringLiteral("2019年5月（令和元年）"));
    }

    void aClickedDayBecomesTheDiarysDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("days");
        // Counts before today's record: clicking the 1st, which is in the book, leaves the two
        // inserted rows; clicking the 9th, which has none, adds one, making three.
        QTest::newRow("a day of the book") << QDate(2026, 12, 1) << 2;
        QTest::newRow("a day still without a record") << QDate(2026, 12, 9) << 3;
    }

    void aClickedDayBecomesTheDiarysDay()
    {
        QFETCH(QDate, day);
        QFETCH(int, days);
        Fixture f({dayWith("2026-12-01", "晴れ", "一日"), dayWith("2025-12-09", "雨", "去年")});
        diary::LookBackPanel* tab = openTab(f);
        clickDay(tab->CalendarLookBack, day);
        QCOMPARE(f.diaryDay(), day);
        // The click sets the diary's day, the date picker and data::DiaryDate alike.
        QCOMPARE(f.pickerDay(), day);
        QCOMPARE(data::DiaryDate, day);
        // Today's record, made at the start, and the ones before.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY")), days + 1);
        QCOMPARE(f.form->cxPageControl1->currentWidget(), f.form->cxTabSheetFurikaeri);
        QCOMPARE(tab->CalendarLookBack->selectedDate(), day);
        // The memories label names the clicked December day.
        QCOMPARE(tab->LabelOmoide->text(), QStringLiteral("この日の思い出（12月%1日）").arg(day.day()));
    }

    void aDayTheTabMadeIsRemovedWhenLeftEmpty_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kept");
        // With nothing typed, the day the click made is removed on leaving it; a typed weather
        // keeps it.
        QTest::newRow("nothing written on it") << QString() << 0;
        QTest::newRow("a weather typed on it") << QStringLiteral("晴れ") << 1;
    }
    void aDayTheTabMadeIsRemovedWhenLeftEmpty()
    {
        QFETCH(QString, typed);
        QFETCH(int, kept);
        Fixture f({dayWith("2026-12-01", "晴れ", "一日")});
        diary::LookBackPanel* tab = openTab(f);
        const QString made = QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE \"DATE\" = '2026-12-09'");
        // Clicking the 9th, which has no record, makes one.
        clickDay(tab->CalendarLookBack, QDate(2026, 12, 9));
        QCOMPARE(f.count(made), 1);
        if (!typed.isEmpty()) {
            // The weather is typed on the diary tab, then the looking-back tab is shown again
            // before leaving the day.
            f.clickTab(f.form->cxTabSheetNikki);
            QTest::mouseClick(f.form->DBRetEditOtenki, Qt::LeftButton);
            testsupport::typeText(f.form->DBRetEditOtenki, typed);
            f.clickTab(f.form->cxTabSheetFurikaeri);
        }
        // Moving on to another day of the book.
        clickDay(tab->CalendarLookBack, QDate(2026, 12, 1));
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 1));
        // Retries so that a removal landing after the click returns is still seen.
        QTRY_COMPARE(f.count(made), kept);
        // The diary holds what the book holds: today, the 1st and the 9th when kept.
        QCOMPARE(f.dm->IBTableDiary->recordCount(), 2 + kept);
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 1));
    }

    void comingFromTheCashListTheDiaryIsOnTheListsDay()
    {
        Fixture f({insertDay("2026-12-01"), insertLine("2026-12-01", "100", "切手")});
        f.show();
        // The list's line clicked, then the tab: the list is left as the user leaves it.
        f.clickTab(f.form->cxTabSheetKinsenItiran);
        widgets::DBGridView* view = f.form->cxGridKinsenItiran->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 1)).center());
        QCOMPARE(f.diaryDay(), testsupport::kToday);
        f.clickTab(f.form->cxTabSheetFurikaeri);
        QCOMPARE(f.form->cxPageControl1->currentWidget(), f.form->cxTabSheetFurikaeri);
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 1));
        QCOMPARE(f.form->LookBackPanel1->CalendarLookBack->selectedDate(), QDate(2026, 12, 1));
        QVERIFY(f.form->PanelTop->isVisible());
        QVERIFY(f.form->PanelBottom->isVisible());
    }

    void earlierYearsOfTheDayNewestFirstAndOneOpened()
    {
        // The 13th in 2025 and 2019, plus the 12th of 2025, which is another day and must stay out
        // of the list.
        Fixture f({dayWith("2025-12-13", "晴れ", "去年の今日は公園へ"), pictureOn("2025-12-13"),
                   insertLine("2025-12-13", "100", "入場券"), dayWith("2019-12-13", "雪", "七年前"),
                   dayWith("2025-12-12", "曇り", "別の日")});
        diary::LookBackPanel* tab = openTab(f);
        QListWidget* list = tab->ListOmoide;
        QCOMPARE(list->count(), 2);
        // Newest first, 2025 (a Saturday) before 2019 (a Friday); each item shows date, weekday
        // and weather, then the text on the next line.
        QVERIFY(list->item(0)->text().startsWith(QStringLiteral("2025/12/13(土)　晴れ\n去年の今日は公園へ")));
        QVERIFY(list->item(1)->text().startsWith(QStringLiteral("2019/12/13(金)　雪")));
        // Only the 2025 day has a picture; its icon may come later, so the check retries, while
        // the 2019 item stays without one.
        QTRY_VERIFY(!list->item(0)->icon().isNull());
        QVERIFY(list->item(1)->icon().isNull());

        const QRect second = list->visualItemRect(list->item(1));
        // Clicking the 2019 item opens that day on the diary tab.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(f.diaryDay(), QDate(2019, 12, 13));
        QCOMPARE(f.form->cxPageControl1->currentWidget(), f.form->cxTabSheetNikki);

        // Back on today's memories, a day of last year is edited on the
        // diary tab and today shown again: the memories are those stored.
        QTest::mouseClick(f.form->BitBtnToday, Qt::LeftButton);
        f.form->cxPageControl1->setCurrentWidget(f.form->cxTabSheetFurikaeri);
        f.form->cxPageControl1->setCurrentWidget(f.form->cxTabSheetNikki);
        // From today, Prior goes to the record before it, 13 December 2025, so the weather typed
        // next belongs to that day.
        QTest::mouseClick(f.form->CaptionDBNavi1->button(widgets::NavigateBtn::Prior), Qt::LeftButton);
        QCOMPARE(f.diaryDay(), QDate(2025, 12, 13));
        f.form->DBRetEditOtenki->setFocus();
        f.form->DBRetEditOtenki->selectAll();
        testsupport::typeText(f.form->DBRetEditOtenki, QStringLiteral("大雪"));
        QTest::mouseClick(f.form->BitBtnToday, Qt::LeftButton);
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 13));
        f.form->cxPageControl1->setCurrentWidget(f.form->cxTabSheetFurikaeri);
        // The list now reads 大雪 where it read 晴れ.
        QVERIFY(list->item(0)->text().startsWith(QStringLiteral("2025/12/13(土)　大雪")));
    }

    void theMemoriesHaveTheWidePaneAndTheHitsJoinThemWhileSearching()
    {
        // The 13th in three years, two of them mentioning 公園.
        Fixture f({dayWith("2025-12-13", "晴れ", "公園へ"), dayWith("2024-12-13", "雨", "家で本"),
                   dayWith("2023-12-13", "晴れ", "公園で昼食")});
        diary::LookBackPanel* tab = openTab(f);
        QListWidget* memories = tab->ListOmoide;
        QCOMPARE(memories->count(), 3);
        // Alone, the memories list is wider than the calendar and at least as tall, and the hits
        // panel is hidden.
        QVERIFY(memories->width() > tab->CalendarLookBack->width());
        QVERIFY(memories->height() >= tab->CalendarLookBack->height());
        QVERIFY(!tab->PanelSearchHits->isVisible());
        // Kept to compare with the height once the hits share the pane.
        const int alone = memories->height();

        QTest::mouseClick(tab->EditSearch, Qt::LeftButton);
        testsupport::typeText(tab->EditSearch, QStringLiteral("公園"));
        // The count is of days: the 2025 and 2023 entries.
        QTRY_COMPARE(tab->LabelSearchCount->text(), QStringLiteral("2日見つかりました。"));
        QVERIFY(tab->PanelSearchHits->isVisible());
        QTRY_VERIFY(tab->ListSearch->height() > 0);
        // With hits shown both lists are visible and the memories list is shorter.
        QVERIFY(memories->isVisible() && memories->height() < alone);

        // The text taken away: the memories have the pane to themselves again.
        QTest::keyClick(tab->EditSearch, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(tab->EditSearch, Qt::Key_Backspace);
        QTRY_VERIFY(!tab->PanelSearchHits->isVisible());
        QTRY_COMPARE(memories->height(), alone);
    }

    void theSearchListFindsAndOpensAHit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("kana");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QDate>("opened");
        QTest::addColumn<QString>("selected");
        // Rows hold the text typed, kana folding on or off, the count label, the day Return opens
        // and the text selected there; 公園 matches December 2026 and May 2020, and the newer opens.
        QTest::newRow("diary text, newest first") << "公園" << false << "2日見つかりました。" << QDate(2026, 12, 5)
                                                   << "公園";
        // みぞれ is found inside the weather 雨のちみぞれ of 2 November 2026, so the selection lands in the
        // weather field.
        QTest::newRow("weather") << "みぞれ" << false << "1日見つかりました。" << QDate(2026, 11, 2) << "みぞれ";
        // Full-width ＡＢＣ finds the half-width abc, and the selection holds the stored abc.
        QTest::newRow("full-width typed") << "ＡＢＣ" << false << "1日見つかりました。" << QDate(2025, 3, 3) << "abc";
        // Katakana ガッコウ misses hiragana がっこう unless kana folding is on; then it finds 8 April
        // 2024.
        QTest::newRow("kana apart") << "ガッコウ" << false << "見つかりませんでした。" << QDate() << "";
        QTest::newRow("kana folded") << "ガッコウ" << true << "1日見つかりました。" << QDate(2024, 4, 8) << "がっこう";
        // % matches the character itself: one hit, 1 January 2023, not every day.
        QTest::newRow("percent literally") << "%" << false << "1日見つかりました。" << QDate(2023, 1, 1) << "%";
    }

    void theSearchListFindsAndOpensAHit()
    {
        QFETCH(QString, typed);
        QFETCH(bool, kana);
        QFETCH(QString, count);
        QFETCH(QDate, opened);
        QFETCH(QString, selected);
        Fixture f({dayWith("2026-12-05", "晴れ", "朝、公園を歩いた"), dayWith("2026-11-02", "雨のちみぞれ", "寒い"),
                   dayWith("2025-03-03", "晴れ", "abcの会議"), dayWith("2024-04-08", "晴れ", "がっこうの入学式"),
                   dayWith("2023-01-01", "晴れ", "達成率100%"), dayWith("2020-05-05", "晴れ", "近くの公園")});
        diary::LookBackPanel* tab = openTab(f);
        // The check box is clicked 4 px from its left edge at half its height.
        if (kana) QTest::mouseClick(tab->CheckKana, Qt::LeftButton, {}, QPoint(4, tab->CheckKana->height() / 2));
        QTest::mouseClick(tab->EditSearch, Qt::LeftButton);
        testsupport::typeText(tab->EditSearch, typed);
        QTRY_COMPARE(tab->LabelSearchCount->text(), count);
        // With no hit there is no day to open, and the list must be empty.
        if (!opened.isValid()) {
            QCOMPARE(tab->ListSearch->model()->rowCount(), 0);
            return;
        }
        // Return in the search field opens the first, newest hit on the diary tab.
        QTest::keyClick(tab->EditSearch, Qt::Key_Return);
        QCOMPARE(f.diaryDay(), opened);
        QCOMPARE(f.form->cxPageControl1->currentWidget(), f.form->cxTabSheetNikki);
        QString shown;
        // The found text is read from whichever widget has focus: the diary memo's cursor
        // selection or a line edit's selection.
        if (QApplication::focusWidget() == f.form->DBMemoDiary) shown = f.form->DBMemoDiary->textCursor().selectedText();
        else if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) shown = edit->selectedText();
        QCOMPARE(shown, selected);
    }

    // A text typed again after the day shown was stored from the top bar
    // is searched again, not taken for the search already shown.
    void theSameTextTypedAgainAfterAStoreFindsWhatWasStored()
    {
        Fixture f({dayWith("2026-12-05", "晴れ", "公園")});
        f.show();
        // Today's weather becomes 公園日和 but is not yet stored, so the search for 公園 counts only the
        // stored 5th.
        f.form->DBRetEditOtenki->setFocus();
        f.form->DBRetEditOtenki->selectAll();
        testsupport::typeText(f.form->DBRetEditOtenki, QStringLiteral("公園日和"));
        f.form->cxPageControl1->setCurrentWidget(f.form->cxTabSheetFurikaeri);
        diary::LookBackPanel* tab = f.form->LookBackPanel1;
        QTest::mouseClick(tab->EditSearch, Qt::LeftButton);
        testsupport::typeText(tab->EditSearch, QStringLiteral("公園"));
        QTRY_COMPARE(tab->LabelSearchCount->text(), QStringLiteral("1日見つかりました。"));

        // Post stores today's record; removing the last character and typing it back gives 公園
        // again, which must search anew and find two days.
        QTest::mouseClick(f.form->CaptionDBNavi1->button(widgets::NavigateBtn::Post), Qt::LeftButton);
        QTest::mouseClick(tab->EditSearch, Qt::LeftButton);
        QTest::keyClick(tab->EditSearch, Qt::Key_Backspace);
        testsupport::typeText(tab->EditSearch, QStringLiteral("園"));
        QTRY_COMPARE(tab->LabelSearchCount->text(), QStringLiteral("2日見つかりました。"));
    }

    void typingOnWhileASearchRunsShowsOnlyTheLastText()
    {
        Fixture f({dayWith("2026-12-05", "晴れ", "公園"), dayWith("2026-12-06", "晴れ", "公民館")});
        diary::LookBackPanel* tab = openTab(f);
        QTest::mouseClick(tab->EditSearch, Qt::LeftButton);
        // 公 matches both 公園 and 公民館; adding 民 makes 公民, which only the 6th matches.
        testsupport::typeText(tab->EditSearch, QStringLiteral("公"));
        QTRY_COMPARE(tab->LabelSearchCount->text(), QStringLiteral("2日見つかりました。"));
        testsupport::typeText(tab->EditSearch, QStringLiteral("民"));
        QTRY_COMPARE(tab->LabelSearchCount->text(), QStringLiteral("1日見つかりました。"));
        // The model holds only the last search's single hit, with no rows left from the search for
        // 公.
        auto* model = static_cast<diary::SearchListModel*>(tab->ListSearch->model());
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->hit(0).day, QDate(2026, 12, 6));
        // A line typed on the tab's day and stored with " 登録" reaches the search
        // when the tab is shown again.
        f.clickTab(f.form->cxTabSheetNikki);
        f.form->DBMemoDiary->setFocus();
        // 公民 typed into today's diary and stored makes today a hit, and as the newest day it comes
        // first.
        testsupport::typeText(f.form->DBMemoDiary, QStringLiteral("公民"));
        QTest::mouseClick(f.form->CaptionDBNavi1->button(widgets::NavigateBtn::Post), Qt::LeftButton);
        f.clickTab(f.form->cxTabSheetFurikaeri);
        QTRY_COMPARE(tab->LabelSearchCount->text(), QStringLiteral("2日見つかりました。"));
        QCOMPARE(model->hit(0).day, testsupport::kToday);
    }

    void theWeekStartsOnMondayWhenChosenAndStaysSo()
    {
        Fixture f;
        diary::LookBackPanel* tab = openTab(f);
        // The week starts on Sunday until NMondayFirst is triggered, which changes the tab's
        // calendar and the date picker's.
        QCOMPARE(tab->CalendarLookBack->firstDayOfWeek(), Qt::Sunday);
        f.form->NMondayFirst->trigger();
        QCOMPARE(tab->CalendarLookBack->firstDayOfWeek(), Qt::Monday);
        QCOMPARE(f.form->DateTimePickerDiary->markedCalendar()->firstDayOfWeek(), Qt::Monday);
        // The kana box is checked as well, then the form stopped and started; both choices are
        // read back after the restart.
        QTest::mouseClick(tab->CheckKana, Qt::LeftButton, {}, QPoint(4, tab->CheckKana->height() / 2));
        f.stop();
        f.start();
        QCOMPARE(f.form->LookBackPanel1->CalendarLookBack->firstDayOfWeek(), Qt::Monday);
        QCOMPARE(f.form->DateTimePickerDiary->markedCalendar()->firstDayOfWeek(), Qt::Monday);
        QVERIFY(f.form->LookBackPanel1->CheckKana->isChecked());
    }

    void thePickersCalendarMarksTheBooksDays()
    {
        Fixture f({dayWith("2026-12-01", "晴れ", "本文"), insertLine("2026-12-01", "100", "切手")});
        f.show();
        widgets::MarkedCalendar* popup = f.form->DateTimePickerDiary->markedCalendar();
        widgets::DatePicker* picker = f.form->DateTimePickerDiary;
        // The drop-down arrow at the right end.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
        QTRY_VERIFY(popup->isVisible());
        // The popup marks the 1st with both flags, since it has text and a cash line, and its
        // tooltip names both kinds.
        QCOMPARE(popup->marksOf(QDate(2026, 12, 1)), int(diary::LookBack::Text | diary::LookBack::Cash));
        QCOMPARE(popup->toolTipFor(QDate(2026, 12, 1)), QStringLiteral("日記・金銭"));
    }
};

// Creates the application and runs each private slot of TestLookBackTab, with each _data slot
// supplying rows to the slot of the same name.
QTEST_MAIN(TestLookBackTab)
#include "tst_look_back_tab.moc"
