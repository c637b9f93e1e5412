/*
 * Drives the data-bound grid through a real temporary database and checks what it shows and does.
 * Most cases build a Fixture, which fills a subject table and a cash table, wraps the cash table
 * in a DataSource, adds six columns and shows the grid beside a spare line edit that can take the
 * focus away. The cases then act on the table or the view, by keys, clicks or direct calls, and
 * compare the model's cells, the table's state and current row, the footer's sums and what is
 * stored. The first three cases build their own diary table to watch which rows get read and how
 * rows fit their contents.
 */
#include "platform/db/DataSource.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridFooter.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/DBGridView.h"
#include "data/TableObjects.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/Typing.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolTip>
#include <QTest>
#include <QVBoxLayout>

#include <set>

using widgets::ColumnEditor;
using widgets::DBGrid;
using widgets::DBGridColumn;

namespace {

// Builds a column whose name and field name are the same, with a fixed width of 80; with no format
// given, displayFormat is left empty.
DBGridColumn col(const char* field, ColumnEditor editor = ColumnEditor::Text, const char* format = "")
{
    DBGridColumn c;
    c.name = QString::fromLatin1(field);
    c.fieldName = QString::fromLatin1(field);
    c.editor = editor;
    c.displayFormat = QString::fromLatin1(format);
    c.width = 80;
    return c;
}

// The cash list: lines of three days, with the subject looked up.
struct Fixture {
    // The order of steps matters: rows go in before the tables open, the subject table opens
    // before the cash table that looks it up, and the columns are added before setDataSource. Both
    // amount columns get footer sums, and money in is made unsortable for the sorting case. The
    // three lines hold money in of 1,000,000, none and -5, and money out of none, 0 and 2,500.
    Fixture()
    {
        database = file.connect();
        database->execute(QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('100', '食費')"));
        database->execute(QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('200', '交通費')"));
        const char* lines[] = {
            "('2024-01-01', '100', 'パン', 1000000, NULL)",
            "('2024-01-02', '200', 'バス', NULL, 0)",
            "('2024-01-03', '100', '米', -5, 2500)",
        };
        for (const char* l : lines) {
            database->execute(QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN) VALUES ")
                              + QString::fromUtf8(l));
        }
        kamoku = data::makeIBTableKamoku(*database);
        kamoku->open();
        cash = data::makeIBTableKinsen(*database, nullptr, kamoku.get());
        cash->open();
        source = std::make_unique<db::DataSource>(cash.get());
        auto* layout = new QVBoxLayout(&window);
        grid = new DBGrid(&window);
        other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->addColumn(col("DATE", ColumnEditor::Date));
        DBGridColumn code = col("CODE");
        code.readOnly = true;
        grid->addColumn(code);
        grid->addColumn(col("KAMOKU", ColumnEditor::Lookup));
        grid->addColumn(col("TEKIYOU"));
        DBGridColumn in = col("NYUUKIN", ColumnEditor::Calc, "#,###");
        in.footerSum = true;
        in.sortable = false;
        grid->addColumn(in);
        DBGridColumn out = col("SHUKKIN", ColumnEditor::Calc, "#,###");
        out.footerSum = true;
        grid->addColumn(out);
        grid->setDataSource(source.get());
        grid->setFooterVisible(true);
        window.resize(700, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Reads the display role, so it returns the formatted text, such as 1,000,000, not the stored
    // number.
    QString cell(int row, int column) const { return model()->index(row, column).data().toString(); }
    widgets::DBGridModel* model() const { return grid->model(); }
    widgets::DBGridView* view() const { return grid->view(); }
    // Reads the table's current record rather than the view, so it shows which row the table
    // itself is on.
    QString tekiyou() const { return cash->fieldByName(QStringLiteral("TEKIYOU"))->asString(); }
    // Counts rows in the database itself, so an edit not yet posted is not counted. The count
    // arrives as a double in the first value of the one result row.
    int storedCount(const QString& where) const
    {
        int n = 0;
        db::Statement s(*database, QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE ") + where);
        s.select({}, [&](const db::Row& row) { n = static_cast<int>(std::get<double>(row.front())); });
        return n;
    }

    testsupport::TempDatabase file;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Table> kamoku;
    std::unique_ptr<db::Table> cash;
    std::unique_ptr<db::DataSource> source;
    QWidget window;
    DBGrid* grid = nullptr;
    QLineEdit* other = nullptr;
};

}  // namespace

class TestDBGrid : public QObject {
    Q_OBJECT

private slots:
    // Fills 3000 diary days, each entry two lines joined by a newline, and records through rowRead
    // every row the table reads. The grid sits on the second tab, so it starts hidden.
    void fittingRowHeightsReadsOnlyTheRowsInSight()
    {
        testsupport::TempDatabase file;
        auto database = file.connect();
        database->execute(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INT = 0; BEGIN WHILE (i < 3000) DO BEGIN "
            "INSERT INTO JPDIARY (\"DATE\", WEATHER, DIARY) VALUES (DATEADD(:i DAY TO DATE '2000-01-01'), '晴れ', "
            "'一行目' || ASCII_CHAR(10) || '二行目'); i = i + 1; END END"));
        auto diary = data::makeIBTableDiary(*database);
        diary->open();
        std::set<int> read;
        diary->rowRead = [&](int row) { read.insert(row); };
        db::DataSource source(diary.get());

        QTabWidget tabs;
        tabs.addTab(new QWidget, QStringLiteral("front"));
        auto* grid = new DBGrid;
        tabs.addTab(grid, QStringLiteral("list"));
        grid->addColumn(col("DATE", ColumnEditor::Date));
        grid->addColumn(col("WEATHER"));
        grid->addColumn(col("DIARY", ColumnEditor::Memo));
        grid->setCellAutoHeight(true);
        grid->setDataSource(&source);
        tabs.resize(500, 400);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QApplication::processEvents();
        // Hidden behind the front tab: nothing read.
        QCOMPARE(read, std::set<int>());

        // rowAt returns -1 when the bottom of the viewport lies below the last row, so last falls
        // back to the model's last row.
        const auto inSight = [&] {
            const int first = grid->view()->rowAt(0);
            int last = grid->view()->rowAt(grid->view()->viewport()->height() - 1);
            if (last < 0) last = grid->model()->rowCount() - 1;
            return std::pair{first, last};
        };
        tabs.setCurrentWidget(grid);
        QApplication::processEvents();
        auto [first, last] = inSight();
        QVERIFY(!read.empty());
        QVERIFY(last - first < 40);
        // Reads may run one row past the last row in sight, but never start before the first.
        QVERIFY2(*read.begin() >= first && *read.rbegin() <= last + 1,
                 qPrintable(QStringLiteral("%1..%2 read, %3..%4 in sight")
                                .arg(*read.begin()).arg(*read.rbegin()).arg(first).arg(last)));
        // A fitted row is taller than two lines of text, which shows the auto height took in the
        // newline in the entry.
        QVERIFY(grid->view()->rowHeight(first) > grid->view()->fontMetrics().height() * 2);

        // Stepping to the far end reads the rows there, not those between.
        read.clear();
        // Jumping from the top to row 2999 would read thousands of rows if every row in between
        // were fitted. The test expects the reads to start no more than one row above the first
        // row in sight.
        diary->last();
        QApplication::processEvents();
        std::tie(first, last) = inSight();
        QVERIFY(first > 2900);
        QVERIFY(!read.empty());
        QVERIFY2(*read.begin() >= first - 1, qPrintable(QString::number(*read.begin())));
    }

    // Each case sets which row is current before the first show, and whether the window is 400 or
    // 900 pixels tall.
    void theFirstShowFitsOnlyTheRowsInSightFromEveryState_data()
    {
        QTest::addColumn<int>("current");  // the row made current while the grid is hidden; -1: none
        QTest::addColumn<int>("height");   // the window's height
        QTest::newRow("at the top") << -1 << 400;
        QTest::newRow("the last row current") << 2999 << 400;
        QTest::newRow("a middle row current") << 1500 << 400;
        QTest::newRow("the last row, a tall window") << 2999 << 900;
    }

    void theFirstShowFitsOnlyTheRowsInSightFromEveryState()
    {
        QFETCH(int, current);
        QFETCH(int, height);
        testsupport::TempDatabase file;
        auto database = file.connect();
        database->execute(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INT = 0; BEGIN WHILE (i < 3000) DO BEGIN "
            "INSERT INTO JPDIARY (\"DATE\", WEATHER, DIARY) VALUES (DATEADD(:i DAY TO DATE '2000-01-01'), '晴れ', "
            "'一行目' || ASCII_CHAR(10) || '二行目'); i = i + 1; END END"));
        auto diary = data::makeIBTableDiary(*database);
        diary->open();
        db::DataSource source(diary.get());
        QTabWidget tabs;
        tabs.addTab(new QWidget, QStringLiteral("front"));
        auto* grid = new DBGrid;
        tabs.addTab(grid, QStringLiteral("list"));
        grid->addColumn(col("DATE", ColumnEditor::Date));
        grid->addColumn(col("DIARY", ColumnEditor::Memo));
        grid->setCellAutoHeight(true);
        grid->setDataSource(&source);
        tabs.resize(500, height);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        // The locate runs while the grid is still hidden, so the first show must both bring that
        // row into sight and fit the rows around it.
        if (current >= 0) QVERIFY(diary->locate(QStringLiteral("DATE"), QDate(2000, 1, 1).addDays(current)));
        QApplication::processEvents();
        std::set<int> read;
        // The hook is set only after the hidden setup has run, so only the reads caused by showing
        // the tab are counted.
        diary->rowRead = [&](int row) { read.insert(row); };

        tabs.setCurrentWidget(grid);
        QApplication::processEvents();
        // A second round of events lets anything queued during the first round run before the
        // checks.
        QApplication::processEvents();
        const int first = grid->view()->rowAt(0);
        int last = grid->view()->rowAt(grid->view()->viewport()->height() - 1);
        if (last < 0) last = grid->model()->rowCount() - 1;
        QVERIFY(first >= 0);
        if (current >= 0) QVERIFY(current >= first && current <= last);
        QVERIFY(!read.empty());
        // No more rows may be read than those in sight plus two, one above and one below. With
        // rows 10 to 29 in sight, that is 20 + 2 = 22 reads, all between rows 9 and 30.
        QVERIFY2(*read.begin() >= first - 1 && *read.rbegin() <= last + 1 && read.size() <= static_cast<size_t>(last - first + 3),
                 qPrintable(QStringLiteral("%1 rows read, %2..%3, with %4..%5 in sight")
                                .arg(read.size()).arg(*read.begin()).arg(*read.rbegin()).arg(first).arg(last)));
        // Every row in sight is fitted: two lines of text each.
        for (int r = first; r <= last; ++r) QVERIFY(grid->view()->rowHeight(r) > grid->view()->fontMetrics().height() * 2);
    }

    // Five diary days share one 2400 by 1800 photo, shown in a picture column with auto height on.
    void thumbnailsArriveWithoutHoldingTheWindow()
    {
        testsupport::TempDatabase file;
        auto database = file.connect();
        const QByteArray photo = testsupport::written(testsupport::quadrants(2400, 1800), "JPEG");
        for (int d = 1; d <= 5; ++d) {
            database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", PICTURE) VALUES (?, ?)"),
                              {QDate(2024, 1, d), database->writeBlob(photo)});
        }
        auto diary = data::makeIBTableDiary(*database);
        diary->open();
        db::DataSource source(diary.get());
        DBGrid grid;
        grid.addColumn(col("DATE", ColumnEditor::Date));
        grid.addColumn(col("PICTURE", ColumnEditor::Image));
        grid.setCellAutoHeight(true);
        grid.setDataSource(&source);
        grid.resize(400, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Asked for, a thumbnail is not made while the window waits: an
        // empty place of its height stands in until it is ready.
        const QModelIndex cell = grid.model()->index(2, 1);
        // Asked for at once, the cell returns a blank pixmap 48 pixels high, so the row keeps its
        // height while the thumbnail is not yet made.
        const QPixmap waiting = cell.data(Qt::DecorationRole).value<QPixmap>();
        QCOMPARE(waiting.height(), 48);
        // QTRY_VERIFY polls the event loop until the top-left corner turns red, so the real
        // thumbnail has to arrive later without blocking.
        QTRY_VERIFY(cell.data(Qt::DecorationRole).value<QPixmap>().toImage().pixelColor(2, 2).red() > 200);
        const QImage thumb = cell.data(Qt::DecorationRole).value<QPixmap>().toImage();
        // A height of 48 keeps the photo's 4:3 shape: 48 × 2400 / 1800 = 64 wide.
        QCOMPARE(thumb.size(), QSize(64, 48));
        QVERIFY(thumb.pixelColor(62, 46).green() > 200 && thumb.pixelColor(62, 46).blue() < 80);  // yellow bottom right
        QVERIFY(grid.view()->rowHeight(2) >= 48);
    }

    // The headers of columns 2 and 0 show labels that differ from the field names given to col.
    void showsTheRowsWithLabelsAndFormats()
    {
        Fixture f;
        QCOMPARE(f.model()->rowCount(), 3);
        QCOMPARE(f.model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("勘定科目"));
        QCOMPARE(f.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("年月日"));
        QCOMPARE(f.cell(0, 2), QStringLiteral("食費"));
        QCOMPARE(f.cell(0, 4), QStringLiteral("1,000,000"));
        QCOMPARE(f.cell(1, 4), QString());   // empty
        QCOMPARE(f.cell(1, 5), QString());   // zero
        QCOMPARE(f.cell(2, 4), QStringLiteral("-5"));
        QCOMPARE(f.cell(2, 5), QStringLiteral("2,500"));
        // The vertical header marks the current row, the first one after opening, with ▶.
        QCOMPARE(f.model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("▶"));
    }

    void footerSums()
    {
        Fixture f;
        // Money in sums 1,000,000 + none + -5 = 999,995, so a NULL adds nothing. Text column 3 has
        // no sum and returns an empty string.
        QCOMPARE(f.grid->findChild<widgets::DBGridFooter*>()->sumText(4), QStringLiteral("999,995"));
        QCOMPARE(f.grid->findChild<widgets::DBGridFooter*>()->sumText(5), QStringLiteral("2,500"));
        QCOMPARE(f.grid->findChild<widgets::DBGridFooter*>()->sumText(3), QString());
        f.cash->edit();
        f.cash->fieldByName(QStringLiteral("SHUKKIN"))->setAsFloat(500);
        // An edit that is not posted already changes the sum: 500 more on top of 2,500 makes
        // 3,000.
        QCOMPARE(f.grid->findChild<widgets::DBGridFooter*>()->sumText(5), QStringLiteral("3,000"));
    }

    // Both sum columns get the same width, 120, 70 or 30 pixels, together with whether the sum
    // should still fit whole at that width.
    void footerSumsNeverOverlap_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        QTest::newRow("room enough") << 120 << true;
        QTest::newRow("a little narrow") << 70 << false;
        QTest::newRow("far too narrow") << 30 << false;
    }

    void footerSumsNeverOverlap()
    {
        QFETCH(int, width);
        QFETCH(bool, whole);
        Fixture f;
        // Sums of the size a 30-year book has.
        f.database->execute(QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, NYUUKIN, SHUKKIN) "
                                           "VALUES ('2024-02-01', '100', 550953000, 500921200)"));
        // refresh rereads the table so the row inserted directly into the database is counted:
        // 550,953,000 + 999,995 = 551,952,995.
        f.cash->refresh();
        f.grid->setColumnWidth(4, width);
        f.grid->setColumnWidth(5, width);
        QApplication::processEvents();
        auto* footer = f.grid->findChild<widgets::DBGridFooter*>();
        QCOMPARE(footer->sumText(4), QStringLiteral("551,952,995"));
        const auto in = footer->placement(4);
        const auto out = footer->placement(5);
        QVERIFY(!in.rect.intersects(out.rect));
        for (const auto& placed : {in, out}) {
            QCOMPARE(placed.whole, whole);
            // Whatever text is shown, whole or shortened, must fit inside its own rect when
            // measured in its own font.
            QVERIFY(QFontMetrics(placed.font).horizontalAdvance(placed.shown) <= placed.rect.width());
        }
        if (whole) return;
        // Pointing at a sum that does not show whole tells it.
        QHelpEvent help(QEvent::ToolTip, in.rect.center(), footer->mapToGlobal(in.rect.center()));
        QApplication::sendEvent(footer, &help);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("551,952,995"));
        QToolTip::hideText();
    }

    // Deleting the grid while its view holds the focus must not emit exited, even though the focus
    // leaves it.
    void aGridGoingAwayWithTheFocusSaysNothing()
    {
        Fixture f;
        QApplication::setActiveWindow(&f.window);
        f.view()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.view()));
        int exits = 0;
        connect(f.grid, &DBGrid::exited, [&] { ++exits; });
        delete f.grid;
        QCOMPARE(exits, 0);
    }

    // The link runs both ways: moving the table moves the view's current index, and setting the
    // view's index moves the table's current row.
    void currentRowFollowsBothWays()
    {
        Fixture f;
        f.cash->last();
        QCOMPARE(f.view()->currentIndex().row(), 2);
        f.view()->setCurrentIndex(f.model()->index(1, 3));
        QCOMPARE(f.cash->currentRow(), 1);
        QCOMPARE(f.tekiyou(), QStringLiteral("バス"));
    }

    // F2 opens the cell editor. Return writes the text into the record, leaves the table in Edit
    // and moves to column 4. Nothing is stored until the view leaves the row.
    void editingACellEditsAndMovingPosts()
    {
        Fixture f;
        f.view()->setFocus();
        f.view()->setCurrentIndex(f.model()->index(0, 3));
        QTest::keyClick(f.view(), Qt::Key_F2);
        auto* editor = f.view()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        testsupport::typeText(editor, QStringLiteral("食パン"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(f.cash->state(), db::DataSetState::Edit);
        QCOMPARE(f.tekiyou(), QStringLiteral("食パン"));
        // Enter went on to the next cell of the same row.
        QCOMPARE(f.view()->currentIndex().column(), 4);
        // The change sits in the record only; the database does not have 食パン yet.
        QCOMPARE(f.storedCount(QStringLiteral("TEKIYOU = '食パン'")), 0);
        // Enter opened the next cell's editor; leave it without a change.
        if (auto* next = qobject_cast<QLineEdit*>(QApplication::focusWidget()); next && next != f.other) {
            QTest::keyClick(next, Qt::Key_Escape);
        }
        // Moving to another row posts the edit, so the table is back in Browse and the row is
        // stored.
        f.view()->setCurrentIndex(f.model()->index(1, 3));
        QCOMPARE(f.cash->state(), db::DataSetState::Browse);
        QCOMPARE(f.storedCount(QStringLiteral("TEKIYOU = '食パン'")), 1);
    }

    // The editor holds the plain stored number, 1000000, not the formatted 1,000,000. The fraction
    // is kept in the field, but the #,### format shows 1234.5 as 1,235.
    void amountsAreEditedInFull()
    {
        Fixture f;
        f.view()->setFocus();
        f.view()->setCurrentIndex(f.model()->index(0, 4));
        QTest::keyClick(f.view(), Qt::Key_F2);
        auto* editor = f.view()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("1000000"));
        editor->setText(QStringLiteral("1234.5"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(f.cash->fieldByName(QStringLiteral("NYUUKIN"))->asFloat(), 1234.5);
        QCOMPARE(f.cell(0, 4), QStringLiteral("1,235"));
    }

    // Down on the last row appends a row in Insert state and emits rowAppended once. Escape
    // cancels it, the count drops back to 3 and the current row returns to row 2.
    void downOnTheLastRowAppendsAndEscCancels()
    {
        Fixture f;
        QSignalSpy appended(f.view(), &widgets::DBGridView::rowAppended);
        f.view()->setFocus();
        f.view()->setCurrentIndex(f.model()->index(2, 4));
        QTest::keyClick(f.view(), Qt::Key_Down);
        QCOMPARE(appended.size(), 1);
        QCOMPARE(f.cash->state(), db::DataSetState::Insert);
        QCOMPARE(f.model()->rowCount(), 4);
        // The first cell that takes input has the focus.
        QCOMPARE(f.view()->currentIndex(), f.model()->index(3, 0));
        // The appended row's vertical header shows ＊ instead of ▶.
        QCOMPARE(f.model()->headerData(3, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("＊"));
        QTest::keyClick(f.view(), Qt::Key_Escape);
        QCOMPARE(f.cash->state(), db::DataSetState::Browse);
        QCOMPARE(f.model()->rowCount(), 3);
        QCOMPARE(f.view()->currentIndex().row(), 2);
    }

    // The lookup editor is a combo box listing the two subjects. Picking 交通費 sets the record's
    // CODE to its key, 200, and the subject cell follows.
    void lookupEditorSetsTheKey()
    {
        Fixture f;
        f.view()->setFocus();
        f.view()->setCurrentIndex(f.model()->index(0, 2));
        QTest::keyClick(f.view(), Qt::Key_F2);
        auto* combo = f.view()->findChild<QComboBox*>();
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        combo->setCurrentText(QStringLiteral("交通費"));
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(f.cash->fieldByName(QStringLiteral("CODE"))->asString(), QStringLiteral("200"));
        QCOMPARE(f.cell(0, 2), QStringLiteral("交通費"));
    }

    // dialogs records each message box shown and gives it the answer set beforehand.
    void ctrlDeleteAsksTheCallersQuestion()
    {
        Fixture f;
        testsupport::ScriptedDialogs dialogs;
        f.view()->setFocus();
        f.view()->setCurrentIndex(f.model()->index(1, 3));
        QTest::keyClick(f.view(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(dialogs.shown().size(), 0);  // no question set: nothing happens
        f.view()->setDeleteConfirmation(QStringLiteral("この行を削除しますか？"));
        dialogs.answer(QMessageBox::Cancel);
        // Cancel keeps all three rows. The next press, answered OK, removes the current row, バス,
        // from the table and from the database.
        QTest::keyClick(f.view(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.cash->recordCount(), 3);
        dialogs.answer(QMessageBox::Ok);
        QTest::keyClick(f.view(), Qt::Key_Delete, Qt::ControlModifier);
        // The same question was shown twice, once for each answer.
        QCOMPARE(dialogs.texts(), QStringList(2, QStringLiteral("この行を削除しますか？")));
        QCOMPARE(f.cash->recordCount(), 2);
        QCOMPARE(f.storedCount(QStringLiteral("TEKIYOU = 'バス'")), 0);
    }

    // Header clicks cycle ascending, descending, then the table's order, and they reorder only the
    // model. Choosing a row in the sorted view still moves the table to the matching record.
    void sortingAndFilteringReorderOnlyTheView()
    {
        Fixture f;
        QHeaderView* header = f.view()->horizontalHeader();
        const auto click = [&](int section) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
        };
        click(3);  // TEKIYOU ascending
        QStringList sorted{f.cell(0, 3), f.cell(1, 3), f.cell(2, 3)};
        QStringList expected = sorted;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(sorted, expected);
        f.view()->setCurrentIndex(f.model()->index(0, 3));
        QCOMPARE(f.tekiyou(), f.cell(0, 3));
        // The table keeps its own order.
        QCOMPARE(f.cash->valueAt(0, *f.cash->fieldByName(QStringLiteral("TEKIYOU"))), db::Value(QStringLiteral("パン")));
        click(3);  // descending
        QCOMPARE(f.cell(0, 3), expected.last());
        click(3);  // the table's order again
        QCOMPARE(f.cell(0, 3), QStringLiteral("パン"));
        // Money in was made unsortable in the fixture, so the click leaves no sort column, -1.
        click(4);  // not sortable
        QCOMPARE(f.model()->sortColumn(), -1);
        // With sorting off for the whole grid, even the sortable text column ignores the click.
        f.grid->setSortingEnabled(false);
        click(3);
        QCOMPARE(f.model()->sortColumn(), -1);

        // The subject filter keeps the 食費 rows, rows 0 and 2, whose money in sums 1,000,000 - 5 =
        // 999,995.
        f.model()->setColumnFilter(2, QStringLiteral("食費"));
        QCOMPARE(f.model()->rowCount(), 2);
        QCOMPARE(f.grid->findChild<widgets::DBGridFooter*>()->sumText(4), QStringLiteral("999,995"));
        // The sums follow the filter: the lines of 食費 are out, and so is their money in.
        f.model()->setColumnFilter(2, QStringLiteral("交通費"));
        QCOMPARE(f.model()->rowCount(), 1);
        // The one 交通費 row has no money in, so its sum is empty.
        QCOMPARE(f.grid->findChild<widgets::DBGridFooter*>()->sumText(4), QString());
        // std::nullopt clears the filter, and distinctTexts lists each subject once.
        f.model()->setColumnFilter(2, std::nullopt);
        QCOMPARE(f.model()->rowCount(), 3);
        QCOMPARE(f.model()->distinctTexts(2), (QStringList{"交通費", "食費"}));
    }

    // exited fires once, when the focus moves from the view to the spare line edit outside the
    // grid.
    void leavingTheGridIsReported()
    {
        Fixture f;
        QSignalSpy exited(f.grid, &DBGrid::exited);
        f.view()->setFocus();
        QCOMPARE(exited.size(), 0);
        f.other->setFocus();
        QCOMPARE(exited.size(), 1);
    }
};

QTEST_MAIN(TestDBGrid)
#include "tst_db_grid.moc"
