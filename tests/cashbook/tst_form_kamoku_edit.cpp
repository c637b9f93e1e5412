// The subject editor as a user drives it, opened from the main window's menu.

#include "cashbook/FormKamokuEdit.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/NavButton.h"
#include "tests/support/Typing.h"
#include "tests/ui/FormFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QTimer>

using cashbook::TFormKamokuEdit;
using testsupport::Fixture;
using testsupport::insertDay;
using testsupport::insertLine;

namespace {

// SQL that the fixture runs to insert one subject; arg() fills %1 with the code and %2 with the
// name.
const QString kSubject = QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('%1', '%2')");

// Runs `steps` on the editor once "科目設定(&C)" has opened it, then the menu returns.
void inEditor(Fixture& f, const std::function<void(TFormKamokuEdit&)>& steps)
{
    bool ran = false;
    // Queued so it runs inside the modal run that the menu action starts.
    QTimer::singleShot(0, [&] {
        QVERIFY(cashbook::FormKamokuEdit);
        QCOMPARE(cashbook::FormKamokuEdit->windowTitle(), QStringLiteral("科目修正"));
        TFormKamokuEdit& editor = *cashbook::FormKamokuEdit;
        steps(editor);
        ran = true;
        // A step that failed must not leave the modal run waiting.
        if (editor.isVisible()) {
            // If the steps left the window open, ran is reset. Even without a failed QVERIFY the
            // check below then fails.
            ran = false;
            // Ends the modal run so trigger() can return.
            editor.done(QDialog::Rejected);
        }
    });
    // Returns only after the modal editor has closed.
    f.form->NKamokuSettei->trigger();
    QVERIFY(ran);
    QVERIFY(!cashbook::FormKamokuEdit);
}

// What typing into a cell does: the grid hands the text to the row.
void type(TFormKamokuEdit& editor, int column, const QString& text)
{
    widgets::DBGridView* view = editor.DBGrid1->view();
    // The target cell is in the current row at the given column.
    const QModelIndex cell = view->currentIndex().siblingAtColumn(column);
    // A visible QLineEdit overlapping the target cell is taken to be an editor already open on
    // that cell.
    const auto openEditor = [&]() -> QLineEdit* {
        for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible() && e->geometry().intersects(view->visualRect(cell))) return e;
        return nullptr;
    };
    // Enter in the cell before may have opened this one already, or another.
    if (!openEditor()) {
        // Escape closes any other open editor, so only the target cell is edited.
        for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) QTest::keyClick(e, Qt::Key_Escape);
        view->setCurrentIndex(cell);
        view->edit(cell);
    }
    QLineEdit* field = openEditor();
    QVERIFY(field);
    field->selectAll();
    testsupport::typeText(field, text);
    // Return commits the text. In the last column it also moves on, which stores the row.
    QTest::keyClick(field, Qt::Key_Return);
}

void click(TFormKamokuEdit& editor, widgets::NavigateBtn button)
{
    QTest::mouseClick(editor.DBNavigator1->button(button), Qt::LeftButton);
}

}  // namespace

class TestFormKamokuEdit : public QObject {
    Q_OBJECT

private slots:
    void anEmptyNewRowKeepsTheWindowOpenUntilCancelled()
    {
        Fixture f({kSubject.arg(QStringLiteral("100"), QStringLiteral("食費"))});
        f.show();
        inEditor(f, [&](TFormKamokuEdit& editor) {
            click(editor, widgets::NavigateBtn::Insert);
            // close() refuses while the inserted row has no CODE, and the message names that
            // field.
            QVERIFY(!editor.close());
            QVERIFY(editor.isVisible());
            QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("項目 'CODE' の値が必要です")});
            // Cancel drops the pending row, after which close() succeeds and only the original
            // subject remains.
            click(editor, widgets::NavigateBtn::Cancel);
            QVERIFY(editor.close());
        });
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KAMOKU")), 1);
    }

    void aPendingRowIsStoredOnCloseAndShowsInBothCashGrids()
    {
        // A cash line with code 200 exists before any subject has that code.
        Fixture f({insertDay("2026-12-13"), insertLine("2026-12-13", "200", "バス")});
        f.show();
        inEditor(f, [&](TFormKamokuEdit& editor) {
            click(editor, widgets::NavigateBtn::Insert);
            type(editor, 0, QStringLiteral("200"));
            type(editor, 1, QStringLiteral("交通費"));
            // Closing stores the pending row. If it does not, the collected dialog texts are
            // printed with the failure.
            QVERIFY2(editor.close(), qPrintable(f.dialogs.texts().join(u'|')));
        });
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KAMOKU WHERE CODE = '200' AND KAMOKU = '交通費'")), 1);
        QCOMPARE(f.dialogs.texts(), QStringList());
        const int day = f.form->cxGridKinsen->columnIndex(QStringLiteral("cxGridKinsenDBTableView1Kamoku"));
        // The line with code 200 now shows the new subject in the day grid.
        QCOMPARE(f.form->cxGridKinsen->model()->index(0, day).data().toString(), QStringLiteral("交通費"));
        // The list grid sits on the cxTabSheetKinsenItiran page, which is made current before it
        // is read.
        f.form->cxPageControl1->setCurrentWidget(f.form->cxTabSheetKinsenItiran);
        const int list = f.form->cxGridKinsenItiran->columnIndex(QStringLiteral("cxGridDBTableView1DBColumn3"));
        QCOMPARE(f.form->cxGridKinsenItiran->model()->index(0, list).data().toString(), QStringLiteral("交通費"));
    }

    void aTakenCodeIsRefusedClearly()
    {
        Fixture f({kSubject.arg(QStringLiteral("100"), QStringLiteral("食費"))});
        f.show();
        inEditor(f, [&](TFormKamokuEdit& editor) {
            click(editor, widgets::NavigateBtn::Insert);
            type(editor, 0, QStringLiteral("100"));
            // Enter in the last cell moves on, which stores the row: refused.
            type(editor, 1, QStringLiteral("外食"));
            QCOMPARE(f.dialogs.texts(),
                     QStringList{QStringLiteral("このコードの科目はすでにあります。\r\n別のコードを入力するか、取り消してください。")});
            // After the refusal the table stays in Insert state, so the code can be corrected in
            // place.
            QCOMPARE(f.dm->IBTableKamoku->state(), db::DataSetState::Insert);
            type(editor, 0, QStringLiteral("110"));
            QVERIFY(editor.close());
        });
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KAMOKU WHERE CODE = '110' AND KAMOKU = '外食'")), 1);
    }

    void deletingAsksFirst()
    {
        Fixture f({kSubject.arg(QStringLiteral("100"), QStringLiteral("食費"))});
        f.show();
        inEditor(f, [&](TFormKamokuEdit& editor) {
            // answer() sets the reply to the next confirmation: Cancel first, so the row survives.
            f.dialogs.answer(QMessageBox::Cancel);
            click(editor, widgets::NavigateBtn::Delete);
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KAMOKU")), 1);
            f.dialogs.answer(QMessageBox::Ok);
            click(editor, widgets::NavigateBtn::Delete);
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KAMOKU")), 0);
            QVERIFY(editor.close());
        });
        // Both delete clicks asked the same question, once refused and once accepted.
        QCOMPARE(f.dialogs.texts(),
                 (QStringList{QStringLiteral("レコードを削除しますか？"), QStringLiteral("レコードを削除しますか？")}));
    }
};

QTEST_MAIN(TestFormKamokuEdit)
#include "tst_form_kamoku_edit.moc"
