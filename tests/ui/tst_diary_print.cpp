// The diary prints through the main window's menu: the print window, the
// previewer, and the PDF it writes, read back with pdftotext.

#include "FormFixture.h"
#include "PrintFixture.h"

#include "data/DtmDabrena.h"
#include "platform/db/Table.h"
#include "platform/report/LayoutFile.h"
#include "platform/report/preview/PageView.h"
#include "platform/report/preview/ReportPreview.h"
#include "platform/widgets/DBMemo.h"
#include "printing/DiaryLayouts.h"
#include "printing/FormPrintDiary.h"
#include "tests/support/Pictures.h"
#include "tests/support/Typing.h"
#include "tests/support/WhenShown.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QSpinBox>

using testsupport::Fixture;
using testsupport::pdfText;
using testsupport::print;
using testsupport::Printed;
using testsupport::whenShown;

namespace {

// Prints the diary through the main window's three print commands over a small book and reads each
// resulting PDF back as text. Each test builds a Fixture from book()'s rows, may put a layout file
// in the ini folder with writeLayout(), then runs a command through print() with a date range, or
// drives the print window itself in a whenShown callback set up before the command is triggered.
// Most tests end by checking that the diary table is back, unfiltered, on the day it showed
// before. day() builds a JPDIARY insert with both values placed inside quotes.
QString day(const char* date, const char* diary)
{
    return QStringLiteral("INSERT INTO JPDIARY (\"DATE\", DIARY) VALUES ('%1', '%2')")
        .arg(QLatin1String(date), QString::fromUtf8(diary));
}

// A KINSEN line, always under subject code 100; in and out are placed unquoted, so they must be
// numeric literals such as "0" or "1000000".
QString line(const char* date, const char* description, const char* in, const char* out)
{
    return QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN) VALUES ('%1', '100', '%2', %3, %4)")
        .arg(QLatin1String(date), QString::fromUtf8(description), QLatin1String(in), QLatin1String(out));
}

// Most tests print 2026-12-01 to 12-04, so 11-30 and 12-05 fall outside; both their texts begin
// with 範囲の, so one negative check covers the two. 12-02 has a record but no lines, and 12-03 has a
// line but no record.
QStringList book()
{
    // A 320×240 picture encoded as JPEG, stored on 12-01 by the UPDATE below as a hex blob
    // literal.
    const QByteArray jpeg = testsupport::written(testsupport::quadrants(320, 240), "JPEG");
    // Subject 100 gives the lines the name 給与, which the printout must show.
    return {QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('100', '給与')"),
            day("2026-11-30", "範囲の前の日"),
            day("2026-12-01", "一日の日記"),
            QStringLiteral("UPDATE JPDIARY SET PICTURE = x'%1' WHERE \"DATE\" = '2026-12-01'").arg(QString::fromLatin1(jpeg.toHex())),
            line("2026-12-01", "給料", "1000000", "0"),
            line("2026-12-01", "切手", "0", "84"),
            day("2026-12-02", "線のない日"),
            line("2026-12-03", "記録のない日の線", "5", "0"),
            day("2026-12-05", "範囲の後の日")};
}

// Creates the ini folder if needed and overwrites the named layout file; a failed open fails the
// test and returns before anything is written.
void writeLayout(const QString& name, const QByteArray& content)
{
    QDir().mkpath(data::IniDir);
    QFile file(QDir(data::IniDir).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

}  // namespace

class TestDiaryPrint : public QObject {
    Q_OBJECT

private slots:
    void theWindowStartsOnTheLast32Days()
    {
        Fixture f;
        f.show();
        // The main window dragged to a corner: the print window still opens in the middle of the screen.
        f.form->move(0, 0);
        // Filled inside the callback while the window is up, and compared only after trigger()
        // returns.
        QDate start, end;
        QString caption;
        QPoint centre;
        // Set up before the command runs so it fires when the window appears; clicking BitBtn1
        // closes the window.
        whenShown<printing::TFormPrintDiary>([&](printing::TFormPrintDiary& window) {
            centre = window.geometry().center();
            caption = window.windowTitle();
            start = window.DateTimePrintStart->date();
            end = window.DateTimePrintEnd->date();
            QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
            QVERIFY(!window.isVisible());
        });
        f.form->nNikkiKinsenInsatu->trigger();
        QCOMPARE(caption, QStringLiteral("日記＋金銭の印刷"));
        // Within the window frame's few pixels of the middle.
        QVERIFY2((centre - QGuiApplication::primaryScreen()->availableGeometry().center()).manhattanLength() <= 8,
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
        // 32 days counted inclusively back to the fixture's day, 2026-12-13: 19 in November (12 to
        // 30) plus 13 in December.
        QCOMPARE(start, QDate(2026, 11, 12));
        QCOMPARE(end, QDate(2026, 12, 13));
    }

    void eachChoicePrintsItsLayout_data()
    {
        // The choice indexes commands[] in the test: 0 NNikkiInsatu, 1 nNikkiKinsenInsatu, 2
        // nNikkiKinsenGazouInsatu; choices 1 and 2 share a title.
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("title");
        // Without layout files the diary-only choice prints layout A.
        QTest::newRow("diary") << 0 << "だぶれな － 日記＋金銭＋画像の印刷";
        QTest::newRow("diary and cash") << 1 << "だぶれな － 日記＋金銭の印刷";
        QTest::newRow("diary, cash and picture") << 2 << "だぶれな － 日記＋金銭の印刷";
    }
    void eachChoicePrintsItsLayout()
    {
        QFETCH(int, choice);
        QFETCH(QString, title);
        Fixture f(book());
        f.show();
        // Starts on 12-05, outside the printed range, so the checks at the end can show the table
        // returns to that day.
        f.pick(QDate(2026, 12, 5));
        QAction* commands[] = {f.form->NNikkiInsatu, f.form->nNikkiKinsenInsatu, f.form->nNikkiKinsenGazouInsatu};
        const Printed p = print(f, commands[choice], QDate(2026, 12, 1), QDate(2026, 12, 4));
        QVERIFY2(p.text.contains(title), qPrintable(p.text));
        // The print date is the fixture's day, not the end of the range.
        QVERIFY(p.text.contains(QStringLiteral("印刷：2026/12/13")));
        QVERIFY(p.text.contains(QStringLiteral("2026年12月01日 (火)")));
        QVERIFY(p.text.contains(QStringLiteral("一日の日記")));
        // A day without lines prints; a day without a record does not, nor days outside.
        QVERIFY(p.text.contains(QStringLiteral("線のない日")));
        QVERIFY(!p.text.contains(QStringLiteral("記録のない日の線")));
        QVERIFY(!p.text.contains(QStringLiteral("範囲の")));
        // The lines with their subject; a million grouped, a zero left empty.
        QVERIFY(p.text.contains(QStringLiteral("給与")));
        QVERIFY(p.text.contains(QStringLiteral("1,000,000")));
        QVERIFY(p.text.contains(QStringLiteral("84")));
        // The stamp line's zero income must print blank, not as a 0 after 切手.
        QVERIFY(!QRegularExpression(QStringLiteral("切手\\s+0")).match(p.text).hasMatch());
        // Spaces are removed first so the page footer matches however the extracted text spaces
        // its characters.
        QVERIFY(QString(p.text).remove(QLatin1Char(' ')).contains(QStringLiteral("－1－")));
        // The table is back unfiltered on the day it was on.
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 5));
        QCOMPARE(f.pickerDay(), QDate(2026, 12, 5));
        QVERIFY(!f.dm->IBTableDiary->filtered());
        // An unfiltered table holds every JPDIARY row, so its count equals the row count in the
        // book.
        QCOMPARE(f.dm->IBTableDiary->recordCount(), f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY")));
    }

    void aOneDayRangePrintsThatDayWithItsLines()
    {
        Fixture f(book());
        f.show();
        // A one-day range: only 12-01 and its two lines, on a single page, with 12-02 left out.
        const Printed p = print(f, f.form->nNikkiKinsenInsatu, QDate(2026, 12, 1), QDate(2026, 12, 1));
        QCOMPARE(p.pages, 1);
        QVERIFY(p.text.contains(QStringLiteral("一日の日記")));
        QVERIFY(p.text.contains(QStringLiteral("1,000,000")));
        QVERIFY(!p.text.contains(QStringLiteral("線のない日")));
    }

    void whatIsTypedButNotStoredIsPrintedAndStored()
    {
        Fixture f(book());
        f.show();
        f.pick(QDate(2026, 12, 2));
        // Typing in the memo puts the diary table into edit without posting it.
        f.form->DBMemoDiary->setFocus();
        testsupport::typeText(f.form->DBMemoDiary, QStringLiteral("書きかけ"));
        QVERIFY(f.dm->IBTableDiary->isEditing());
        // Printing posts the pending edit first: the text shows in the PDF, the COUNT query finds
        // it stored, and the table stays on 12-02.
        const Printed p = print(f, f.form->NNikkiInsatu, QDate(2026, 12, 2), QDate(2026, 12, 2));
        QVERIFY2(p.text.contains(QStringLiteral("書きかけ")), qPrintable(p.text));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE \"DATE\" = '2026-12-02' AND DIARY LIKE '%書きかけ%'")), 1);
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 2));
    }

    void aLayoutFileLoadedStaysWithItsObject()
    {
        Fixture f(book());
        f.show();
        // Starts from the built-in diary-and-cash layout and marks its first text object, so the
        // print shows which layout was used.
        report::ReportLayout own = printing::DiaryLayouts::diaryKinsen();
        own.bands[0].objects[0].text = QStringLiteral("特製の印刷");
        // Under the file name of the third command, nNikkiKinsenGazouInsatu, which prints the
        // marked text.
        writeLayout(QStringLiteral("日記金銭画像印刷.fr3"), report::LayoutFile::write(own));
        const QDate from(2026, 12, 1), to(2026, 12, 2);
        QVERIFY(print(f, f.form->nNikkiKinsenGazouInsatu, from, to).text.contains(QStringLiteral("特製の印刷")));
        // The file gone, the second choice shares the object that holds it still.
        QVERIFY(QFile::remove(QDir(data::IniDir).filePath(QStringLiteral("日記金銭画像印刷.fr3"))));
        // With the file removed, nNikkiKinsenInsatu still prints the marked layout because it uses
        // the same loaded layout object, while NNikkiInsatu keeps its own.
        QVERIFY(print(f, f.form->nNikkiKinsenInsatu, from, to).text.contains(QStringLiteral("特製の印刷")));
        QVERIFY(print(f, f.form->NNikkiInsatu, from, to).text.contains(QStringLiteral("日記＋金銭＋画像の印刷")));
    }

    void aDamagedLayoutFileIsReportedAndTheLayoutInUsePrints()
    {
        Fixture f(book());
        f.show();
        // A root element opened but never closed, so the file cannot be read as a layout.
        writeLayout(QStringLiteral("日記印刷.fr3"), QByteArray("<?xml version=\"1.0\"?><TfrxReport Version=\"4.15.13\">"));
        const Printed p = print(f, f.form->NNikkiInsatu, QDate(2026, 12, 1), QDate(2026, 12, 2));
        // The fallback is the layout already in use, whose title is the one NNikkiInsatu prints
        // with no file.
        QVERIFY(p.text.contains(QStringLiteral("だぶれな － 日記＋金銭＋画像の印刷")));
        // The message names the file and the reason, and printing goes on regardless.
        QVERIFY(f.dialogs.texts().contains(QStringLiteral(
            "レイアウトファイル \"日記印刷.fr3\" を使えないため、いまのレイアウトで印刷します。\n"
            "だぶれなのレイアウトファイルではありません。")));
    }

    void aFailingPrintLeavesTheTableUnfilteredOnItsDay()
    {
        Fixture f(book());
        f.show();
        f.pick(QDate(2026, 12, 5));
        // A text object in the third band names a field the diary dataset lacks, so producing the
        // report fails.
        report::ReportLayout wrong = printing::DiaryLayouts::diaryKinsen();
        wrong.bands[2].objects[1].text = QStringLiteral("[frxDBDatasetDiary.\"Mood\"]");
        writeLayout(QStringLiteral("日記金銭印刷.fr3"), report::LayoutFile::write(wrong));
        // Only the start date is set, so the end keeps its default, and no previewer is handled.
        whenShown<printing::TFormPrintDiary>([&](printing::TFormPrintDiary& window) {
            window.DateTimePrintStart->setDate(QDate(2026, 12, 1));
            QTest::mouseClick(window.BitBtnDiaryPrint, Qt::LeftButton);
        });
        f.form->nNikkiKinsenInsatu->trigger();
        // The error is the last message shown, yet the table still returns to 12-05 unfiltered
        // with every row.
        QCOMPARE(f.dialogs.texts().last(), QStringLiteral("データセット \"frxDBDatasetDiary\" にフィールド \"Mood\" がありません。"));
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 5));
        QVERIFY(!f.dm->IBTableDiary->filtered());
        QCOMPARE(f.dm->IBTableDiary->recordCount(), f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY")));
    }

    void thePreviewerPagesZoomsFindsAndPrintsARange()
    {
        QStringList statements = book();
        QStringList lines;
        for (int i = 1; i <= 120; ++i) lines << QStringLiteral("%1行目").arg(i);
        // 120 diary lines on 12-02 push the report past one page.
        statements << QStringLiteral("UPDATE JPDIARY SET DIARY = '%1' WHERE \"DATE\" = '2026-12-02'").arg(lines.join(QLatin1Char('\n')));
        Fixture f(statements);
        f.show();
        // The file the printer dialog is told to write, inside the fixture's home.
        const QString printed = f.home.filePath(QStringLiteral("printer.pdf"));
        int pages = 0;
        const Printed p = print(f, f.form->nNikkiKinsenInsatu, QDate(2026, 12, 1), QDate(2026, 12, 2),
                                [&](report::ReportPreview& preview) {
                                    // The page count comes from the report the previewer holds.
                                    pages = static_cast<int>(preview.report().pages.size());
                                    QCOMPARE(preview.LabelPageCount->text(), QStringLiteral("/ %1 ページ").arg(pages));
                                    QTest::mouseClick(preview.ButtonNext, Qt::LeftButton);
                                    // currentPage() counts from 0, while the spin box counts from
                                    // 1.
                                    QCOMPARE(preview.currentPage(), 1);
                                    QTest::mouseClick(preview.ButtonFirst, Qt::LeftButton);
                                    QCOMPARE(preview.SpinPage->value(), 1);
                                    // The zoom shown follows each way of changing it.
                                    QCOMPARE(preview.LabelZoom->text(), QStringLiteral("100%"));
                                    QTest::mouseClick(preview.ButtonWholePage, Qt::LeftButton);
                                    // Whole page sets a zoom other than 100%, and the label shows
                                    // it rounded to a whole percent.
                                    QCOMPARE(preview.LabelZoom->text(), QStringLiteral("%1%").arg(qRound(preview.zoom() * 100)));
                                    QVERIFY(preview.LabelZoom->text() != QStringLiteral("100%"));
                                    QTest::mouseClick(preview.ButtonActualSize, Qt::LeftButton);
                                    QCOMPARE(preview.LabelZoom->text(), QStringLiteral("100%"));
                                    QTest::mouseClick(preview.ButtonZoomIn, Qt::LeftButton);
                                    // One step of zoom in from 100% gives 125%.
                                    QCOMPARE(preview.LabelZoom->text(), QStringLiteral("125%"));
                                    // Found on a later page: that page shows with the text marked.
                                    QTest::mouseClick(preview.EditFind, Qt::LeftButton);
                                    testsupport::typeText(preview.EditFind, QStringLiteral("120行目"));
                                    QTest::keyClick(preview.EditFind, Qt::Key_Return);
                                    // The last line of 12-02 lies on the last page, index pages -
                                    // 1.
                                    QCOMPARE(preview.currentPage(), pages - 1);
                                    QVERIFY(!preview.View->mark().isNull());
                                    // The second page only, to the printer.
                                    f.dialogs.answerPrinter(printed, 2, 2);
                                    QTest::mouseClick(preview.ButtonPrint, Qt::LeftButton);
                                });
        QVERIFY(pages >= 2);
        // The PDF that print() reads back holds every page the previewer had.
        QCOMPARE(p.pages, pages);
        const QString second = pdfText(printed);
        // pdftotext ends each page with a form feed, so a single \f means a single page.
        QCOMPARE(second.count(QLatin1Char('\f')), 1);
        QVERIFY(QString(second).remove(QLatin1Char(' ')).contains(QStringLiteral("－2－")));
        // 12-01's diary is on page 1, so it must be absent.
        QVERIFY(!second.contains(QStringLiteral("一日の日記")));
    }
};

QTEST_MAIN(TestDiaryPrint)
#include "tst_diary_print.moc"
