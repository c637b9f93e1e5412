// The description list editor as a user drives it, opened from the main window.

#include "cashbook/FormHisEdit.h"
#include "cashbook/TekiHistFile.h"
#include "platform/widgets/DBGridModel.h"
#include "tests/support/Typing.h"
#include "tests/ui/FormFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>

using cashbook::TFormHisEdit;
using testsupport::Fixture;

namespace {

// Path of the list file in the fixture's table folder. Every helper below goes through it, so
// writing, reading and comparing all refer to the same file.
QString listFile(const Fixture& f)
{
    return cashbook::TekiHistFile::pathIn(f.home.tableDir());
}

// Writes with the same TekiHistFile writer the program uses. If the write fails, QVERIFY returns
// only from this helper, so the calling test carries on and will then fail on its own checks.
void writeList(const Fixture& f, const QStringList& lines)
{
    QVERIFY(cashbook::TekiHistFile::write(listFile(f), lines));
}

QByteArray fileBytes(const Fixture& f)
{
    QFile file(listFile(f));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Items of the drop-down in the main window's day grid, found by the column name
// cxGridKinsenDBTableView1Tekiyou. This is where the editor's result must appear after OK.
QStringList dropDown(const Fixture& f)
{
    return f.form->cxGridKinsen->model()
        ->column(f.form->cxGridKinsen->columnIndex(QStringLiteral("cxGridKinsenDBTableView1Tekiyou")))
        .items;
}

// Column 0 of rows 0 through kRows inclusive, so the list is one longer than kRows and row 0 is
// the caption. A row without an item gives an empty string, so each index in the list equals its
// grid row.
QStringList rows(const TFormHisEdit& editor)
{
    QStringList all;
    for (int r = 0; r <= TFormHisEdit::kRows; ++r) {
        const QTableWidgetItem* item = editor.ComboGridTekiList->item(r, 0);
        all << (item ? item->text() : QString());
    }
    return all;
}

void setRow(TFormHisEdit& editor, int row, const QString& text)
{
    // Puts a new item in place without opening a cell editor, so the text counts as already
    // committed.
    editor.ComboGridTekiList->setItem(row, 0, new QTableWidgetItem(text));
}

// Runs `steps` in the editor that the button opened; the modal run ends with
// them or, if they leave the window open, as by "ｷｬﾝｾﾙ".
void inEditor(Fixture& f, const std::function<void(TFormHisEdit&)>& steps)
{
    // Set only after the steps finish. A QVERIFY failing inside the timer lambda returns early, so
    // ran stays false and the check after the click fails.
    bool ran = false;
    // The button runs the editor modally and mouseClick returns only once it closes. A zero timer
    // therefore runs the steps inside that modal run.
    QTimer::singleShot(0, [&] {
        QVERIFY(cashbook::FormHisEdit);
        TFormHisEdit& editor = *cashbook::FormHisEdit;
        QCOMPARE(editor.windowTitle(), QStringLiteral("摘要リスト編集"));
        steps(editor);
        ran = true;
        // Ends the modal run when the steps left the window open, so mouseClick can return.
        if (editor.isVisible()) editor.reject();
    });
    QTest::mouseClick(f.form->BitBtnTekiyouListEdit, Qt::LeftButton);
    QVERIFY(ran);
    // Once the editor has closed the global pointer is empty again, so the next opening starts
    // from a fresh editor.
    QVERIFY(!cashbook::FormHisEdit);
}

// A book whose list file holds `lines` when the program starts, the window shown.
struct ListFixture : Fixture {
    explicit ListFixture(const QStringList& lines)
    {
        // The file is written first and then stop() and start() run, so the starting program finds
        // the list already there. show() then makes the window clickable.
        writeList(*this, lines);
        stop();
        start();
        show();
    }
};

// Numbers start at 1, e.g. count 3 gives 摘要1, 摘要2, 摘要3.
QStringList numbered(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("摘要%1").arg(i);
    return lines;
}

}  // namespace

class TestFormHisEdit : public QObject {
    Q_OBJECT

private slots:
    void okPacksTheRowsIntoTheFileAndTheDropDown()
    {
        Fixture f;
        f.show();
        inEditor(f, [&](TFormHisEdit& editor) {
            // Row 0 holds the caption, so entries begin at row 1.
            QCOMPARE(rows(editor).first(), QStringLiteral("　摘　要　リ　ス　ト"));
            setRow(editor, 1, QStringLiteral("食費"));
            setRow(editor, 3, QStringLiteral("バス代"));
            // Rows 2 and 4 to 6 stay empty between the filled ones.
            setRow(editor, 7, QStringLiteral("本"));
            // BitBtnClose is the OK button: it stores the rows and closes the editor.
            QTest::mouseClick(editor.BitBtnClose, Qt::LeftButton);
        });
        // Raw bytes are compared, so the file's encoding and its CR LF line ends are checked too.
        // Only the three filled rows produce lines; the empty rows between them leave none.
        QCOMPARE(fileBytes(f), QByteArray("\x90\x48\x94\xEF\r\n\x83\x6F\x83\x58\x91\xE3\r\n\x96\x7B\r\n"));
        // The drop-down takes the same packed list in row order.
        QCOMPARE(dropDown(f), (QStringList{"食費", "バス代", "本"}));
    }

    void aCellStillBeingTypedMovesWithItsText_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("expected");  // rows 1 to 3 afterwards
        QTest::newRow("up") << 3 << "SBUp" << QStringList{"一", "新しい", "二"};
        QTest::newRow("down") << 1 << "SBDown" << QStringList{"二", "新しい", "三"};
        // Deleting row 1 takes the half-typed text with it. The rows close up and row 3 becomes
        // empty.
        QTest::newRow("delete") << 1 << "SBDelete" << QStringList{"二", "三", ""};
    }

    void aCellStillBeingTypedMovesWithItsText()
    {
        QFETCH(int, row);
        QFETCH(QString, button);
        QFETCH(QStringList, expected);
        ListFixture f({"一", "二", "三"});
        inEditor(f, [&](TFormHisEdit& editor) {
            QTableWidget* grid = editor.ComboGridTekiList;
            grid->setFocus();
            const QRect cell = grid->visualRect(grid->model()->index(row, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            // F2 opens the cell's line editor. The text typed into it is still uncommitted when
            // the button is pressed, which is the case under test.
            QTest::keyClick(grid, Qt::Key_F2);
            auto* typing = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
            QVERIFY(typing);
            typing->selectAll();
            testsupport::typeText(typing, QStringLiteral("新しい"));
            // The button must carry the typed text along. For example, "up" from row 3 puts 新しい
            // into row 2 and moves 二 down into row 3.
            QTest::mouseClick(editor.findChild<QToolButton*>(button), Qt::LeftButton);
            QCOMPARE(rows(editor).mid(1, 3), expected);
        });
    }

    void buttonsMoveAndDeleteRows_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("expected");  // rows 1 to 5 afterwards
        QTest::addColumn<int>("currentAfter");
        const QStringList five{"一", "二", "三", "四", "五"};
        // Up on row 1 changes nothing, because row 0 is the caption. The current row stays 1.
        QTest::newRow("up on row 1") << 1 << "SBUp" << five << 1;
        QTest::newRow("up on row 3") << 3 << "SBUp" << QStringList{"一", "三", "二", "四", "五"} << 2;
        QTest::newRow("down on row 2") << 2 << "SBDown" << QStringList{"一", "三", "二", "四", "五"} << 3;
        // Delete shifts the later rows up by one, leaves row 5 empty and keeps the current row at
        // 1.
        QTest::newRow("delete on row 1") << 1 << "SBDelete" << QStringList{"二", "三", "四", "五", ""} << 1;
    }

    void buttonsMoveAndDeleteRows()
    {
        QFETCH(int, current);
        QFETCH(QString, button);
        QFETCH(QStringList, expected);
        QFETCH(int, currentAfter);
        ListFixture f({"一", "二", "三", "四", "五"});
        inEditor(f, [&](TFormHisEdit& editor) {
            editor.ComboGridTekiList->setCurrentCell(current, 0);
            QTest::mouseClick(editor.findChild<QToolButton*>(button), Qt::LeftButton);
            QCOMPARE(rows(editor).mid(1, 5), expected);
            QCOMPARE(editor.ComboGridTekiList->currentRow(), currentAfter);
            // The caption row stays in place whatever the button does.
            QCOMPARE(rows(editor).first(), QStringLiteral("　摘　要　リ　ス　ト"));
        });
    }

    void theLastRowsEdges()
    {
        ListFixture f(numbered(50));
        inEditor(f, [&](TFormHisEdit& editor) {
            // With 50 entries, row 50 is the last filled row, so Down there leaves 摘要50 where it
            // is.
            editor.ComboGridTekiList->setCurrentCell(50, 0);
            QTest::mouseClick(editor.SBDown, Qt::LeftButton);
            QCOMPARE(rows(editor).value(50), QStringLiteral("摘要50"));
            QTest::mouseClick(editor.SBDelete, Qt::LeftButton);
            // Deleting the last entry empties row 50 and leaves row 49 untouched.
            QCOMPARE(rows(editor).value(50), QString());
            QCOMPARE(rows(editor).value(49), QStringLiteral("摘要49"));
            editor.ComboGridTekiList->setCurrentCell(1, 0);
            QTest::mouseClick(editor.SBDelete, Qt::LeftButton);
            QCOMPARE(rows(editor).value(1), QStringLiteral("摘要2"));
            // Two deletes from 50 entries leave 48, so entries() counts only filled rows.
            QCOMPARE(editor.entries().size(), 48);
        });
    }

    void draggingMovesAnEntry_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("5 onto 2") << 5 << 2 << QStringList{"一", "五", "二", "三", "四"};
        QTest::newRow("2 onto 5") << 2 << 5 << QStringList{"一", "三", "四", "五", "二"};
        // The caption row can be neither dragged nor dropped onto. A press and release on the same
        // row also changes nothing.
        QTest::newRow("the caption row") << 0 << 3 << QStringList{"一", "二", "三", "四", "五"};
        QTest::newRow("onto the caption row") << 3 << 0 << QStringList{"一", "二", "三", "四", "五"};
        QTest::newRow("a click, no drag") << 2 << 2 << QStringList{"一", "二", "三", "四", "五"};
    }

    void draggingMovesAnEntry()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        ListFixture f({"一", "二", "三", "四", "五"});
        inEditor(f, [&](TFormHisEdit& editor) {
            QWidget* viewport = editor.ComboGridTekiList->viewport();
            const auto centre = [&](int row) { return editor.ComboGridTekiList->visualRect(editor.ComboGridTekiList->model()->index(row, 0)).center(); };
            QTest::mousePress(viewport, Qt::LeftButton, {}, centre(from));
            // Built by hand so the move carries the held left button. When from equals to, the
            // point is shifted 3 pixels, so the mouse moves but stays on the same row.
            QMouseEvent move(QEvent::MouseMove, centre(to) + QPoint(0, from == to ? 3 : 0),
                             viewport->mapToGlobal(centre(to)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(to));
            QCOMPARE(rows(editor).mid(1, 5), expected);
            QCOMPARE(rows(editor).first(), QStringLiteral("　摘　要　リ　ス　ト"));
        });
    }

    void cancelKeepsTheFileAndTheDropDown()
    {
        ListFixture f({"一", "二"});
        const QByteArray before = fileBytes(f);
        inEditor(f, [&](TFormHisEdit& editor) {
            setRow(editor, 1, QStringLiteral("変えた"));
            // Escape rejects the dialog just as ｷｬﾝｾﾙ does, so the edit to row 1 is dropped.
            QTest::keyClick(&editor, Qt::Key_Escape);
            QVERIFY(!editor.isVisible());
        });
        QCOMPARE(fileBytes(f), before);
        QCOMPARE(dropDown(f), (QStringList{"一", "二"}));
    }

    void sixtyLinesInFiftyOut()
    {
        ListFixture f(numbered(60));
        // All 60 lines reach the drop-down at start. OK then keeps only the first 50 in both the
        // drop-down and the file.
        QCOMPARE(dropDown(f).size(), 60);
        inEditor(f, [&](TFormHisEdit& editor) { QTest::mouseClick(editor.BitBtnClose, Qt::LeftButton); });
        QCOMPARE(dropDown(f), numbered(50));
        QCOMPARE(cashbook::TekiHistFile::read(listFile(f)), numbered(50));
    }

    void aListThatCannotBeStoredChangesNothing_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("a character outside Shift_JIS") << false;
        QTest::newRow("the file cannot be written") << true;
    }

    void aListThatCannotBeStoredChangesNothing()
    {
        QFETCH(bool, fullDisk);
        ListFixture f({"一", "二"});
        const QByteArray before = fileBytes(f);
        inEditor(f, [&](TFormHisEdit& editor) {
            // One case adds text that Shift_JIS cannot encode. The other adds plain text and makes
            // the write itself fail.
            setRow(editor, 2, fullDisk ? QStringLiteral("三") : QStringLiteral("鷗外の本 😀"));
            // The saved limit is put back after the click whether or not it was lowered.
            rlimit saved{};
            getrlimit(RLIMIT_FSIZE, &saved);
            if (fullDisk) {
                // No file may grow by a byte: the write fails as on a full disk.
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit none = saved;
                none.rlim_cur = 0;
                setrlimit(RLIMIT_FSIZE, &none);
            }
            QTest::mouseClick(editor.BitBtnClose, Qt::LeftButton);
            setrlimit(RLIMIT_FSIZE, &saved);
            // A failed store keeps the editor open with exactly one message. For the unencodable
            // case it starts with the entry in 「」; for the failed write it names the file.
            QVERIFY(editor.isVisible());
            QCOMPARE(f.dialogs.texts().size(), 1);
            if (!fullDisk) QVERIFY(f.dialogs.texts().first().startsWith(QStringLiteral("「鷗外の本 😀」")));
            else QVERIFY(f.dialogs.texts().first().contains(QStringLiteral("TekiHist.items")));
            // The editor is still open at this point, so reject() ends the modal run.
            editor.reject();
        });
        QCOMPARE(fileBytes(f), before);
        QCOMPARE(dropDown(f), (QStringList{"一", "二"}));
        // Apart from TekiHist.items, no file whose name starts with TekiHist is left in the table
        // folder.
        QCOMPARE(QDir(f.home.tableDir()).entryList({QStringLiteral("TekiHist*")}, QDir::Files),
                 QStringList{QStringLiteral("TekiHist.items")});
    }
};

QTEST_MAIN(TestFormHisEdit)
#include "tst_form_his_edit.moc"
