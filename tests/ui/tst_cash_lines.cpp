// The cash lines as a user keeps them: the day's grid and the cash list with
// their navigators, the line rules, and "残高再計算".

#include "components/CapNavi/CaptionDBNavi.h"
#include "components/ReturnCompo/DBReturnEdit.h"
#include "platform/widgets/DBGridFooter.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/NavButton.h"
#include "tests/support/Typing.h"
#include "tests/ui/FormFixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using testsupport::Fixture;
using testsupport::insertDay;
using testsupport::insertLine;
using testsupport::kToday;

namespace {

// The refusal text the scripted dialogs must record when a line without a code is posted; the
// tests compare whole lists of texts, so each refusal adds one more copy of it.
const QString kNoCode = QStringLiteral("項目 'コード' の値が必要です");
// The question asked before every delete; the delete test answers it twice and expects it twice.
const QString kDeleteQuestion = QStringLiteral("レコードを削除しますか？");

// Like insertLine, but the two amounts go into the SQL unquoted, so "NULL" gives an empty amount
// and "250.5" a number: insertAmounts("2026-12-01", "100", "パン", "0", "300") stores 0 in and 300
// out.
QString insertAmounts(const char* day, const char* code, const char* text, const char* in, const char* out)
{
    return QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN) VALUES ('%1', '%2', '%3', %4, %5)")
        .arg(QLatin1String(day), QLatin1String(code), QString::fromUtf8(text), QLatin1String(in), QLatin1String(out));
}

// Presses one button of a navigator with the mouse, so the navigator's own handling runs as it
// does for the user.
void click(capnavi::TCaptionDBNavi* navigator, widgets::NavigateBtn button)
{
    QTest::mouseClick(navigator->button(button), Qt::LeftButton);
}

// Clicks the centre of the cell's rectangle in the viewport, so the view changes the current cell
// and commits an open editor as it would for a real click; the row must be on screen for the
// rectangle to be inside the viewport.
void clickCell(widgets::DBGridView* view, int row, int column)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, column)).center());
}

// Keys to whatever has the focus, as a keyboard sends them.
void keyToFocus(Qt::Key key)
{
    // The key goes to the widget focused at the moment of the call, so once a cell editor is open
    // the editor gets it, not the grid.
    QTest::keyClick(QApplication::focusWidget(), key);
}

// Two subject rows, codes 100 and 200; the subject tests expect code 200 to show its name and code
// 777 or "----" to show none.
const QString kSubjects[] = {QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('100', '食費')"),
                             QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('200', '交通費')")};

// The window shown on the day or on the cash list tab, the focus in its grid.
struct CashFixture : Fixture {
    // Shows the window, then either switches to the cash list tab directly or picks 2026-12-01 and
    // gives the day's grid a mouse focus; the tests' statements create that day, and the wait is
    // needed because the focus arrives through the event loop.
    CashFixture(const QStringList& statements, bool cashList) : Fixture(statements)
    {
        show();
        if (cashList) {
            form->cxPageControl1->setCurrentWidget(form->cxTabSheetKinsenItiran);
        } else {
            // Sets the picker without its change signal and then runs the close-up handler, which
            // is how a user's choice of day reaches the diary.
            pick(QDate(2026, 12, 1));
            form->cxGridKinsen->setFocus(Qt::MouseFocusReason);
        }
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid()->view(); }));
    }

    // Read from the current tab on every call, so the same test body drives either grid, and the
    // result changes once a test switches tabs.
    widgets::DBGrid* grid() const { return cashListShown() ? form->cxGridKinsenItiran : form->cxGridKinsen; }
    bool cashListShown() const { return form->cxPageControl1->currentWidget() == form->cxTabSheetKinsenItiran; }
    // The table behind the grid on the current tab; a state of Insert means a line is being added.
    db::Table& table() const { return cashListShown() ? *dm->IBTableKinsenItiran : *dm->IBTableKinsen; }
    // Each tab has its own navigators: 6, 8 and 9 on the cash list stand for 5, 3 and 4 on the
    // day's grid. The post buttons, 7 and 2, are used directly by the tests.
    capnavi::TCaptionDBNavi* insertButton() const { return cashListShown() ? form->CaptionDBNavi6 : form->CaptionDBNavi5; }
    capnavi::TCaptionDBNavi* cancelButton() const { return cashListShown() ? form->CaptionDBNavi8 : form->CaptionDBNavi3; }
    capnavi::TCaptionDBNavi* deleteButton() const { return cashListShown() ? form->CaptionDBNavi9 : form->CaptionDBNavi4; }
    // The footer's sum text under the named column, as shown: 1000 reads "1,000". The first footer
    // found under the grid is taken.
    QString footer(const char* column) const
    {
        const int c = grid()->columnIndex(QString::fromLatin1(column));
        return grid()->findChild<widgets::DBGridFooter*>()->sumText(c);
    }
};

}  // namespace

class TestCashLines : public QObject {
    Q_OBJECT

private slots:
    // The day a new line gets differs by grid: on the day's grid it is the picked day, 2026-12-01;
    // on the cash list it is today, 2026-12-13.
    void aCancelledNewLineIsStoredWithPlaceholders_data()
    {
        QTest::addColumn<bool>("cashList");
        QTest::addColumn<bool>("byEsc");
        QTest::addColumn<QString>("day");
        QTest::newRow("day's grid, Esc") << false << true << "2026-12-01";
        QTest::newRow("day's grid, cancel button") << false << false << "2026-12-01";
        QTest::newRow("cash list, Esc") << true << true << "2026-12-13";
        QTest::newRow("cash list, cancel button") << true << false << "2026-12-13";
    }

    // A new line left by Esc or by the cancel button is not dropped: it is stored with code "----"
    // and nothing else, so the table holds two rows. The out sum stays as it was, because the
    // stored line has no amounts.
    void aCancelledNewLineIsStoredWithPlaceholders()
    {
        QFETCH(bool, cashList);
        QFETCH(bool, byEsc);
        QFETCH(QString, day);
        CashFixture f({insertDay("2026-12-01"), insertAmounts("2026-12-01", "100", "パン", "0", "300")}, cashList);
        const QString outBefore = f.footer(cashList ? "cxGridDBTableView1DBColumn7" : "cxGridKinsenDBTableView1Syukkin");
        click(f.insertButton(), widgets::NavigateBtn::Insert);
        QCOMPARE(f.table().state(), db::DataSetState::Insert);
        if (byEsc) QTest::keyClick(f.grid()->view(), Qt::Key_Escape);
        else click(f.cancelButton(), widgets::NavigateBtn::Cancel);
        // Cancelling a new line asks nothing and reports nothing.
        QCOMPARE(f.dialogs.texts(), QStringList());
        QCOMPARE(f.table().state(), db::DataSetState::Browse);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '----' AND \"DATE\" = '%1' AND TEKIYOU IS NULL "
                                        "AND NYUUKIN IS NULL AND SHUKKIN IS NULL").arg(day)),
                 1);
        QCOMPARE(f.table().recordCount(), 2);
        QCOMPARE(f.footer(cashList ? "cxGridDBTableView1DBColumn7" : "cxGridKinsenDBTableView1Syukkin"), outBefore);
    }

    void theCashListReadWhenFirstShownHoldsWhatTheDayStored()
    {
        // The cash list is not read at the start; a line stored from the
        // day's grid before it is first shown is in it, in its sums and its
        // balance pass.
        CashFixture f({insertDay("2026-12-01"), insertAmounts("2026-12-01", "100", "パン", "1000", "300")}, false);
        // The cash list's table is still closed at this point; it opens on the tab's first
        // showing.
        QVERIFY(!f.dm->IBTableKinsenItiran->isActive());
        click(f.insertButton(), widgets::NavigateBtn::Insert);
        // Esc stores the new line with its placeholders, as the test above shows, so the cash list
        // must open with two rows.
        QTest::keyClick(f.grid()->view(), Qt::Key_Escape);
        QCOMPARE(f.dialogs.texts(), QStringList());
        f.clickTab(f.form->cxTabSheetKinsenItiran);
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == f.grid()->view(); }));
        QCOMPARE(f.table().recordCount(), 2);
        QCOMPARE(f.footer("cxGridDBTableView1DBColumn6"), QStringLiteral("1,000"));
        QCOMPARE(f.footer("cxGridDBTableView1DBColumn7"), QStringLiteral("300"));
        QTest::mouseClick(f.form->BitBtnCalkZandaka, Qt::LeftButton);
        QCOMPARE(f.dialogs.texts(), QStringList());
        // Both lines hold 700: the first is 1000 in less 300 out, and the placeholder line, which
        // has no amounts, carries the balance before it.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE ZANDAKA = 700")), 2);
    }

    // The delete test runs once on each grid.
    void deletingANewLineStoresItAndASecondDeleteRemovesIt_data()
    {
        QTest::addColumn<bool>("cashList");
        QTest::newRow("day's grid") << false;
        QTest::newRow("cash list") << true;
    }

    // Deleting a line still in Insert first stores it as a "----" line; a second delete removes
    // it. Both deletes ask the question, and each is answered Ok.
    void deletingANewLineStoresItAndASecondDeleteRemovesIt()
    {
        QFETCH(bool, cashList);
        CashFixture f({insertDay("2026-12-01")}, cashList);
        click(f.insertButton(), widgets::NavigateBtn::Insert);
        // The answer is queued before the click, because the question is asked inside the click's
        // handling.
        f.dialogs.answer(QMessageBox::Ok);
        click(f.deleteButton(), widgets::NavigateBtn::Delete);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '----'")), 1);
        f.dialogs.answer(QMessageBox::Ok);
        click(f.deleteButton(), widgets::NavigateBtn::Delete);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN")), 0);
        QCOMPARE(f.dialogs.texts(), (QStringList{kDeleteQuestion, kDeleteQuestion}));
        QCOMPARE(f.table().recordCount(), 0);
    }

    // Whether the line has an amount decides what happens when the user moves to another line,
    // below.
    void aLineWithoutCodeIsRefusedOnLeavingTheGrid_data()
    {
        QTest::addColumn<bool>("cashList");
        QTest::addColumn<bool>("withAmount");
        QTest::newRow("day's grid, empty line") << false << false;
        QTest::newRow("day's grid, with an amount") << false << true;
        QTest::newRow("cash list, with an amount") << true << true;
    }

    // Leaving the grid for another widget posts the new line as it is, and the empty code refuses
    // it.
    void aLineWithoutCodeIsRefusedOnLeavingTheGrid()
    {
        QFETCH(bool, cashList);
        QFETCH(bool, withAmount);
        CashFixture f({insertDay("2026-12-01"), insertLine("2026-12-01", "100", "パン")}, cashList);
        widgets::DBGridView* view = f.grid()->view();
        // Down on the last line appends a new one and puts the table into Insert.
        QTest::keyClick(view, Qt::Key_Down);  // on the last line: a new one
        QCOMPARE(f.table().state(), db::DataSetState::Insert);
        if (cashList) {
            // On the cash list the date cell is filled through the model; on the day's grid the
            // line takes the picked day.
            QVERIFY(view->model()->setData(view->currentIndex().siblingAtColumn(0), QDate(2026, 12, 2), Qt::EditRole));
        }
        if (withAmount) {
            // The money-in column has a different name in each grid.
            const int in = f.grid()->columnIndex(cashList ? QStringLiteral("cxGridDBTableView1DBColumn6")
                                                          : QStringLiteral("cxGridKinsenDBTableView1Nyuukin"));
            QVERIFY(view->model()->setData(view->currentIndex().siblingAtColumn(in), 500.0, Qt::EditRole));
        }
        // A click outside the grid: the line is posted as it is, and refused.
        if (cashList) f.form->DBNavigator2->setFocus(Qt::MouseFocusReason);
        // The refusal keeps the line in Insert, so it can still be corrected.
        f.form->cxPageControl1->setFocus(Qt::MouseFocusReason);
        QCOMPARE(f.dialogs.texts(), QStringList{kNoCode});
        QCOMPARE(f.table().state(), db::DataSetState::Insert);
        // Moving to another line instead: an untouched line is stored with
        // "----", one with an amount is refused again.
        view->setFocus(Qt::MouseFocusReason);
        // Up leaves the line. An untouched line is stored as "----" without a second message; a
        // line holding 500 is refused again, and only the stored パン line is in the book.
        QTest::keyClick(view, Qt::Key_Up);
        if (withAmount) {
            QCOMPARE(f.dialogs.texts(), (QStringList{kNoCode, kNoCode}));
            QCOMPARE(f.table().state(), db::DataSetState::Insert);
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN")), 1);
            // Cancelling stores the line with its placeholders, and the 500 stays with it.
            f.table().cancel();  // stored with its placeholders
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '----' AND NYUUKIN = 500")), 1);
        } else {
            QCOMPARE(f.dialogs.texts(), QStringList{kNoCode});
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '----'")), 1);
        }
    }

    // While the new line is refused, the diary cannot move: Prior on the diary navigator and a
    // picked day are both refused, the record and the picker stay on 2026-12-01, and the typed 800
    // stays in FloatField1.
    void aLineWithoutCodeKeepsTheDayWhenTheDiaryWouldMove()
    {
        CashFixture f({insertDay("2026-11-30"), insertDay("2026-12-01")}, false);
        click(f.insertButton(), widgets::NavigateBtn::Insert);
        widgets::DBGridView* view = f.grid()->view();
        const int in = f.grid()->columnIndex(QStringLiteral("cxGridKinsenDBTableView1Nyuukin"));
        QVERIFY(view->model()->setData(view->currentIndex().siblingAtColumn(in), 800.0, Qt::EditRole));
        QTest::mouseClick(f.form->CaptionDBNavi1->button(widgets::NavigateBtn::Prior), Qt::LeftButton);
        QCOMPARE(f.dialogs.texts(), QStringList{kNoCode});
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 1));
        QCOMPARE(f.pickerDay(), QDate(2026, 12, 1));
        QCOMPARE(f.table().state(), db::DataSetState::Insert);
        QCOMPARE(f.dm->FloatField1->asFloat(), 800.0);
        // Picking another day does the same.
        f.pick(QDate(2026, 11, 30));
        QCOMPARE(f.dialogs.texts(), (QStringList{kNoCode, kNoCode}));
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 1));
        QCOMPARE(f.pickerDay(), QDate(2026, 12, 1));
    }

    // 24 rows: each grid, each code (777 with no subject, the "----" placeholder, and 200 with a
    // subject), and each way of leaving the subject cell.
    void passingThroughTheSubjectKeepsTheCode_data()
    {
        QTest::addColumn<bool>("cashList");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("leave");
        for (const bool cashList : {false, true}) {
            for (const char* code : {"777", "----", "200"}) {
                for (const char* leave : {"Tab", "Enter", "click elsewhere", "Esc"}) {
                    QTest::addRow("%s, %s, %s", cashList ? "cash list" : "day's grid", code, leave)
                        << cashList << QString::fromLatin1(code) << QString::fromLatin1(leave);
                }
            }
        }
    }

    void passingThroughTheSubjectKeepsTheCode()
    {
        QFETCH(bool, cashList);
        QFETCH(QString, code);
        QFETCH(QString, leave);
        // On the cash list the line is stored beforehand with the code; on the day's grid a new
        // line is typed.
        QStringList book{insertDay("2026-12-01"), kSubjects[0], kSubjects[1]};
        if (cashList) book << insertLine("2026-12-01", code.toLatin1().constData(), "タクシー");
        CashFixture f(book, cashList);
        widgets::DBGridView* view = f.grid()->view();
        const int kamoku = f.grid()->columnIndex(cashList ? QStringLiteral("cxGridDBTableView1DBColumn3")
                                                          : QStringLiteral("cxGridKinsenDBTableView1Kamoku"));
        const int tekiyou = f.grid()->columnIndex(cashList ? QStringLiteral("cxGridDBTableView1DBColumn5")
                                                           : QStringLiteral("cxGridKinsenDBTableView1Tekiyou"));
        if (cashList) {
            // The subject cell of a stored line, opened as it is.
            clickCell(view, 0, kamoku);
            QTest::keyClick(view, Qt::Key_F2);
        } else {
            // A new line: its code typed, then Tab into the subject.
            click(f.insertButton(), widgets::NavigateBtn::Insert);
            clickCell(view, 0, f.grid()->columnIndex(QStringLiteral("cxGridKinsenDBTableView1Code")));
            testsupport::typeToFocus(code);
            keyToFocus(Qt::Key_Tab);
        }
        // A QPointer, because leaving the cell can destroy the lookup; the later check accepts
        // either a destroyed lookup or a hidden one.
        const QPointer<QComboBox> lookup = qobject_cast<QComboBox*>(QApplication::focusWidget());
        QVERIFY(lookup);
        // Only code 200 has a subject, so the lookup opens empty for 777 and "----".
        QCOMPARE(lookup->currentText(), code == QLatin1String("200") ? QStringLiteral("交通費") : QString());
        if (leave == QLatin1String("Tab")) keyToFocus(Qt::Key_Tab);
        else if (leave == QLatin1String("Enter")) keyToFocus(Qt::Key_Return);
        else if (leave == QLatin1String("Esc")) keyToFocus(Qt::Key_Escape);
        else clickCell(view, 0, tekiyou);
        QVERIFY(!lookup || !lookup->isVisible());
        // Posting must leave one line with its code unchanged: passing through the subject without
        // choosing one must not overwrite the code, not even a code that no subject has.
        click(cashList ? f.form->CaptionDBNavi7 : f.form->CaptionDBNavi2, widgets::NavigateBtn::Post);
        QCOMPARE(f.table().state(), db::DataSetState::Browse);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN")), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '%1'").arg(code)), 1);
        QVERIFY(f.dialogs.texts().isEmpty());
    }

    // Two Downs and Enter in the opened lookup choose a subject, and the line that started as 777
    // must be posted with code 200.
    void choosingASubjectSetsTheCode()
    {
        CashFixture f({insertDay("2026-12-01"), kSubjects[0], kSubjects[1], insertLine("2026-12-01", "777", "謎")}, true);
        widgets::DBGridView* view = f.grid()->view();
        clickCell(view, 0, f.grid()->columnIndex(QStringLiteral("cxGridDBTableView1DBColumn3")));
        QTest::keyClick(view, Qt::Key_F2);
        keyToFocus(Qt::Key_Down);
        keyToFocus(Qt::Key_Down);
        keyToFocus(Qt::Key_Return);
        click(f.form->CaptionDBNavi7, widgets::NavigateBtn::Post);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '200'")), 1);
    }

    // 0 keeps the size the window opens with; 1 asks for less than the window's least height, so
    // it ends at that least height.
    void theDaysSumsShowAtTheWindowsSize_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("as it opens") << 0;
        QTest::newRow("950 high") << 950;
        QTest::newRow("the least height") << 1;
    }

    void theDaysSumsShowAtTheWindowsSize()
    {
        QFETCH(int, height);
        CashFixture f({insertDay("2026-12-01"), insertAmounts("2026-12-01", "100", "パン", "1500", "250")}, false);
        if (height > 0) f.form->resize(f.form->width(), height);
        // Lets the layout apply the new height before the footer is measured.
        QApplication::processEvents();
        const auto* footer = f.form->cxGridKinsen->findChild<widgets::DBGridFooter*>();
        QVERIFY(footer->isVisible());
        // The footer must keep its full height, not be squeezed by a short window.
        QCOMPARE(footer->height(), footer->sizeHint().height());
        // Inside the panel, not cut off by it.
        const QRect shown(footer->mapTo(f.form->PanelBottom, QPoint(0, 0)), footer->size());
        // On failure, the message gives the footer's rectangle in the panel's coordinates.
        QVERIFY2(f.form->PanelBottom->rect().contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
        QCOMPARE(f.footer("cxGridKinsenDBTableView1Nyuukin"), QStringLiteral("1,500"));
    }

    // A code with no subject row shows an empty subject in both grids; row 1 is the 999 line in
    // each grid here.
    void anUnknownCodeShowsAnEmptySubject()
    {
        CashFixture f({insertDay("2026-12-01"), QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('100', '食費')"),
                       insertLine("2026-12-01", "100", "パン"), insertLine("2026-12-01", "999", "謎")},
                      false);
        const widgets::DBGridModel& model = *f.form->cxGridKinsen->model();
        const int kamoku = f.form->cxGridKinsen->columnIndex(QStringLiteral("cxGridKinsenDBTableView1Kamoku"));
        QCOMPARE(model.index(0, kamoku).data().toString(), QStringLiteral("食費"));
        QCOMPARE(model.index(1, kamoku).data().toString(), QString());
        f.form->cxPageControl1->setCurrentWidget(f.form->cxTabSheetKinsenItiran);
        const widgets::DBGridModel& list = *f.form->cxGridKinsenItiran->model();
        const int listKamoku = f.form->cxGridKinsenItiran->columnIndex(QStringLiteral("cxGridDBTableView1DBColumn3"));
        QCOMPARE(list.index(1, listKamoku).data().toString(), QString());
    }

    // The balance pass follows the date, not the sort shown: 12-01 う +1000 = 1000; 12-02 い no
    // amounts = 1000; 12-02 え +250.5 −100 = 1150.5; 12-03 あ −700 = 450.5.
    void theBalanceRunsInDateOrderWhateverTheGridShows()
    {
        // Lines entered out of order; the description sorts them otherwise.
        CashFixture f({insertAmounts("2026-12-03", "100", "あ", "NULL", "700"),
                       insertAmounts("2026-12-01", "100", "う", "1000", "NULL"),
                       insertAmounts("2026-12-02", "100", "い", "NULL", "NULL"),
                       insertAmounts("2026-12-02", "100", "え", "250.5", "100")},
                      true);
        QHeaderView* header = f.form->cxGridKinsenItiran->view()->horizontalHeader();
        const int tekiyou = f.form->cxGridKinsenItiran->columnIndex(QStringLiteral("cxGridDBTableView1DBColumn5"));
        // The header's signal is sent directly to sort by the description column without a mouse
        // click.
        emit header->sectionClicked(tekiyou);
        QCOMPARE(f.form->cxGridKinsenItiran->model()->sortColumn(), tekiyou);
        QTest::mouseClick(f.form->BitBtnCalkZandaka, Qt::LeftButton);
        QCOMPARE(f.dialogs.texts(), QStringList());
        const auto balanceOf = [&](const char* text) {
            db::Statement s(f.dm->IBDatabaseDabrena,
                            QStringLiteral("SELECT ZANDAKA FROM KINSEN WHERE TEKIYOU = '%1'").arg(QString::fromUtf8(text)));
            return std::get<double>(s.execute().at(0));
        };
        QCOMPARE(balanceOf("う"), 1000.0);
        QCOMPARE(balanceOf("い"), 1000.0);  // no amounts: the balance before it
        QCOMPARE(balanceOf("え"), 1150.5);
        QCOMPARE(balanceOf("あ"), 450.5);
        // The last line is current; its balance is the footer's money in less money out.
        QCOMPARE(f.dm->IBTableKinsenItiranTEKIYOU->asString(), QStringLiteral("あ"));
        // 1250.5 in less 800 out is 450.5; the footer rounds 1250.5 to "1,251".
        QCOMPARE(f.dm->IBTableKinsenItiranZANDAKA->asFloat(), 1250.5 - 800.0);
        QCOMPARE(f.footer("cxGridDBTableView1DBColumn6"), QStringLiteral("1,251"));
        QCOMPARE(f.footer("cxGridDBTableView1DBColumn7"), QStringLiteral("800"));
        // A second press finds nothing to write and changes nothing.
        const int before = f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE ZANDAKA IS NOT NULL"));
        QTest::mouseClick(f.form->BitBtnCalkZandaka, Qt::LeftButton);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE ZANDAKA IS NOT NULL")), before);
        QCOMPARE(balanceOf("あ"), 450.5);
    }

    // Balances of −1200 and then 0: the negative one shows its minus and grouping, and zero shows
    // as an empty cell.
    void aNegativeBalanceShowsItsMinusAndZeroShowsEmpty()
    {
        CashFixture f({insertAmounts("2026-12-01", "100", "あ", "NULL", "1200"),
                       insertAmounts("2026-12-02", "100", "い", "1200", "NULL")},
                      true);
        QTest::mouseClick(f.form->BitBtnCalkZandaka, Qt::LeftButton);
        const widgets::DBGridModel& model = *f.form->cxGridKinsenItiran->model();
        const int zandaka = f.form->cxGridKinsenItiran->columnIndex(QStringLiteral("cxGridDBTableView1DBColumn8"));
        QCOMPARE(model.index(0, zandaka).data().toString(), QStringLiteral("-1,200"));
        QCOMPARE(model.index(1, zandaka).data().toString(), QString());
    }

    // Every cell is typed through the keyboard, and the line must be stored exactly as typed,
    // beside the line that was already there.
    void aLineTypedCellByCellIsStoredAsTyped()
    {
        CashFixture f({insertDay("2026-12-01"), kSubjects[0], insertLine("2026-12-01", "100", "パン")}, true);
        click(f.insertButton(), widgets::NavigateBtn::Insert);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.grid()->view()));
        // The day digit by digit, Enter; the code, Tab through the subject;
        // the description, the money in, and 登録.
        testsupport::typeToFocus(QStringLiteral("20261202"));
        // Enter ends the date editor on the typed day, 2026-12-02.
        keyToFocus(Qt::Key_Return);
        testsupport::typeToFocus(QStringLiteral("100"));
        // The first Tab leaves the code for the subject, and the second Tab leaves the subject for
        // the description without choosing anything.
        keyToFocus(Qt::Key_Tab);
        keyToFocus(Qt::Key_Tab);
        testsupport::typeToFocus(QStringLiteral("バス"));
        keyToFocus(Qt::Key_Tab);
        testsupport::typeToFocus(QStringLiteral("1500"));
        // Tab commits the amount before 登録 is pressed; the cash list's post button is
        // CaptionDBNavi7.
        keyToFocus(Qt::Key_Tab);
        click(f.form->CaptionDBNavi7, widgets::NavigateBtn::Post);
        QCOMPARE(f.table().state(), db::DataSetState::Browse);
        QVERIFY(f.dialogs.texts().isEmpty());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE \"DATE\" = '2026-12-02' AND CODE = '100' "
                                        "AND TEKIYOU = 'バス' AND NYUUKIN = 1500 AND SHUKKIN IS NULL")),
                 1);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN")), 2);
    }

    // F2 opens the new line's date editor and Enter commits it untouched, so the date it opened
    // with, today (2026-12-13), is what the line gets.
    void theDateCellOfANewLineOpensOnToday()
    {
        CashFixture f({insertDay("2026-12-01")}, true);
        click(f.insertButton(), widgets::NavigateBtn::Insert);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.grid()->view()));
        keyToFocus(Qt::Key_F2);
        keyToFocus(Qt::Key_Return);
        QCOMPARE(f.dm->IBTableKinsenItiranDATE->asDate(), testsupport::kToday);
    }

    // "3OO" is typed with letter O's and refused: the warning names the column, the editor keeps
    // the focus and the text, and the field keeps 300. Full-width "１，５００" is then accepted as
    // 1500, with no second message.
    void aRefusedAmountKeepsTheTypedTextAndTheStoredValue()
    {
        CashFixture f({insertAmounts("2026-12-01", "100", "パン", "300", "NULL")}, true);
        widgets::DBGridView* view = f.grid()->view();
        const int in = f.grid()->columnIndex(QStringLiteral("cxGridDBTableView1DBColumn6"));
        const QModelIndex cell = view->model()->index(0, in);
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("300"));
        editor->selectAll();
        QTest::keyClicks(editor, "3OO");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(f.dialogs.texts().size(), 1);
        QVERIFY(f.dialogs.texts().first().contains(QStringLiteral("「入金」")));
        QCOMPARE(f.dialogs.shown().first().kind, widgets::MessageKind::Warning);
        // Still there to be corrected; nothing half-read reached the line.
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(editor->text(), QStringLiteral("3OO"));
        QCOMPARE(f.dm->IBTableKinsenItiranNYUUKIN->asFloat(), 300.0);
        editor->selectAll();
        testsupport::typeText(editor, QStringLiteral("１，５００"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(f.dm->IBTableKinsenItiranNYUUKIN->asFloat(), 1500.0);
        QCOMPARE(f.dialogs.texts().size(), 1);
        // The cash list's table is posted directly here, without its button.
        f.dm->IBTableKinsenItiran->post();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE NYUUKIN = 1500")), 1);
    }

    // Four ways of leaving the refused cell: a key, a click on another widget, a click on the post
    // button, and a click on the other line.
    void aRefusedAmountIsShownOnceAndStaysTyped_data()
    {
        QTest::addColumn<QString>("leave");
        QTest::newRow("Tab") << "Tab";
        QTest::newRow("a click into the weather") << "weather";
        QTest::newRow("a click on 登録") << "post";
        QTest::newRow("a click on another line") << "line";
    }

    // The scripted boxes take the focus as real ones do, so the focus moved by the refusal's own
    // box is part of the test. However the cell is left, "1e5" is reported once and stays in the
    // editor.
    void aRefusedAmountIsShownOnceAndStaysTyped()
    {
        QFETCH(QString, leave);
        CashFixture f({insertDay("2026-12-01"), insertLine("2026-12-01", "100", "パン")}, false);
        f.dialogs.setBoxesTakeFocus(true);
        widgets::DBGridView* view = f.grid()->view();
        click(f.insertButton(), widgets::NavigateBtn::Insert);
        const int row = view->currentIndex().row();
        clickCell(view, row, f.grid()->columnIndex(QStringLiteral("cxGridKinsenDBTableView1Code")));
        testsupport::typeToFocus(QStringLiteral("100"));
        clickCell(view, row, f.grid()->columnIndex(QStringLiteral("cxGridKinsenDBTableView1Nyuukin")));
        testsupport::typeToFocus(QStringLiteral("1e5"));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        if (leave == QLatin1String("Tab")) keyToFocus(Qt::Key_Tab);
        else if (leave == QLatin1String("weather")) QTest::mouseClick(f.form->DBRetEditOtenki, Qt::LeftButton);
        else if (leave == QLatin1String("post")) click(f.form->CaptionDBNavi2, widgets::NavigateBtn::Post);
        else clickCell(view, 1 - row, f.grid()->columnIndex(QStringLiteral("cxGridKinsenDBTableView1Tekiyou")));
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        // The short wait lets any second report that would arrive through the event loop be
        // counted.
        QTest::qWait(50);
        QCOMPARE(f.dialogs.texts().size(), 1);
        QVERIFY(f.dialogs.texts().first().contains(QStringLiteral("「入金」")));
        QCOMPARE(editor->text(), QStringLiteral("1e5"));
        // Nothing of the line was stored on the way.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN")), 1);
        // Corrected, it goes in with the rest of the line.
        QCOMPARE(QApplication::focusWidget(), editor);
        editor->selectAll();
        testsupport::typeToFocus(QStringLiteral("500"));
        // Enter commits the corrected 500, and one post then stores the whole line with its code
        // 100.
        keyToFocus(Qt::Key_Return);
        click(f.form->CaptionDBNavi2, widgets::NavigateBtn::Post);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '100' AND NYUUKIN = 500")), 1);
        QCOMPARE(f.dialogs.texts().size(), 1);
    }

    // The description limit is checked on the day's grid, with its drop-down, and on the cash
    // list.
    void aDescriptionKeepsToItsSize_data()
    {
        QTest::addColumn<bool>("cashList");
        QTest::newRow("day's grid, with its drop-down") << false;
        QTest::newRow("cash list") << true;
    }

    // 118 あ, two emoji and い are typed. What is stored ends after the second emoji: the last い is
    // dropped and neither emoji is split. The limit also gives no message.
    void aDescriptionKeepsToItsSize()
    {
        QFETCH(bool, cashList);
        CashFixture f({insertDay("2026-12-01"), insertLine("2026-12-01", "100", "")}, cashList);
        widgets::DBGridView* view = f.grid()->view();
        clickCell(view, 0, f.grid()->columnIndex(cashList ? QStringLiteral("cxGridDBTableView1DBColumn5")
                                                          : QStringLiteral("cxGridKinsenDBTableView1Tekiyou")));
        testsupport::typeToFocus(QString(118, u'あ') + QStringLiteral("😀😀い"));
        keyToFocus(Qt::Key_Return);
        click(cashList ? f.form->CaptionDBNavi7 : f.form->CaptionDBNavi2, widgets::NavigateBtn::Post);
        QVERIFY(f.dialogs.texts().isEmpty());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE TEKIYOU = '%1'").arg(QString(118, u'あ') + QStringLiteral("😀😀"))), 1);
    }

    // A line with 500 in and no code is refused once per attempt: once for the post button and
    // once for the click into the weather. Nothing is stored.
    void aLineWithoutCodeIsRefusedOnce()
    {
        CashFixture f({insertDay("2026-12-01")}, false);
        f.dialogs.setBoxesTakeFocus(true);
        widgets::DBGridView* view = f.grid()->view();
        click(f.insertButton(), widgets::NavigateBtn::Insert);
        clickCell(view, 0, f.grid()->columnIndex(QStringLiteral("cxGridKinsenDBTableView1Nyuukin")));
        testsupport::typeToFocus(QStringLiteral("500"));
        keyToFocus(Qt::Key_Tab);
        click(f.form->CaptionDBNavi2, widgets::NavigateBtn::Post);
        // The wait gives a second report, if one were sent through the event loop, time to be
        // recorded.
        QTest::qWait(50);
        QCOMPARE(f.dialogs.texts(), QStringList{kNoCode});
        QCOMPARE(f.table().state(), db::DataSetState::Insert);
        // The same from a click into the weather.
        QTest::mouseClick(f.form->DBRetEditOtenki, Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(f.dialogs.texts(), (QStringList{kNoCode, kNoCode}));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN")), 0);
    }

    // With no lines at all, the recompute button must raise no message and leave the list empty.
    void anEmptyCashListRecomputesNothing()
    {
        CashFixture f({}, true);
        QTest::mouseClick(f.form->BitBtnCalkZandaka, Qt::LeftButton);
        QCOMPARE(f.dialogs.texts(), QStringList());
        QCOMPARE(f.dm->IBTableKinsenItiran->recordCount(), 0);
    }
};

// Builds main with a QApplication, which the window's widgets need, and runs each private slot as
// a test.
QTEST_MAIN(TestCashLines)
#include "tst_cash_lines.moc"
