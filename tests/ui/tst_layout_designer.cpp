// The layout designer opened from "印刷画面の設計(&A)" on the diary print's
// layout: objects moved by mouse and keys, undo, a field inserted, a layout
// saved under a print's name and used by that print, a save that fails, and
// the question before unsaved changes are left.

#include "FormFixture.h"
#include "PrintFixture.h"

#include "data/DtmDabrena.h"
#include "platform/report/designer/DesignerCanvas.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/report/designer/ReportDesigner.h"

#include <QDoubleSpinBox>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTextCursor>
#include <QUndoStack>

using report::DesignerCanvas;
using report::ReportDesigner;
using testsupport::Fixture;
using testsupport::whenShown;

namespace {

// Rows for the fixture's book: two December 2026 diary days whose weather and body text differ, so
// a printout shows which field a layout prints.
QStringList book()
{
    return {QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER, DIARY) VALUES ('2026-12-01', '木枯らし', '日記の本文')"),
            QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER, DIARY) VALUES ('2026-12-02', '小春日和', '二日の本文')")};
}

// The diary text of the master band in the built-in layout.
const DesignerCanvas::Item kDiaryText{2, 1};

// Turns a position in millimetres on the layout into the canvas's widget pixels, rounded by
// toPoint(), for QTest mouse events.
QPoint at(const DesignerCanvas& canvas, const QPointF& mm)
{
    return canvas.toCanvas(mm).toPoint();
}

// Runs `steps` in the designer opened from the menu.
void inDesigner(Fixture& f, const std::function<void(ReportDesigner&)>& steps)
{
    // Stays false if the designer never appears, or if a failing check inside steps leaves the
    // lambda early, since a QVERIFY there only returns from the lambda; either way the check after
    // the trigger fails the test.
    bool ran = false;
    // The hook is set before the action fires so that it is in place when the designer is shown
    // from within trigger().
    whenShown<ReportDesigner>([&](ReportDesigner& designer) {
        steps(designer);
        ran = true;
    });
    f.form->NPrintDesign->trigger();
    QVERIFY(ran);
}

}  // namespace

// Each private slot is one QtTest function: it builds its own Fixture from book(), opens the
// designer through inDesigner, drives it with simulated input and checks the layout model, the
// buttons and the dialogs the fixture answered.
class TestLayoutDesigner : public QObject {
    Q_OBJECT

private slots:
    void anObjectMovesByMouseAndKeysAndUndoPutsItBack()
    {
        Fixture f(book());
        f.show();
        inDesigner(f, [&](ReportDesigner& designer) {
            // The built-in layout has five bands; band 2 holds the diary text as object 1, which
            // kDiaryText names as {2, 1}.
            QCOMPARE(designer.reportLayout().bands.size(), size_t{5});
            DesignerCanvas& canvas = *designer.Canvas;
            const QRectF start = canvas.objectRect(kDiaryText);
            QCOMPARE(designer.reportLayout().bands[2].objects[1].rect.left(), 40.0);
            // Pressing at the centre and moving 5 then 10 mm right drags the object, taking its
            // left edge from 40 to 50 mm.
            const QPoint from = at(canvas, start.center());
            QTest::mousePress(&canvas, Qt::LeftButton, {}, from);
            QTest::mouseMove(&canvas, at(canvas, start.center() + QPointF(5, 0)));
            QTest::mouseMove(&canvas, at(canvas, start.center() + QPointF(10, 0)));
            QTest::mouseRelease(&canvas, Qt::LeftButton, {}, at(canvas, start.center() + QPointF(10, 0)));
            QCOMPARE(canvas.selection(), (std::set<DesignerCanvas::Item>{kDiaryText}));
            QCOMPARE(designer.reportLayout().bands[2].objects[1].rect.left(), 50.0);
            // The property panel shows where it is now.
            QCOMPARE(designer.Properties->SpinLeft->value(), 50.0);
            // Each arrow key nudges the selection by 1 mm, so two Right presses take the left edge
            // from 50 to 52; Shift with Down changes the size instead, the height from 5 to 6 mm.
            QTest::keyClick(&canvas, Qt::Key_Right);
            QTest::keyClick(&canvas, Qt::Key_Right);
            QTest::keyClick(&canvas, Qt::Key_Down, Qt::ShiftModifier);
            QCOMPARE(designer.reportLayout().bands[2].objects[1].rect.left(), 52.0);
            QCOMPARE(designer.reportLayout().bands[2].objects[1].rect.height(), 6.0);
            QVERIFY(designer.windowTitle().endsWith(QStringLiteral(" *")));
            // Three undos take back the Shift+Down and the two nudges, leaving 50 mm; the fourth
            // takes back the whole drag, so its two mouse moves form a single undo step.
            for (int i = 0; i < 3; ++i) QTest::mouseClick(designer.ButtonUndo, Qt::LeftButton);
            QCOMPARE(designer.reportLayout().bands[2].objects[1].rect.left(), 50.0);
            QTest::mouseClick(designer.ButtonUndo, Qt::LeftButton);
            // The top, 25.4 / 96 * 6 = 1.5875 mm, is six pixels at 96 per inch in millimetres; the
            // rectangle must match the built-in one exactly.
            QCOMPARE(designer.reportLayout().bands[2].objects[1].rect, QRectF(40, 25.4 / 96 * 6, 100, 5));
            // With the drag undone nothing is left to undo, so exactly four steps were recorded.
            QVERIFY(!designer.ButtonUndo->isEnabled());
            QTest::mouseClick(designer.ButtonRedo, Qt::LeftButton);
            QCOMPARE(designer.reportLayout().bands[2].objects[1].rect.left(), 50.0);
            // Back where it was: nothing to ask at closing.
            QTest::mouseClick(designer.ButtonUndo, Qt::LeftButton);
            // Close succeeds at once because undoing back to the start counts as unmodified.
            QTest::mouseClick(designer.ButtonClose, Qt::LeftButton);
            QVERIFY(!designer.isVisible());
        });
        // No recorded dialog text means the close raised no save question.
        QVERIFY(f.dialogs.texts().isEmpty());
    }

    void aFieldInsertedAndSavedUnderAPrintsNameIsPrintedByIt()
    {
        Fixture f(book());
        f.show();
        // The layout goes to the layout folder under the file name the nNikkiKinsenInsatu print
        // uses, so that print picks it up afterwards.
        const QString saved = QDir(data::IniDir).filePath(QStringLiteral("日記金銭印刷.fr3"));
        inDesigner(f, [&](ReportDesigner& designer) {
            DesignerCanvas& canvas = *designer.Canvas;
            QTest::mouseClick(&canvas, Qt::LeftButton, {}, at(canvas, canvas.objectRect(kDiaryText).center()));
            report::PropertyPanel& panel = *designer.Properties;
            // Selecting all and removing it empties the editor, so only the inserted field
            // remains.
            panel.EditText->selectAll();
            panel.EditText->textCursor().removeSelectedText();
            // Exactly one entry of the field list must be the weather field of the diary dataset.
            const auto weather = panel.ListFields->findItems(QStringLiteral("[frxDBDatasetDiary.\"Weather\"]"), Qt::MatchExactly);
            QCOMPARE(weather.size(), 1);
            panel.ListFields->setCurrentItem(weather.front());
            // Insert places the current list entry at the editor's cursor; Apply then writes the
            // editor's text into the selected object.
            QTest::mouseClick(panel.ButtonInsertField, Qt::LeftButton);
            QTest::mouseClick(panel.ButtonApply, Qt::LeftButton);
            QCOMPARE(designer.reportLayout().bands[2].objects[1].text, QStringLiteral("[frxDBDatasetDiary.\"Weather\"]"));
            // The save dialog opens in the layout folder, made for it.
            f.dialogs.answerFile(saved);
            // The file answer is queued before the click because the save dialog opens inside it.
            QTest::mouseClick(designer.ButtonSaveAs, Qt::LeftButton);
            QCOMPARE(f.dialogs.fileRequests().last().directory, data::IniDir);
            // A successful save clears the modified state.
            QVERIFY(!designer.isModified());
        });
        QVERIFY(QFile::exists(saved));
        // Printing the 1st and 2nd shows both weathers and no diary body, so the saved layout's
        // field replaced the text object's content.
        const testsupport::Printed p = testsupport::print(f, f.form->nNikkiKinsenInsatu, QDate(2026, 12, 1), QDate(2026, 12, 2));
        QVERIFY2(p.text.contains(QStringLiteral("木枯らし")), qPrintable(p.text));
        QVERIFY(p.text.contains(QStringLiteral("小春日和")));
        QVERIFY(!p.text.contains(QStringLiteral("日記の本文")));
    }

    void aSaveThatFailsIsReportedAndTheChangesStay()
    {
        Fixture f(book());
        f.show();
        inDesigner(f, [&](ReportDesigner& designer) {
            // Adding a text object selects the new object alone and leaves the layout modified.
            QTest::mouseClick(designer.ButtonAddText, Qt::LeftButton);
            QCOMPARE(designer.Canvas->selection().size(), size_t{1});
            // The answered path lies in a subfolder of the fixture's home folder, where the save
            // is expected to fail.
            f.dialogs.answerFile(f.home.filePath(QStringLiteral("ない/日記印刷.fr3")));
            QTest::mouseClick(designer.ButtonSave, Qt::LeftButton);
            // Only the message's opening words are checked; the whole text is printed if it
            // differs.
            QVERIFY2(f.dialogs.texts().last().startsWith(QStringLiteral("レイアウトファイルを保存できません。")),
                     qPrintable(f.dialogs.texts().last()));
            // A failed save keeps the changes marked as unsaved.
            QVERIFY(designer.isModified());
            // Leaving asks; Cancel stays, No leaves without a file.
            f.dialogs.answer(QMessageBox::Cancel);
            // With unsaved changes Close asks first, and Cancel keeps the designer open.
            QTest::mouseClick(designer.ButtonClose, Qt::LeftButton);
            QVERIFY(designer.isVisible());
            QCOMPARE(f.dialogs.texts().last(), QStringLiteral("レイアウトが変更されています。保存しますか？"));
            f.dialogs.answer(QMessageBox::No);
            QTest::mouseClick(designer.ButtonClose, Qt::LeftButton);
            QVERIFY(!designer.isVisible());
        });
        // Answering No leaves without writing the file into the layout folder.
        QVERIFY(!QDir(data::IniDir).exists(QStringLiteral("日記印刷.fr3")));
    }

    void bandsGrowByTheirLowerEdgeAndObjectsComeAndGo()
    {
        Fixture f(book());
        f.show();
        inDesigner(f, [&](ReportDesigner& designer) {
            DesignerCanvas& canvas = *designer.Canvas;
            // bandArea(3) is the detail band's area in layout millimetres, 5 mm high in the
            // built-in layout.
            const QRectF detail = canvas.bandArea(3);
            QCOMPARE(detail.height(), 5.0);
            // A point 2 mm in from the band's left end on its lower edge; dragging it 3 mm down
            // grows the band from 5 to 8 mm.
            const QPointF edge(detail.left() + 2, detail.bottom());
            QTest::mousePress(&canvas, Qt::LeftButton, {}, at(canvas, edge));
            QTest::mouseMove(&canvas, at(canvas, edge + QPointF(0, 3)));
            QTest::mouseRelease(&canvas, Qt::LeftButton, {}, at(canvas, edge + QPointF(0, 3)));
            QCOMPARE(designer.reportLayout().bands[3].height, 8.0);
            // A frame dragged round the detail band's four objects chooses them.
            QTest::mousePress(&canvas, Qt::LeftButton, {}, at(canvas, {detail.left() - 0.5, detail.top() - 0.5}));
            QTest::mouseMove(&canvas, at(canvas, {detail.right() + 0.5, detail.top() + 2}));
            QTest::mouseRelease(&canvas, Qt::LeftButton, {}, at(canvas, {detail.right() + 0.5, detail.top() + 2}));
            QCOMPARE(canvas.selection().size(), size_t{4});
            QTest::mouseClick(designer.ButtonSameWidth, Qt::LeftButton);
            for (const auto& o : designer.reportLayout().bands[3].objects) QCOMPARE(o.rect.width(), 26.0);
            // Delete removes every selected object; one undo brings all four back, so they went in
            // a single step.
            QTest::mouseClick(designer.ButtonDelete, Qt::LeftButton);
            QVERIFY(designer.reportLayout().bands[3].objects.empty());
            QTest::mouseClick(designer.ButtonUndo, Qt::LeftButton);
            QCOMPARE(designer.reportLayout().bands[3].objects.size(), size_t{4});
            // The page header deleted from the bar's list of bands.
            QMenu* bands = designer.ButtonDeleteBand->menu();
            // The band menu is filled when it is about to show; emitting the signal fills it
            // without opening it, one action per band, with the page header second.
            emit bands->aboutToShow();
            QCOMPARE(bands->actions().size(), 5);
            bands->actions().at(1)->trigger();
            QCOMPARE(designer.reportLayout().bands.size(), size_t{4});
            QVERIFY(!designer.reportLayout().band(report::Band::Kind::PageHeader));
            QTest::mouseClick(designer.ButtonUndo, Qt::LeftButton);
            QVERIFY(designer.reportLayout().band(report::Band::Kind::PageHeader));
            // No is queued so that any question about the unsaved changes at closing is answered
            // without saving.
            f.dialogs.answer(QMessageBox::No);
        });
    }

    void newNamesAreFreeAndTheKeysUndoRedoAndDelete()
    {
        Fixture f(book());
        f.show();
        inDesigner(f, [&](ReportDesigner& designer) {
            DesignerCanvas& canvas = *designer.Canvas;
            // The diary text chosen on the canvas: Delete, Ctrl+Z, Ctrl+Y.
            QTest::mouseClick(&canvas, Qt::LeftButton, {}, at(canvas, canvas.objectRect(kDiaryText).center()));
            // Waits for the click to give the canvas focus, since the key clicks below go to it
            // and act on its selection.
            QTRY_VERIFY(canvas.hasFocus());
            const size_t objects = designer.reportLayout().bands[2].objects.size();
            // Delete removes the selected object, Ctrl+Z restores it and Ctrl+Y removes it again,
            // each checked by the band's object count.
            QTest::keyClick(&canvas, Qt::Key_Delete);
            QCOMPARE(designer.reportLayout().bands[2].objects.size(), objects - 1);
            QTest::keyClick(&canvas, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(designer.reportLayout().bands[2].objects.size(), objects);
            QTest::keyClick(&canvas, Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(designer.reportLayout().bands[2].objects.size(), objects - 1);
            // One more undo brings the diary text back before the editor check.
            QTest::keyClick(&canvas, Qt::Key_Z, Qt::ControlModifier);
            // In a text field Delete stays the field's.
            QTest::mouseClick(&canvas, Qt::LeftButton, {}, at(canvas, canvas.objectRect(kDiaryText).center()));
            report::PropertyPanel& panel = *designer.Properties;
            // With focus in the text editor and the cursor at the start, Delete removes the first
            // character only; the band keeps all its objects.
            panel.EditText->setFocus();
            panel.EditText->moveCursor(QTextCursor::Start);
            const QString text = panel.EditText->toPlainText();
            QTest::keyClick(panel.EditText, Qt::Key_Delete);
            QCOMPARE(panel.EditText->toPlainText(), text.mid(1));
            QCOMPARE(designer.reportLayout().bands[2].objects.size(), objects);

            // Objects and bands added get names nothing else has.
            QTest::mouseClick(designer.ButtonAddText, Qt::LeftButton);
            QTest::mouseClick(designer.ButtonAddText, Qt::LeftButton);
            QMenu* kinds = designer.ButtonAddBand->menu();
            QStringList captions;
            // The add-band menu offers five kinds in this order, so action 1 adds a page header.
            for (QAction* a : kinds->actions()) captions << a->text();
            QCOMPARE(captions, QStringList({QStringLiteral("レポートタイトル"), QStringLiteral("ページヘッダー"),
                                            QStringLiteral("マスターデータ"), QStringLiteral("明細データ"),
                                            QStringLiteral("ページフッター")}));
            kinds->actions().at(1)->trigger();
            // Collects every band and object name; a set as large as the list means no name
            // repeats.
            QStringList names;
            for (const report::Band& band : designer.reportLayout().bands) {
                names << band.name;
                for (const report::ReportObject& o : band.objects) names << o.name;
            }
            QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
            // The added page header gets PageHeader2, not a name already in use.
            QVERIFY(names.contains(QStringLiteral("PageHeader2")));
            f.dialogs.answer(QMessageBox::No);
        });
    }

    void thePanelShowsThePageFontAndTheFontDialogChoosesAFont()
    {
        Fixture f(book());
        f.show();
        inDesigner(f, [&](ReportDesigner& designer) {
            report::PropertyPanel& panel = *designer.Properties;
            // With nothing selected, the panel shows the page font: its size in the spin box and
            // its family on the font button.
            const report::FontStyle page = designer.reportLayout().page.font;
            QCOMPARE(panel.SpinFontSize->value(), page.pointSize);
            QCOMPARE(panel.ButtonFont->text(), page.family);
            DesignerCanvas& canvas = *designer.Canvas;
            QTest::mouseClick(&canvas, Qt::LeftButton, {}, at(canvas, canvas.objectRect(kDiaryText).center()));
            QFont chosen(QStringLiteral("Noto Sans CJK JP"));
            chosen.setPointSizeF(14);
            chosen.setBold(true);
            // The font dialog's answer, 14 pt bold, is queued before the click that opens it.
            f.dialogs.answerFont(chosen);
            QTest::mouseClick(panel.ButtonFont, Qt::LeftButton);
            // The dialog opens on the font the text prints in now: the page's.
            QCOMPARE(f.dialogs.fontRequests().last().font.pointSizeF(), page.pointSize);
            // Picking a font checks the own-font box, so Apply stores the font on the object.
            QVERIFY(panel.CheckOwnFont->isChecked());
            QTest::mouseClick(panel.ButtonApply, Qt::LeftButton);
            const report::ReportObject& o = designer.reportLayout().bands[2].objects[1];
            QVERIFY(o.ownFont);
            QCOMPARE(o.font, (report::FontStyle{QStringLiteral("Noto Sans CJK JP"), 14, true, false, false}));
            f.dialogs.answer(QMessageBox::No);
        });
    }

    void theBuiltInLayoutComesBackAfterNewAndTheLoadedFileIsNamed()
    {
        Fixture f(book());
        f.show();
        const QString file = QDir(data::IniDir).filePath(QStringLiteral("日記印刷.fr3"));
        inDesigner(f, [&](ReportDesigner& designer) {
            // With no saved layout for the diary print, the title names the built-in layout.
            QCOMPARE(designer.windowTitle(), QStringLiteral("レイアウトの設計 － 標準のレイアウト"));
            // New leaves a single band and no file; the built-in button brings back all five bands
            // and the first title.
            QTest::mouseClick(designer.ButtonNew, Qt::LeftButton);
            QCOMPARE(designer.reportLayout().bands.size(), size_t{1});
            QCOMPARE(designer.windowTitle(), QStringLiteral("レイアウトの設計 － （ファイルなし）"));
            QTest::mouseClick(designer.ButtonBuiltIn, Qt::LeftButton);
            QCOMPARE(designer.reportLayout().bands.size(), size_t{5});
            QCOMPARE(designer.windowTitle(), QStringLiteral("レイアウトの設計 － 標準のレイアウト"));
            // Saving the built-in layout under the diary print's file name makes that print load
            // it.
            f.dialogs.answerFile(file);
            QTest::mouseClick(designer.ButtonSaveAs, Qt::LeftButton);
        });
        // The diary print loads the file; the designer opens on it, named.
        const testsupport::Printed p = testsupport::print(f, f.form->NNikkiInsatu, QDate(2026, 12, 1), QDate(2026, 12, 2));
        // The body text is printed, since the built-in layout's text object prints the diary
        // field.
        QVERIFY2(p.text.contains(QStringLiteral("日記の本文")), qPrintable(p.text));
        // The designer now opens on the saved file and names it; nothing changed, so Close leaves
        // without a question.
        inDesigner(f, [&](ReportDesigner& designer) {
            QCOMPARE(designer.windowTitle(), QStringLiteral("レイアウトの設計 － 日記印刷.fr3"));
            QTest::mouseClick(designer.ButtonClose, Qt::LeftButton);
        });
    }
};

// Creates the application and runs each private slot of TestLayoutDesigner as a test function.
QTEST_MAIN(TestLayoutDesigner)
#include "tst_layout_designer.moc"
