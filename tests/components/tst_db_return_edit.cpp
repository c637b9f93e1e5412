/*
 * Checks the return-key edit bound to a diary field. Enter and Shift with the arrow keys move the
 * focus along the tab order, typed text reaches the record on Enter, and a caret-at-end mode
 * decides where the caret lands when the edit gains focus. Each test builds its own Form over a
 * temporary database holding one diary row, with three bound edits and one plain edit after them,
 * so no state carries from one test to the next.
 */
#include "components/ReturnCompo/DBReturnEdit.h"
#include "platform/db/DataSource.h"
#include "data/TableObjects.h"
#include "tests/support/TempDatabase.h"

#include <QTest>
#include <QVBoxLayout>

using returncompo::TDBReturnEdit;

namespace {

// A window with an edit, the two post edits and a last plain edit, in that tab order.
struct Form {
    // The table is opened and the data source made before the edits bind to it. "Sent" and
    // "Received" differ in case from the SENT and RECEIVED columns, and sent still shows the SENT
    // value, so the field name is matched without regard to case.
    Form()
    {
        database = file.connect();
        database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER, SENT, RECEIVED) "
                                         "VALUES ('2024-01-01', '晴れ', '手紙', '小包')"));
        diary = data::makeIBTableDiary(*database);
        diary->open();
        source = std::make_unique<db::DataSource>(diary.get());
        auto* layout = new QVBoxLayout(&window);
        otenki = new TDBReturnEdit(&window);
        sent = new TDBReturnEdit(&window);
        received = new TDBReturnEdit(&window);
        last = new QLineEdit(&window);
        for (auto [edit, field] : {std::pair{otenki, "WEATHER"}, {sent, "Sent"}, {received, "Received"}}) {
            edit->setDataSource(source.get());
            edit->setDataField(QString::fromLatin1(field));
            layout->addWidget(edit);
        }
        layout->addWidget(last);
        // Only otenki gets CarretEnd; sent and received keep the usual select-all on entry that
        // caretAtTheEndOnEntry relies on.
        otenki->setCarretEnd(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QWidget* focused() const { return QApplication::focusWidget(); }

    // Members are destroyed in reverse order: the window goes first, then the data source, the
    // table, the connection and the temporary file, so each one outlasts what uses it.
    testsupport::TempDatabase file;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Table> diary;
    std::unique_ptr<db::DataSource> source;
    QWidget window;
    TDBReturnEdit* otenki = nullptr;
    TDBReturnEdit* sent = nullptr;
    TDBReturnEdit* received = nullptr;
    QLineEdit* last = nullptr;
};

}  // namespace

class TestDBReturnEdit : public QObject {
    Q_OBJECT

private slots:
    // With ReturnNext off, Enter stays in sent while Shift+Up and Shift+Down still move. A plain
    // Down never moves, and Ctrl added to Shift+Enter still moves back.
    void keysMoveTheFocus_data()
    {
        QTest::addColumn<bool>("returnNext");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected");  // where the focus goes from `sent`
        QTest::newRow("Enter") << true << int(Qt::Key_Return) << int(Qt::NoModifier) << "received";
        QTest::newRow("keypad Enter") << true << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "received";
        QTest::newRow("Shift+Enter") << true << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "otenki";
        QTest::newRow("Ctrl+Shift+Enter") << true << int(Qt::Key_Return) << int(Qt::ShiftModifier | Qt::ControlModifier)
                                          << "otenki";
        QTest::newRow("Shift+Down") << true << int(Qt::Key_Down) << int(Qt::ShiftModifier) << "received";
        QTest::newRow("Shift+Up") << true << int(Qt::Key_Up) << int(Qt::ShiftModifier) << "otenki";
        QTest::newRow("Enter, ReturnNext off") << false << int(Qt::Key_Return) << int(Qt::NoModifier) << "sent";
        QTest::newRow("Shift+Down, ReturnNext off") << false << int(Qt::Key_Down) << int(Qt::ShiftModifier) << "received";
        QTest::newRow("Shift+Up, ReturnNext off") << false << int(Qt::Key_Up) << int(Qt::ShiftModifier) << "otenki";
        QTest::newRow("plain Down") << true << int(Qt::Key_Down) << int(Qt::NoModifier) << "sent";
    }

    void keysMoveTheFocus()
    {
        QFETCH(bool, returnNext);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        Form f;
        f.sent->setReturnNext(returnNext);
        f.sent->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.sent, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        // Maps the expected name in each row to its widget, so the rows can name focus targets as
        // plain text.
        const QMap<QString, QWidget*> names{{"otenki", f.otenki}, {"sent", f.sent}, {"received", f.received}};
        QCOMPARE(f.focused(), names.value(expected));
        // The keys never change the text, and nothing is posted or even edited.
        QCOMPARE(f.sent->text(), QStringLiteral("手紙"));
        QCOMPARE(f.diary->state(), db::DataSetState::Browse);
    }

    void enterWrapsAroundTheTabOrder()
    {
        Form f;
        // With last unable to take focus, received is the final stop, so Enter there wraps to
        // otenki and Shift+Enter on otenki wraps back to received.
        f.last->setFocusPolicy(Qt::NoFocus);  // `received` is now the last tab stop
        f.received->setFocus();
        QTest::keyClick(f.received, Qt::Key_Return);
        QCOMPARE(f.focused(), f.otenki);
        QTest::keyClick(f.otenki, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(f.focused(), f.received);
    }

    void typedTextIsHandedOverOnEnter()
    {
        Form f;
        f.sent->setFocus();
        // Moves the caret to the end without selecting, so the typed ! is appended and does not
        // replace the text.
        f.sent->end(false);
        QTest::keyClicks(f.sent, "!");
        QTest::keyClick(f.sent, Qt::Key_Return);
        // Enter passes the text to the field and leaves the table in Edit; nothing is posted.
        QCOMPARE(f.diary->fieldByName(QStringLiteral("SENT"))->asString(), QStringLiteral("手紙!"));
        QCOMPARE(f.diary->state(), db::DataSetState::Edit);
    }

    void caretAtTheEndOnEntry()
    {
        Form f;
        f.sent->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.sent, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(f.focused(), f.otenki);
        // Entering by Shift+Tab puts the caret after otenki's two characters, with nothing
        // selected.
        QCOMPARE(f.otenki->cursorPosition(), 2);
        QVERIFY(!f.otenki->hasSelectedText());
        // Without CarretEnd the edit keeps its usual whole-text selection.
        QTest::keyClick(f.otenki, Qt::Key_Tab);
        QCOMPARE(f.focused(), f.sent);
        QCOMPARE(f.sent->selectedText(), QStringLiteral("手紙"));
    }

    void caretStaysWhenTheWindowComesBack()
    {
        Form f;
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // Focus given by the mouse also puts the caret at the end, at 2.
        f.otenki->setFocus(Qt::MouseFocusReason);
        QCOMPARE(f.otenki->cursorPosition(), 2);
        f.otenki->setCursorPosition(1);
        // Another window comes to the front and goes again, as a message box does.
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.close();
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // QTRY_COMPARE waits, because the focus comes back only after events that follow the
        // reactivation. The caret staying at 1 shows that the caret-at-end rule applies when the
        // edit is entered, not when its window becomes active again.
        QTRY_COMPARE(f.focused(), f.otenki);
        QCOMPARE(f.otenki->cursorPosition(), 1);
    }

    void emptyCaretEndEdit()
    {
        Form f;
        f.diary->edit();
        // Clears the field inside an edited record, so the edit enters with empty text and
        // CarretEnd leaves the caret at 0.
        f.diary->fieldByName(QStringLiteral("WEATHER"))->clear();
        f.otenki->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.otenki->text(), QString());
        QCOMPARE(f.otenki->cursorPosition(), 0);
    }
};

QTEST_MAIN(TestDBReturnEdit)
#include "tst_db_return_edit.moc"
