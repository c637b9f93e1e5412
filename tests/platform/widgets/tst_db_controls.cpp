/*
 * Tests the data-aware edit and memo widgets and the date picker in shown windows. Fixture fills a
 * temporary database with two diary rows and opens a table over it. Through one data source it
 * binds an edit to the weather column and a memo to the diary column, with a plain line edit there
 * to take the focus away; stored reads a column back through SQL to see what reached the database.
 * PickerWindow places a click-focused DatePicker above another field. The tests check that the
 * widgets follow the table's record and state, that typed text reaches the field only on leaving
 * or posting, and that the picker emits userChanged once for each user change.
 */
#include "platform/db/DataSource.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBMemo.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/MarkedCalendar.h"
#include "data/TableObjects.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/Typing.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QTest>
#include <QVBoxLayout>

namespace {

struct Fixture {
    Fixture()
    {
        // The inserts below succeed only if the diary table already exists in this database.
        database = file.connect();
        database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER, DIARY) VALUES ('2024-01-01', '晴', '一日目')"));
        // The second day has no DIARY value, so the memo shows empty text on that record.
        database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER) VALUES ('2024-01-02', '雨')"));
        diary = data::makeIBTableDiary(*database);
        diary->open();
        source = std::make_unique<db::DataSource>(diary.get());
        auto* layout = new QVBoxLayout(&window);
        edit = new widgets::DBEdit(&window);
        memo = new widgets::DBMemo(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(memo);
        layout->addWidget(other);
        edit->setDataSource(source.get());
        // The name is matched regardless of case: 'weather' binds the WEATHER column.
        edit->setDataField(QStringLiteral("weather"));
        memo->setDataSource(source.get());
        memo->setDataField(QStringLiteral("DIARY"));
        window.show();
        // QVERIFY in a constructor records a failure and returns early; the fixture is then left
        // half built.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QString stored(const QString& column, const QDate& day)
    {
        QString result;
        // The column name is pasted into the SQL, while the day is bound as a parameter.
        db::Statement s(*database, QStringLiteral("SELECT %1 FROM JPDIARY WHERE \"DATE\" = ?").arg(column));
        s.select({day}, [&](const db::Row& row) {
            // A value may come back as a blob reference, read through the database, or as a
            // string.
            if (const auto* blob = std::get_if<db::BlobRef>(&row.front())) {
                result = QString::fromUtf8(database->readBlob(*blob));
            } else {
                result = std::get<QString>(row.front());
            }
        });
        return result;
    }

    // Members are destroyed in reverse order: the window and its widgets first, then the source,
    // the table, the database and last the temporary file, so nothing outlives what it was built
    // on.
    testsupport::TempDatabase file;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Table> diary;
    std::unique_ptr<db::DataSource> source;
    QWidget window;
    widgets::DBEdit* edit = nullptr;
    widgets::DBMemo* memo = nullptr;
    QLineEdit* other = nullptr;
};

// A picker taking clicks only, as the main window's, over another field, the
// picker clicked into.
struct PickerWindow {
    explicit PickerWindow(const QDate& shown)
    {
        picker = new widgets::DatePicker(&window);
        picker->setFocusPolicy(Qt::ClickFocus);
        other = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(picker);
        layout->addWidget(other);
        // Setting the date quietly means spies made afterwards start at zero.
        picker->setDateQuietly(shown);
        window.show();
        // Waits for activation, not just exposure, so the focus set next takes effect.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // With ClickFocus the picker takes no focus from Tab, so it is given focus with a mouse
        // reason.
        picker->setFocus(Qt::MouseFocusReason);
    }

    // Home, Tab, Tab: the day, selected.
    void selectDay()
    {
        // Home goes to the first section, and each Tab moves one section onward inside the picker
        // instead of leaving it.
        QTest::keyClick(picker, Qt::Key_Home);
        QTest::keyClick(picker, Qt::Key_Tab);
        QTest::keyClick(picker, Qt::Key_Tab);
    }

    QWidget window;
    widgets::DatePicker* picker = nullptr;
    QLineEdit* other = nullptr;
};

}  // namespace

class TestDBControls : public QObject {
    Q_OBJECT

private slots:
    // The widgets track the current record, a field set during edit, a cancel, and a close. After
    // the close, the edit is empty and read-only.
    void followsTheTable()
    {
        Fixture f;
        QCOMPARE(f.edit->text(), QStringLiteral("晴"));
        QCOMPARE(f.memo->toPlainText(), QStringLiteral("一日目"));
        f.diary->next();
        QCOMPARE(f.edit->text(), QStringLiteral("雨"));
        QCOMPARE(f.memo->toPlainText(), QString());
        f.diary->edit();
        f.diary->fieldByName(QStringLiteral("WEATHER"))->setAsString(QStringLiteral("雪"));
        QCOMPARE(f.edit->text(), QStringLiteral("雪"));
        f.diary->cancel();
        QCOMPARE(f.edit->text(), QStringLiteral("雨"));
        f.diary->close();
        QCOMPARE(f.edit->text(), QString());
        QVERIFY(f.edit->isReadOnly());
    }

    // Typing switches the table to edit but reaches the field only when focus leaves. Moving to
    // the next record posts, and the memo's text is handed over before that.
    void typingEditsAndLeavingHandsOver()
    {
        Fixture f;
        f.edit->setFocus();
        f.edit->end(false);
        testsupport::typeText(f.edit, QStringLiteral("れ"));
        QCOMPARE(f.diary->state(), db::DataSetState::Edit);
        QCOMPARE(f.edit->text(), QStringLiteral("晴れ"));
        // Not yet in the field: that happens on leaving, or before a post.
        QCOMPARE(f.diary->fieldByName(QStringLiteral("WEATHER"))->asString(), QStringLiteral("晴"));
        f.other->setFocus();
        QCOMPARE(f.diary->fieldByName(QStringLiteral("WEATHER"))->asString(), QStringLiteral("晴れ"));

        f.memo->setFocus();
        f.memo->moveCursor(QTextCursor::End);
        testsupport::typeText(f.memo, QStringLiteral("、二日目"));
        // Moving posts, and the memo hands its text over first.
        f.diary->next();
        QCOMPARE(f.stored(QStringLiteral("WEATHER"), QDate(2024, 1, 1)), QStringLiteral("晴れ"));
        QCOMPARE(f.stored(QStringLiteral("DIARY"), QDate(2024, 1, 1)), QStringLiteral("一日目、二日目"));
    }

    // Escape restores the field's text, so leaving and posting store the original value.
    void escapeDropsTyping()
    {
        Fixture f;
        f.edit->setFocus();
        f.edit->end(false);
        testsupport::typeText(f.edit, QStringLiteral("天"));
        QTest::keyClick(f.edit, Qt::Key_Escape);
        QCOMPARE(f.edit->text(), QStringLiteral("晴"));
        f.other->setFocus();
        f.diary->post();
        QCOMPARE(f.stored(QStringLiteral("WEATHER"), QDate(2024, 1, 1)), QStringLiteral("晴"));
    }

    // With no rows in the table, typing starts an insert instead of an edit.
    void typingIntoAnEmptyTableInserts()
    {
        Fixture f;
        f.database->execute(QStringLiteral("DELETE FROM JPDIARY"));
        // refresh rereads the table after the SQL delete, which was made outside it.
        f.diary->refresh();
        f.edit->setFocus();
        testsupport::typeText(f.edit, QStringLiteral("曇"));
        QCOMPARE(f.diary->state(), db::DataSetState::Insert);
        QCOMPARE(f.edit->text(), QStringLiteral("曇"));
    }

    void aFieldHoldsItsSizeInCharacters_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // The WEATHER column is expected to hold 160 characters. A surrogate pair such as 😀 or 𠮷
        // counts as one and is kept or dropped whole: 159 a's plus 😀 fits, while 160 a's plus 😀
        // stays at 160 a's.
        const QString full(160, u'a');
        const QString oneShort(159, u'a');
        QTest::newRow("the last character a pair") << oneShort << QStringLiteral("😀") << oneShort + QStringLiteral("😀");
        QTest::newRow("a pair over the size") << full << QStringLiteral("😀") << full;
        QTest::newRow("a letter over the size") << full << QStringLiteral("b") << full;
        QTest::newRow("𠮷 fills the last place") << oneShort << QStringLiteral("𠮷𠮷") << oneShort + QStringLiteral("𠮷");
    }

    void aFieldHoldsItsSizeInCharacters()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Fixture f;
        f.edit->setFocus();
        // selectAll makes the typed text replace the first day's value.
        f.edit->selectAll();
        testsupport::typeText(f.edit, before + typed);
        f.other->setFocus();
        f.diary->post();
        QCOMPARE(f.stored(QStringLiteral("WEATHER"), QDate(2024, 1, 1)), stored);
    }

    // Quiet sets never signal, and a null date leaves the date unchanged. A key step signals once,
    // carrying the new date.
    void pickerSignalsOnlyTheUsersChanges()
    {
        widgets::DatePicker picker;
        QSignalSpy spy(&picker, &widgets::DatePicker::userChanged);
        picker.setDateQuietly(QDate(2024, 3, 10));
        QCOMPARE(picker.date(), QDate(2024, 3, 10));
        picker.setDateQuietly(QDate());
        QCOMPARE(picker.date(), QDate(2024, 3, 10));
        QCOMPARE(spy.size(), 0);
        QVERIFY(picker.text().contains(QStringLiteral("2024年3月10日")));
        picker.show();
        picker.setFocus();
        // With the day section chosen, Up steps the 10th to the 11th.
        picker.setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(&picker, Qt::Key_Up);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toDate(), QDate(2024, 3, 11));
    }

    void aTypedDateIsHandedOverWhole_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("tabs");  // the part typed into: 0 year, 1 month, 2 day
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("then");  // what ends the typing: a key, or 0 for the focus leaving
        QTest::addColumn<QDate>("handed");
        // With Key_unknown nothing follows the digits, so the picker must hand over the date once
        // no further digit could extend it. '30', '28' and '4' (there is no day 40) are complete,
        // while '3' could still become 30 or 31 and waits for Enter or for the focus to leave.
        QTest::newRow("30 from the 25th") << QDate(2026, 12, 25) << 2 << "30" << int(Qt::Key_unknown) << QDate(2026, 12, 30);
        QTest::newRow("28 from the 12th") << QDate(2026, 12, 12) << 2 << "28" << int(Qt::Key_unknown) << QDate(2026, 12, 28);
        QTest::newRow("4: no day 40 follows") << QDate(2026, 12, 13) << 2 << "4" << int(Qt::Key_unknown) << QDate(2026, 12, 4);
        // From December 2, typing 1 and then 1 reaches month 11 without handing over January on
        // the way.
        QTest::newRow("month 11 passes January") << QDate(2026, 12, 2) << 1 << "11" << int(Qt::Key_unknown) << QDate(2026, 11, 2);
        QTest::newRow("a year") << QDate(2026, 12, 13) << 0 << "2019" << int(Qt::Key_unknown) << QDate(2019, 12, 13);
        QTest::newRow("3 and Enter") << QDate(2026, 12, 25) << 2 << "3" << int(Qt::Key_Return) << QDate(2026, 12, 3);
        QTest::newRow("3 and the focus leaves") << QDate(2026, 12, 25) << 2 << "3" << 0 << QDate(2026, 12, 3);
    }

    void aTypedDateIsHandedOverWhole()
    {
        QFETCH(QDate, from);
        QFETCH(int, tabs);
        QFETCH(QString, digits);
        QFETCH(int, then);
        QFETCH(QDate, handed);
        PickerWindow w(from);
        QSignalSpy spy(w.picker, &widgets::DatePicker::userChanged);
        w.selectDay();
        // Each Backtab moves one section left from the day: one for the month, two for the year.
        for (int i = tabs; i < 2; ++i) QTest::keyClick(w.picker, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(w.picker->hasFocus());
        // Selecting a section alone signals nothing.
        QCOMPARE(spy.size(), 0);
        for (const QChar digit : digits) QTest::keyClick(w.picker, digit.toLatin1());
        if (then == 0) {
            w.other->setFocus(Qt::MouseFocusReason);
        } else if (then != Qt::Key_unknown) {
            QTest::keyClick(w.picker, Qt::Key(then));
        }
        // Exactly one signal: the date is handed over whole, not once for each digit.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toDate(), handed);
        QCOMPARE(w.picker->date(), handed);
    }

    void thePopUpHeaderNamesTheYearFirst()
    {
        PickerWindow w(QDate(2024, 12, 25));
        // The drop-down arrow at the right end.
        QTest::mouseClick(w.picker, Qt::LeftButton, {}, QPoint(w.picker->width() - 6, w.picker->height() / 2));
        widgets::MarkedCalendar* popup = w.picker->markedCalendar();
        QTRY_VERIFY(popup->isVisible());
        // These object names are the ones QCalendarWidget gives its header buttons.
        const auto* year = popup->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
        const auto* month = popup->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(year && month);
        QCOMPARE(year->text() + month->text(), QStringLiteral("2024年12月"));
        // The year button lies wholly left of the month button.
        QVERIFY(year->geometry().right() < month->geometry().left());
        auto* next = popup->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
        QVERIFY(next);
        // The next-month button from December rolls over to January of the following year.
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(year->text() + month->text(), QStringLiteral("2025年1月"));
    }

    void aPauseHandsOverWhatIsTyped()
    {
        PickerWindow w(QDate(2026, 12, 25));
        QSignalSpy spy(w.picker, &widgets::DatePicker::userChanged);
        w.selectDay();
        QTest::keyClick(w.picker, '3');
        QCOMPARE(spy.size(), 0);
        // With no further key, the picker hands over '3' after a pause; the wait allows three
        // times kTypingPauseMs.
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 3 * widgets::DatePicker::kTypingPauseMs);
        QCOMPARE(spy.first().first().toDate(), QDate(2026, 12, 3));
    }

    void theWheelStepsOnlyAFocusedPicker()
    {
        PickerWindow w(QDate(2026, 12, 13));
        w.other->setFocus();
        QSignalSpy spy(w.picker, &widgets::DatePicker::userChanged);
        const auto turn = [&] {
            const QPoint at = w.picker->rect().center();
            // One wheel notch is an angle delta of 120, sent straight to the picker.
            QWheelEvent wheel(at, w.picker->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(w.picker, &wheel);
        };
        // Five turns while another field has focus change neither the date nor the signal count.
        for (int i = 0; i < 5; ++i) turn();
        QCOMPARE(spy.size(), 0);
        QCOMPARE(w.picker->date(), QDate(2026, 12, 13));
        w.picker->setFocus(Qt::MouseFocusReason);
        turn();
        // Once the picker is focused, a single notch steps the date and signals once.
        QCOMPARE(spy.size(), 1);
    }
};

QTEST_MAIN(TestDBControls)
#include "tst_db_controls.moc"
