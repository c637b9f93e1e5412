// The household accounts through the main window's menus: the summary window
// (table, charts, closing day, its CSV and print), the cash lines written to
// CSV, a bank's file read in and the import taken back.

#include "FormFixture.h"
#include "PrintFixture.h"

#include "cashbook/FormCashExport.h"
#include "cashbook/FormCashImport.h"
#include "cashbook/ImportLinesModel.h"
#include "platform/db/Table.h"
#include "platform/text/ShiftJis.h"
#include "tests/support/WhenShown.h"
#include "ui/summary/FormSummary.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPieSeries>
#include <QScrollBar>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

using testsupport::Fixture;
using testsupport::whenShown;

namespace {

// Builds one KINSEN insert; money in and out are pasted unquoted, so passing "NULL" leaves that
// side empty while a number is stored as a number.
QString line(const char* date, const char* code, const char* description, const char* in, const char* out)
{
    return QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN) VALUES ('%1', '%2', '%3', %4, %5)")
        .arg(QLatin1String(date), QLatin1String(code), QString::fromUtf8(description), QLatin1String(in), QLatin1String(out));
}

// Three subjects and six cash lines: one on last year's December 26th, which a closing day of the
// 25th pulls into this year, and one under code 999, which has no subject and counts as having
// none.
QStringList book()
{
    return {QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('100', '食費')"),
            QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('200', '給与')"),
            QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('300', '光熱費')"),
            testsupport::insertDay("2026-12-10"),
            line("2025-12-26", "100", "年末の買い物", "NULL", "900"),
            line("2026-01-10", "100", "パン", "NULL", "1200"),
            line("2026-01-26", "300", "電気代", "NULL", "8000"),
            line("2026-02-25", "200", "給料", "250000", "NULL"),
            line("2026-02-25", "999", "科目のない線", "NULL", "50"),
            line("2026-12-10", "100", "ケーキ", "NULL", "3000")};
}

// `count` subjects from code `firstCode` on, named `name` and a number, each with a line of 1 in March.
QStringList manySubjects(int count, int firstCode, const QString& name)
{
    // For count 40 and firstCode 500 the codes run 501 to 540 and the names end in 1 to 40; each
    // subject gets one line of 1 out on 2026-03-03, so it has money in the year shown.
    QStringList statements;
    for (int i = 1; i <= count; ++i) {
        const QString code = QString::number(firstCode + i);
        // The first arg fills %1 and %2 with the code and the name, and the second fills the %3
        // left over with the number.
        statements << QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('%1', '%2%3')").arg(code, name).arg(i)
                   << QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, SHUKKIN) VALUES ('2026-03-03', '%1', 'x', 1)").arg(code);
    }
    return statements;
}

QString text(const QAbstractItemModel* model, int row, int column)
{
    return model->data(model->index(row, column)).toString();
}

QByteArray bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// On a failed open, QVERIFY records the failure and returns from this helper only, so the caller
// goes on and fails later on the file's content.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class TestHousehold : public QObject {
    Q_OBJECT

private slots:
    // The day is set to 2026-12-10, so the summary opens on 2026; every value is gathered inside
    // the callback and compared once the menu action has returned.
    void theSummaryShowsTheYearOfTheDayByMonthAndSubject()
    {
        Fixture f(book());
        f.show();
        f.pick(QDate(2026, 12, 10));
        QString firstRow, febRow, totalRow, heading, bars, donut, afterClosing, febAfterClosing, donutOfFebruary;
        QStringList years;
        whenShown<ui::TFormSummary>([&](ui::TFormSummary& w) {
            const QAbstractItemModel* m = w.TableSummary->model();
            QCOMPARE(w.SpinYear->value(), 2026);
            QStringList head;
            for (int c = 0; c < m->columnCount(); ++c) head << m->headerData(c, Qt::Horizontal).toString();
            heading = head.join(QLatin1Char('|'));
            // Joins one row's cells with bars, so an empty cell shows as nothing between two bars.
            const auto row = [m](int r) {
                QStringList cells;
                for (int c = 0; c < m->columnCount(); ++c) cells << text(m, r, c);
                return cells.join(QLatin1Char('|'));
            };
            firstRow = row(0);
            febRow = row(1);
            totalRow = row(12);
            const auto* series = qobject_cast<QBarSeries*>(w.ChartBars->chart()->series().value(0));
            QVERIFY(series);
            // The first bar set is read at February and the second at January and December: 250000
            // is February's salary in, 9200 is January's 1,200 plus 8,000 out, and 3000 is
            // December's cake.
            bars = QStringLiteral("%1/%2/%3").arg(series->barSets().at(0)->at(1)).arg(series->barSets().at(1)->at(0)).arg(series->barSets().at(1)->at(11));
            const auto* pie = qobject_cast<QPieSeries*>(w.ChartDonut->chart()->series().value(0));
            QVERIFY(pie);
            QStringList slices;
            // Each label is a rounded share of the year's 12,250 out: 8,000 gives 65%, 4,200 gives
            // 34% and the 50 gives 0%, yet that slice is still listed.
            for (const QPieSlice* s : pie->slices()) slices << s->label();
            donut = slices.join(QLatin1Char('|'));
            // A click on February's row: the donut shows February's money out.
            w.TableSummary->selectRow(1);
            const auto* febPie = qobject_cast<QPieSeries*>(w.ChartDonut->chart()->series().value(0));
            QVERIFY(febPie);
            // February's only money out is the 50 under code 999, so its first slice is the
            // no-subject one at 100%.
            donutOfFebruary = febPie->slices().value(0) ? febPie->slices().value(0)->label() : QString();
            // Money in chosen: the donut shows money in.
            w.ComboFigure->setCurrentIndex(w.ComboFigure->findText(QStringLiteral("入金")));
            const auto* inPie = qobject_cast<QPieSeries*>(w.ChartDonut->chart()->series().value(0));
            QVERIFY(inPie);
            donutOfFebruary += QLatin1Char('|') + w.ChartDonut->chart()->title() + QLatin1Char('|') + inPie->slices().value(0)->label();
            // Put back to money out, so the rows read after the closing day changes are in the
            // same figure as before.
            w.ComboFigure->setCurrentIndex(w.ComboFigure->findText(QStringLiteral("出金")));

            // Closing on the 25th: the 26th of January counts in February,
            // and last year's 26th of December in January.
            w.ComboClosingDay->setCurrentIndex(w.ComboClosingDay->findData(25));
            // January now runs 12/26 to 1/25: last year's 900 plus the 1,200 of bread give 2,100;
            // February gets the 8,000 of 1/26 and the 50, with the 250,000 in, for a difference of
            // 241,950.
            afterClosing = row(0);
            febAfterClosing = row(1);

            // The second view is the yearly table, whose first column holds each year's label
            // followed by the grand total.
            w.ComboView->setCurrentIndex(1);
            for (int r = 0; r < m->rowCount(); ++r) years << text(m, r, 0);
        });
        f.form->NSummaryMonths->trigger();
        QCOMPARE(heading, QStringLiteral("月|食費|給与|光熱費|科目なし|入金計|出金計|差引"));
        // Without a closing day, last year's 900 stays out of January; the year total of 4,200
        // food is 1,200 plus December's 3,000, and 237,750 is 250,000 in less 12,250 out.
        QCOMPARE(firstRow, QStringLiteral("1月|1,200||8,000|||9,200|-9,200"));
        QCOMPARE(febRow, QStringLiteral("2月||||50|250,000|50|249,950"));
        QCOMPARE(totalRow, QStringLiteral("年計|4,200||8,000|50|250,000|12,250|237,750"));
        QCOMPARE(bars, QStringLiteral("250000/9200/3000"));
        QCOMPARE(donut, QStringLiteral("65% 光熱費|34% 食費|0% 科目なし"));
        QCOMPARE(donutOfFebruary, QStringLiteral("100% 科目なし|入金の内訳（2月）|100% 給与"));
        QCOMPARE(afterClosing, QStringLiteral("1月（12/26〜1/25）|2,100|||||2,100|-2,100"));
        QCOMPARE(febAfterClosing, QStringLiteral("2月（1/26〜2/25）|||8,000|50|250,000|8,050|241,950"));
        // With the closing day of the 25th, last December's 26th belongs to this year.
        QCOMPARE(years, QStringList({QStringLiteral("2026年"), QStringLiteral("合計")}));

        // The closing day is kept for the next time.
        int closing = -1;
        years.clear();
        // Reopened through the yearly menu item, the combo must come back on the 25th and the
        // years must still count last December into 2026.
        whenShown<ui::TFormSummary>([&](ui::TFormSummary& w) {
            closing = w.ComboClosingDay->currentData().toInt();
            for (int r = 0; r < w.TableSummary->model()->rowCount(); ++r) years << text(w.TableSummary->model(), r, 0);
        });
        f.form->NSummaryYears->trigger();
        QCOMPARE(closing, 25);
        QCOMPARE(years, QStringList({QStringLiteral("2026年"), QStringLiteral("合計")}));
    }

    void thePeriodAndTheTotalsStayInViewAcrossManySubjects()
    {
        // Forty more subjects with long names make the subject table wider than the window, so it
        // can scroll sideways.
        Fixture f(book() + manySubjects(40, 500, QStringLiteral("雑貨その他いろいろ")));
        f.show();
        f.pick(QDate(2026, 12, 10));
        whenShown<ui::TFormSummary>([&](ui::TFormSummary& w) {
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTableView* fixed = w.TableSummaryFixed;
            QTableView* subjects = w.TableSummary;
            QStringList kept;
            // The fixed table shows only the month and the three totals, and the subject table in
            // turn hides the month column.
            for (int c = 0; c < w.TableSummary->model()->columnCount(); ++c)
                if (!fixed->isColumnHidden(c)) kept << w.TableSummary->model()->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(kept, QStringList({QStringLiteral("月"), QStringLiteral("入金計"), QStringLiteral("出金計"), QStringLiteral("差引")}));
            QVERIFY(subjects->isColumnHidden(0));
            // The subjects scrolled to their end: the fixed table has not moved.
            QVERIFY(subjects->horizontalScrollBar()->maximum() > 0);
            // The month cell's place is taken in window coordinates before the scroll and compared
            // after it, and the cell must also end inside the fixed table's width.
            const QPoint month = fixed->mapTo(&w, fixed->visualRect(fixed->model()->index(2, 0)).topLeft());
            subjects->horizontalScrollBar()->setValue(subjects->horizontalScrollBar()->maximum());
            QCOMPARE(fixed->mapTo(&w, fixed->visualRect(fixed->model()->index(2, 0)).topLeft()), month);
            QVERIFY(fixed->visualRect(fixed->model()->index(2, 0)).right() < fixed->width());
            // Rows of both tables stand side by side, and one current row is shared.
            QCOMPARE(fixed->visualRect(fixed->model()->index(12, 0)).top(),
                     subjects->visualRect(subjects->model()->index(12, 5)).top());
            // A click in the fixed table must move the subject table's current row as well.
            QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {}, fixed->visualRect(fixed->model()->index(2, 0)).center());
            QCOMPARE(subjects->currentIndex().row(), 2);
            // A long subject's heading: its start, and whole when pointed at.
            QCOMPARE(subjects->model()->headerData(5, Qt::Horizontal, Qt::ToolTipRole).toString(),
                     subjects->model()->headerData(5, Qt::Horizontal).toString());
            // Closing the window from inside the callback lets the menu action return.
            w.reject();
        });
        f.form->NSummaryMonths->trigger();
    }

    void theSummaryGoesToCsvAndToPaper()
    {
        Fixture f(book());
        f.show();
        f.pick(QDate(2026, 12, 10));
        // Both files go in the fixture's home folder; the CSV is written from the summary window
        // and the PDF from the previewer its print button opens.
        const QString csv = f.home.filePath(QStringLiteral("集計.csv"));
        const QString pdf = f.home.filePath(QStringLiteral("集計.pdf"));
        whenShown<ui::TFormSummary>([&](ui::TFormSummary& w) {
            // With the net figure chosen, each subject column holds in less out, which gives the
            // headings their （差引） and makes food read -1200.
            w.ComboFigure->setCurrentIndex(w.ComboFigure->findText(QStringLiteral("差引")));
            f.dialogs.answerFile(csv);
            QTest::mouseClick(w.ButtonExport, Qt::LeftButton);
            whenShown<report::ReportPreview>([&](report::ReportPreview& preview) {
                f.dialogs.answerFile(pdf);
                QTest::mouseClick(preview.ButtonPdf, Qt::LeftButton);
            });
            QTest::mouseClick(w.ButtonPrint, Qt::LeftButton);
        });
        f.form->NSummaryMonths->trigger();
        const QByteArray written = bytes(csv);
        // The CSV starts with a UTF-8 byte order mark; its three bytes are dropped before the text
        // is split on CRLF.
        QVERIFY(written.startsWith("\xEF\xBB\xBF"));
        const QStringList rows = QString::fromUtf8(written.mid(3)).split(QStringLiteral("\r\n"));
        QVERIFY2(rows.first().startsWith(QStringLiteral("月,食費（差引）,給与（差引）,光熱費（差引）,科目なし（差引）,入金計,出金計,差引")),
                 qPrintable(rows.first()));
        // Unlike the table, the CSV writes plain numbers with no thousands commas and 0 in empty
        // cells: January is -1200 food, -8000 power and 9200 out.
        QCOMPARE(rows.at(1), QStringLiteral("1月,-1200,0,-8000,0,0,9200,-9200"));
        // Row 13 is the year total, since the heading is row 0 and the months are rows 1 to 12.
        QCOMPARE(rows.at(13), QStringLiteral("年計,-4200,250000,-8000,-50,250000,12250,237750"));
        const QString printed = testsupport::pdfText(pdf);
        QVERIFY2(printed.contains(QStringLiteral("集計 2026年 月別（差引）")), qPrintable(printed));
        QVERIFY(printed.contains(QStringLiteral("250,000")));
        QVERIFY(printed.contains(QStringLiteral("237,750")));
        QVERIFY(printed.contains(QStringLiteral("光熱費")));
    }

    void everyPageOfTheSummaryPrintHasItsTitleHeadingsAndNumber()
    {
        QStringList statements = book();
        const QString longName = QStringLiteral("とても長い科目の名前その他いろいろ雑貨");
        statements << QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('500', '%1')").arg(longName)
                   << line("2026-03-03", "500", "x", "NULL", "1");
        // A long subject name and sixty more subjects make the table too wide for one page, so the
        // print must run to several.
        Fixture f(statements + manySubjects(60, 600, QStringLiteral("科目")));
        f.show();
        f.pick(QDate(2026, 12, 10));
        const QString pdf = f.home.filePath(QStringLiteral("集計.pdf"));
        whenShown<ui::TFormSummary>([&](ui::TFormSummary& w) {
            w.ComboClosingDay->setCurrentIndex(w.ComboClosingDay->findData(25));
            whenShown<report::ReportPreview>([&](report::ReportPreview& preview) {
                f.dialogs.answerFile(pdf);
                QTest::mouseClick(preview.ButtonPdf, Qt::LeftButton);
            });
            QTest::mouseClick(w.ButtonPrint, Qt::LeftButton);
            w.reject();
        });
        f.form->NSummaryMonths->trigger();
        // Pages are split on form feeds, and spaces and line breaks are stripped from each, so the
        // checks do not depend on where the extracted text breaks its lines.
        const QStringList pages = testsupport::pdfText(pdf, false).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        for (int i = 0; i < pages.size(); ++i) {
            const QString page = QString(pages[i]).remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
            QVERIFY2(page.contains(QStringLiteral("集計2026年月別（出金・25日締め）")), qPrintable(page.left(200)));
            QVERIFY2(page.contains(QStringLiteral("科目（出金）")), qPrintable(page.left(200)));
            // The months' days, named on every page.
            QVERIFY2(page.contains(QStringLiteral("各月は前月26日から当月25日まで（1月（12/26〜1/25））")), qPrintable(page.left(300)));
            // Page i carries its number i+1 between full-width dashes, so the first page must show
            // －1－.
            QVERIFY2(page.contains(QStringLiteral("－%1－").arg(i + 1)), qPrintable(page.right(200)));
        }
        // The long subject whole, on one line.
        QVERIFY(testsupport::pdfText(pdf, true).contains(longName));
    }

    void cashLinesGoToCsvInTheChosenEncoding()
    {
        Fixture f(book());
        f.show();
        const QString csv = f.home.filePath(QStringLiteral("金銭.csv"));
        whenShown<cashbook::TFormCashExport>([&](cashbook::TFormCashExport& w) {
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // The range starts on the first of the year; moving its start to February 1 drops both
            // January lines, leaving the three from 2/25 on.
            QCOMPARE(w.DateFrom->date(), QDate(2026, 1, 1));
            QCOMPARE(w.DateTo->date(), QDate(2026, 12, 13));
            w.DateFrom->setDate(QDate(2026, 2, 1));
            // The click lands 8 pixels in from the radio button's left edge, at half its height.
            QTest::mouseClick(w.RadioShiftJis, Qt::LeftButton, {}, QPoint(8, w.RadioShiftJis->height() / 2));
            f.dialogs.answerFile(csv);
            QTest::mouseClick(w.ButtonExport, Qt::LeftButton);
        });
        f.form->NCsvExport->trigger();
        // Code 999 has no subject, so its subject field is empty, and the balance field is empty
        // on every line.
        QCOMPARE(platform::ShiftJis::decode(bytes(csv)), QStringLiteral("年月日,コード,勘定科目,摘要,入金,出金,残高\r\n"
                                                  "2026/02/25,200,給与,給料,250000,,\r\n"
                                                  "2026/02/25,999,,科目のない線,,50,\r\n"
                                                  "2026/12/10,100,食費,ケーキ,,3000,\r\n"));
        // The closing message gives the count of lines written and the path, joined by CRLF.
        QCOMPARE(f.dialogs.texts().last(), QStringLiteral("3行を書き出しました。\r\n") + csv);
    }

    void aBanksFileIsReadInAndTakenBack()
    {
        Fixture f(book());
        f.show();
        f.pick(QDate(2026, 12, 10));
        const QString bank = f.home.filePath(QStringLiteral("bank.csv"));
        // The bank file is Shift_JIS, with a heading row, a quoted amount holding a thousands
        // comma, a date in era form, a quoted description holding a comma and an amount that is
        // not a number.
        write(bank, *platform::ShiftJis::encode(QStringLiteral("お取引日,摘要,お引出し,お預入れ,残高\r\n"
                                                               "2026/12/08,ケーキ屋,\"3,000\",,100000\r\n"
                                                               "2026/12/10,電気代,8200,,91800\r\n"
                                                               "R8.12.14,\"給与, 12月分\",,\"250,000\",341800\r\n"
                                                               "2026/12/15,壊れた金額,千円,,0\r\n")));
        QStringList mapped, refused;
        QString counts;
        whenShown<cashbook::TFormCashImport>([&](cashbook::TFormCashImport& w) {
            // Read before any change, the mapping is the window's guess: one heading row, date and
            // description in columns 0 and 1, money in from column 3, money out from column 2, and
            // -1 for no signed amount column.
            const cashbook::CsvMapping m = w.mapping();
            mapped << QString::number(m.skipRows) << QString::number(m.dateColumn) << QString::number(m.descriptionColumn)
                   << QString::number(m.inColumn) << QString::number(m.outColumn) << QString::number(m.amountColumn);
            for (int i = 0; i < w.ListRefused->count(); ++i) refused << w.ListRefused->item(i)->text();
            cashbook::ImportLinesModel* lines = w.linesModel();
            // The cake of the 8th is the book's line of the 10th: left out.
            QCOMPARE(lines->rowCount(), 3);
            QCOMPARE(lines->data(lines->index(0, cashbook::ImportLinesModel::Chosen), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
            QCOMPARE(text(lines, 0, cashbook::ImportLinesModel::Status), QStringLiteral("帳簿の2026/12/10「ケーキ」と同じようです"));
            counts = w.LabelCounts->text();
            // Code 300 is chosen for the lines read in; only the salary line is then given 200
            // through the model.
            w.ComboCode->setCurrentIndex(w.ComboCode->findData(QStringLiteral("300")));
            // The salary gets a code of its own.
            QVERIFY(lines->setData(lines->index(2, cashbook::ImportLinesModel::Code), QStringLiteral("200")));
            w.EditMappingName->setText(QStringLiteral("みなと銀行"));
            // The mapping is saved under a name before the import, so the next open can offer it.
            QTest::mouseClick(w.ButtonSaveMapping, Qt::LeftButton);
            QTest::mouseClick(w.ButtonImport, Qt::LeftButton);
        });
        f.dialogs.answerFile(bank);
        f.form->NCsvImport->trigger();
        QCOMPARE(mapped, QStringList({"1", "0", "1", "3", "2", "-1"}));
        QCOMPARE(refused, QStringList({QStringLiteral("5行目: 金額を読めません:「千円」")}));
        QCOMPARE(counts, QStringLiteral("読み込む行: 2　既にあるような行: 1　読めない行: 1"));
        // The 10th already had a diary, so only the salary's 14th needed one, which makes one new
        // diary day.
        QCOMPARE(f.dialogs.texts().last(), QStringLiteral("2行を読み込みました。\r\n日記のなかった1日の日記を作りました。"));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '300' AND TEKIYOU = '電気代' AND SHUKKIN = 8200")), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '200' AND TEKIYOU = '給与, 12月分' AND NYUUKIN = 250000")), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE \"DATE\" = '2026-12-14'")), 1);
        // The day shown has its imported line, without a step away and back.
        QCOMPARE(f.dm->IBTableKinsen->recordCount(), 2);
        QVERIFY(f.form->NCsvUndo->isEnabled());

        // The mapping kept and used is chosen for the next file.
        QStringList offered;
        whenShown<cashbook::TFormCashImport>([&](cashbook::TFormCashImport& w) {
            for (int i = 0; i < w.ComboMapping->count(); ++i) offered << w.ComboMapping->itemText(i);
            QCOMPARE(w.ComboMapping->currentText(), QStringLiteral("みなと銀行"));
            QCOMPARE(w.mapping().code, QStringLiteral("300"));
            QCOMPARE(w.linesModel()->chosenCount(), 0);  // all of them are in the book now
        });
        // The file dialog's answer is queued before each trigger, since the action asks for the
        // file as it opens.
        f.dialogs.answerFile(bank);
        f.form->NCsvImport->trigger();
        QVERIFY(offered.contains(QStringLiteral("みなと銀行")));
        // Nothing was imported the second time, so the undo still stands for the first import.
        QVERIFY(f.form->NCsvUndo->isEnabled());

        // The confirmation is answered with OK before the undo action asks for it.
        f.dialogs.answer(QMessageBox::Ok);
        f.form->NCsvUndo->trigger();
        QCOMPARE(f.dialogs.texts().last(), QStringLiteral("2行を取り消しました。"));
        // Taking back the two imported lines leaves the book's own six, the diary made for the
        // 14th goes with them, and the day shown is back to its cake line alone.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN")), 6);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE \"DATE\" = '2026-12-14'")), 0);
        QCOMPARE(f.dm->IBTableKinsen->recordCount(), 1);
        QVERIFY(!f.form->NCsvUndo->isEnabled());
    }

    void aNewFilesColumnsAreGuessed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("shiftJis");
        QTest::addColumn<QString>("mapping");
        QTest::addColumn<QString>("labels");  // money in | money out | signed amount
        QTest::addColumn<QString>("lines");
        QTest::newRow("a bank's money in and out")
            << "日付,摘要,お引出し,お預入れ,残高\r\n2026/12/01,電気代,8000,,1000\r\n" << false
            << "skip 1 date 0 text 1 in 3 out 2 signed -1" << "お預入れ | お引出し: 8000 | （なし）" << "電気代 in  out 8,000";
        // A card file has only an amount spent, guessed as money out, with no column for money in.
        QTest::newRow("a card company's amount spent")
            << "ご利用日,ご利用店名,ご利用金額,支払区分\r\n2026/12/02,書店,1980,1回\r\n" << false
            << "skip 1 date 0 text 1 in -1 out 2 signed -1" << "（なし） | ご利用金額: 1980 | （なし）" << "書店 in  out 1,980";
        // With no heading row, skip is 0 and the amount column is named by its number and first
        // value; the negative rent becomes 80,000 out.
        QTest::newRow("a signed amount, no headings")
            << "R8.12.03,給与,250000\r\nR8.12.04,家賃,-80000\r\n" << false << "skip 0 date 0 text 1 in -1 out -1 signed 2"
            << "（なし） | （なし） | 3列目: 250000" << "給与 in 250,000 out ; 家賃 in  out 80,000";
        // Every field is quoted and the file is Shift_JIS; in and out must still be found from
        // their headings.
        QTest::newRow("お支払金額 and お預り金額, Shift_JIS")
            << "\"取引日\",\"摘要\",\"お支払金額\",\"お預り金額\",\"残高\"\r\n"
               "\"2026/12/01\",\"カード\",\"1,234\",\"\",\"98,766\"\r\n"
               "\"2026/12/11\",\"給与\",\"\",\"250,000\",\"348,766\"\r\n"
               "\"2026/12/12\",\"利息\",\"\",\"3\",\"348,769\"\r\n"
            << true << "skip 1 date 0 text 1 in 3 out 2 signed -1" << "お預り金額 | お支払金額: 1,234 | （なし）"
            << "カード in  out 1,234; 給与 in 250,000 out ; 利息 in 3 out ";
    }
    void aNewFilesColumnsAreGuessed()
    {
        QFETCH(QString, file);
        QFETCH(bool, shiftJis);
        QFETCH(QString, mapping);
        QFETCH(QString, labels);
        QFETCH(QString, lines);
        Fixture f(book());
        f.show();
        const QString path = f.home.filePath(QStringLiteral("new.csv"));
        // The sample is stored as Shift_JIS or UTF-8 by the row's flag, and the window is given
        // only the path.
        write(path, shiftJis ? *platform::ShiftJis::encode(file) : file.toUtf8());
        QString guessed, shownLabels;
        QStringList listed, refused;
        whenShown<cashbook::TFormCashImport>([&](cashbook::TFormCashImport& w) {
            const cashbook::CsvMapping m = w.mapping();
            // The guess is put in the same form as the rows' mapping column, so one string
            // comparison checks all six numbers.
            guessed = QStringLiteral("skip %1 date %2 text %3 in %4 out %5 signed %6")
                          .arg(m.skipRows).arg(m.dateColumn).arg(m.descriptionColumn).arg(m.inColumn).arg(m.outColumn).arg(m.amountColumn);
            shownLabels = QStringList{w.ComboIn->currentText(), w.ComboOut->currentText(), w.ComboAmount->currentText()}.join(QStringLiteral(" | "));
            const cashbook::ImportLinesModel* model = w.linesModel();
            for (int row = 0; row < model->rowCount(); ++row)
                listed << QStringLiteral("%1 in %2 out %3")
                              .arg(text(model, row, cashbook::ImportLinesModel::Description), text(model, row, cashbook::ImportLinesModel::In),
                                   text(model, row, cashbook::ImportLinesModel::Out));
            for (int i = 0; i < w.ListRefused->count(); ++i) refused << w.ListRefused->item(i)->text();
        });
        f.dialogs.answerFile(path);
        f.form->NCsvImport->trigger();
        QCOMPARE(guessed, mapping);
        QCOMPARE(shownLabels, labels);
        QCOMPARE(listed.join(QStringLiteral("; ")), lines);
        QCOMPARE(refused, QStringList());
        // Closed without importing: nothing stored, nothing to take back.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN")), 6);
        QVERIFY(!f.form->NCsvUndo->isEnabled());
    }

    void theCodeAnImportWentInWithIsKeptWithItsMapping()
    {
        Fixture f(book());
        f.show();
        const QString bank = f.home.filePath(QStringLiteral("bank.csv"));
        // One UTF-8 line of power on 2026-11-02, under headings the guess can place.
        write(bank, QStringLiteral("日付,摘要,お引出し,お預入れ\r\n2026/11/02,電気代,8200,\r\n").toUtf8());
        whenShown<cashbook::TFormCashImport>([&](cashbook::TFormCashImport& w) {
            w.EditMappingName->setText(QStringLiteral("みなと銀行"));
            // The mapping is saved before the code is chosen, so the code can only reach it
            // through the import itself.
            QTest::mouseClick(w.ButtonSaveMapping, Qt::LeftButton);
            w.ComboCode->setCurrentIndex(w.ComboCode->findData(QStringLiteral("300")));
            QTest::mouseClick(w.ButtonImport, Qt::LeftButton);
        });
        f.dialogs.answerFile(bank);
        f.form->NCsvImport->trigger();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '300' AND SHUKKIN = 8200")), 1);
        QString code;
        whenShown<cashbook::TFormCashImport>([&](cashbook::TFormCashImport& w) {
            // The code is read back as the combo's text, the code and its subject's name together.
            code = w.ComboCode->currentText();
            // Closed without importing, so the book keeps its single imported line.
            w.reject();
        });
        f.dialogs.answerFile(bank);
        f.form->NCsvImport->trigger();
        QCOMPARE(code, QStringLiteral("300 光熱費"));
    }
};

QTEST_MAIN(TestHousehold)
#include "tst_household.moc"
