// The table of dataset operations, row by row: which events each operation
// runs and in what order, and the state, position and row count after it.

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "data/TableObjects.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TempDatabase.h"

#include <QtTest>

using namespace testsupport;

// The test function operation runs once for each row that operation_data adds, and it reads that
// row's columns through QFETCH.
class TstTableContract : public QObject {
    Q_OBJECT
private slots:
    void operation_data();
    void operation();
};

namespace {

// The setup stores days 1 to 5 of January at positions 0 to 4, so locate:4 lands on position 3 and
// locate:9 finds nothing.
QDate day(int d)
{
    return QDate(2024, 1, d);
}

// Counts rows in the database itself, so an edit still held in the table's buffer is not counted.
// The first column is read as the double alternative of the variant and truncated to int; std::get
// throws std::bad_variant_access if the variant holds another type.
int storedWithWeather(db::Database& database, const QString& weather)
{
    db::Statement s(database, QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE WEATHER = ?"));
    return static_cast<int>(std::get<double>(s.execute({weather}).at(0)));
}

// Runs one step of a row's script against the table.
void run(db::Table& t, const QString& step, db::Bookmark& mark)
{
    // section splits at the first colon: "set:x" gives op "set" and arg "x", "goto:3" gives arg
    // "3", and "first" gives an empty arg.
    const QString op = step.section(u':', 0, 0);
    const QString arg = step.section(u':', 1);
    // goto:N goes to the first row and then steps next N times, so it reaches position N. setdate
    // uses February so that a new row never shares a date with the seeded January rows.
    if (op == u"first") t.first();
    else if (op == u"last") t.last();
    else if (op == u"next") t.next();
    else if (op == u"prior") t.prior();
    else if (op == u"goto") { t.first(); for (int i = 0; i < arg.toInt(); ++i) t.next(); }
    else if (op == u"locate") t.locate(QStringLiteral("Date"), day(arg.toInt()));
    else if (op == u"append") t.append();
    else if (op == u"insert") t.insert();
    else if (op == u"edit") t.edit();
    else if (op == u"set") t.fieldByName(QStringLiteral("WEATHER"))->setAsString(arg);
    else if (op == u"setdate") t.fieldByName(QStringLiteral("DATE"))->setAsDate(QDate(2024, 2, arg.toInt()));
    else if (op == u"post") t.post();
    else if (op == u"cancel") t.cancel();
    else if (op == u"delete") t.remove();
    else if (op == u"refresh") t.refresh();
    else if (op == u"mark") mark = t.bookmark();
    else if (op == u"gotomark") t.gotoBookmark(mark);
    else if (op == u"open") t.open();
    else QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

// Turns the table state into the name used in the row's state column; any value outside the four
// cases gives "?".
const char* stateName(db::DataSetState s)
{
    switch (s) {
    case db::DataSetState::Inactive: return "inactive";
    case db::DataSetState::Browse: return "browse";
    case db::DataSetState::Edit: return "edit";
    case db::DataSetState::Insert: return "insert";
    }
    return "?";
}

}  // namespace

void TstTableContract::operation_data()
{
    // "empty" skips seeding the five rows, and "closed" leaves the table unopened; neither is
    // passed to run.
    QTest::addColumn<QString>("setup");      // steps before recording; "empty"/"closed" prefixes
    QTest::addColumn<QString>("op");         // the operation under test; "!" expects a DbError
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("storedX");        // rows in the database with WEATHER 'x'

    // A plain move fires this pair. Rows that settle a pending edit first list the post or cancel
    // events, then this pair.
    const QString s = QStringLiteral("beforeScroll,afterScroll");
    // clang-format off
    QTest::newRow("open")               << "closed" << "open" << "afterOpen,afterScroll" << "browse" << 0 << 5 << 0;
    // Opening an empty table fires no afterScroll and leaves the position at -1.
    QTest::newRow("open empty")         << "closed;empty" << "open" << "afterOpen" << "browse" << -1 << 0 << 0;
    QTest::newRow("next")               << "" << "next" << s << "browse" << 1 << 5 << 0;
    QTest::newRow("prior")              << "goto:2" << "prior" << s << "browse" << 1 << 5 << 0;
    QTest::newRow("first")              << "goto:3" << "first" << s << "browse" << 0 << 5 << 0;
    QTest::newRow("last")               << "" << "last" << s << "browse" << 4 << 5 << 0;
    // Moving past either end still fires the scroll pair, and the position does not change.
    QTest::newRow("next at the end")    << "last" << "next" << s << "browse" << 4 << 5 << 0;
    QTest::newRow("prior at the start") << "" << "prior" << s << "browse" << 0 << 5 << 0;
    QTest::newRow("next posts a change")
        << "edit;set:x" << "next" << "beforePost,afterPost," + s << "browse" << 1 << 5 << 1;
    QTest::newRow("next cancels an unchanged edit")
        << "edit" << "next" << "beforeCancel,afterCancel," + s << "browse" << 1 << 5 << 0;
    // The insert at position 2 is undone with its own scroll pair, which brings back the old row
    // 2. Next then moves on to position 3, and the count goes from 6 back to 5.
    QTest::newRow("next cancels an unchanged new row")
        << "goto:2;insert" << "next" << "beforeCancel,beforeScroll,afterCancel,afterScroll," + s
        << "browse" << 3 << 5 << 0;
    QTest::newRow("last posts a change")
        << "edit;set:x" << "last" << "beforePost,afterPost," + s << "browse" << 4 << 5 << 1;
    QTest::newRow("locate found")       << "" << "locate:4" << s << "browse" << 3 << 5 << 0;
    // When no row is found, the position stays at 2, but the scroll pair still fires.
    QTest::newRow("locate missing")     << "goto:2" << "locate:9" << s << "browse" << 2 << 5 << 0;
    QTest::newRow("locate posts a change")
        << "edit;set:x" << "locate:3" << "beforePost,afterPost," + s << "browse" << 2 << 5 << 1;
    // An appended row goes after the five stored rows, at position 5. It is counted (6) before it
    // is posted.
    QTest::newRow("append")
        << "goto:1" << "append" << "beforeInsert,beforeScroll,afterInsert,afterScroll" << "insert" << 5 << 6 << 0;
    QTest::newRow("append posts a change first")
        << "edit;set:x" << "append" << "beforePost,afterPost,beforeInsert,beforeScroll,afterInsert,afterScroll"
        << "insert" << 5 << 6 << 1;
    QTest::newRow("insert")
        << "goto:2" << "insert" << "beforeInsert,beforeScroll,afterInsert,afterScroll" << "insert" << 2 << 6 << 0;
    QTest::newRow("edit")               << "" << "edit" << "beforeEdit,afterEdit" << "edit" << 0 << 5 << 0;
    QTest::newRow("edit while editing") << "edit" << "edit" << "" << "edit" << 0 << 5 << 0;
    // Calling edit on an empty table starts an insert instead.
    QTest::newRow("edit on an empty table inserts")
        << "empty" << "edit" << "beforeInsert,beforeScroll,afterInsert,afterScroll" << "insert" << 0 << 1 << 0;
    QTest::newRow("post an edit")       << "goto:1;edit;set:x" << "post" << "beforePost,afterPost" << "browse" << 1 << 5 << 1;
    QTest::newRow("post a new row")
        << "append;setdate:1;set:x" << "post" << "beforePost,afterPost" << "browse" << 5 << 6 << 1;
    QTest::newRow("post while browsing") << "" << "post" << "" << "browse" << 0 << 5 << 0;
    // The appended row has no date, so post throws after beforePost only. The row stays in insert
    // state and nothing is stored.
    QTest::newRow("post refuses a missing required value")
        << "append;set:x" << "post!" << "beforePost" << "insert" << 5 << 6 << 0;
    // The first post stores the February 1 row at position 5. The second row, at position 6 with
    // the same date, is refused, so storedX stays 1 and the count is 7.
    QTest::newRow("post refuses a duplicate key")
        << "append;setdate:1;set:x;post;append;setdate:1" << "post!" << "beforePost" << "insert" << 6 << 7 << 1;
    QTest::newRow("cancel an edit")
        << "edit;set:x" << "cancel" << "beforeCancel,afterCancel" << "browse" << 0 << 5 << 0;
    // Cancelling an appended row leaves the cursor on the last stored row (4), not on the row it
    // was appended from. Cancelling an inserted row returns it to the insert position.
    QTest::newRow("cancel an appended row")
        << "goto:2;append;set:x" << "cancel" << "beforeCancel,beforeScroll,afterCancel,afterScroll"
        << "browse" << 4 << 5 << 0;
    QTest::newRow("cancel an inserted row")
        << "goto:2;insert;set:x" << "cancel" << "beforeCancel,beforeScroll,afterCancel,afterScroll"
        << "browse" << 2 << 5 << 0;
    QTest::newRow("cancel while browsing") << "" << "cancel" << "" << "browse" << 0 << 5 << 0;
    QTest::newRow("delete a stored row")
        << "goto:2" << "delete" << "beforeDelete,beforeScroll,afterDelete,afterScroll" << "browse" << 2 << 4 << 0;
    // Deleting the row at position 4 moves the cursor back to 3.
    QTest::newRow("delete the last row")
        << "last" << "delete" << "beforeDelete,beforeScroll,afterDelete,afterScroll" << "browse" << 3 << 4 << 0;
    // The edited row is deleted with its unsaved value, so nothing with WEATHER x is ever written.
    QTest::newRow("delete does not settle a pending edit")
        << "goto:1;edit;set:x" << "delete" << "beforeDelete,beforeScroll,afterDelete,afterScroll"
        << "browse" << 1 << 4 << 0;
    QTest::newRow("delete a new row is a cancel")
        << "append" << "delete" << "beforeCancel,beforeScroll,afterCancel,afterScroll" << "browse" << 4 << 5 << 0;
    QTest::newRow("refresh")            << "goto:3" << "refresh" << "beforeRefresh,afterRefresh" << "browse" << 3 << 5 << 0;
    // The post of the pending change is nested inside the refresh pair, and the position is kept.
    QTest::newRow("refresh posts a change")
        << "goto:3;edit;set:x" << "refresh" << "beforeRefresh,beforePost,afterPost,afterRefresh" << "browse" << 3 << 5 << 1;
    QTest::newRow("refresh cancels an unchanged new row")
        << "append" << "refresh" << "beforeRefresh,beforeCancel,beforeScroll,afterCancel,afterScroll,afterRefresh"
        << "browse" << 4 << 5 << 0;
    QTest::newRow("go to a bookmark")   << "goto:3;mark;first" << "gotomark" << s << "browse" << 3 << 5 << 0;
    // clang-format on
}

// Each row gets a fresh temporary database, so rows cannot affect each other.
void TstTableContract::operation()
{
    QFETCH(QString, setup);
    QFETCH(QString, op);
    QFETCH(QString, events);
    QFETCH(QString, state);
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(int, storedX);

    TempDatabase file;
    auto database = file.connect();
    QStringList steps = setup.split(u';', Qt::SkipEmptyParts);
    // removeAll returns how many markers it removed, so a nonzero result means the row asked for
    // an empty table. Removing the marker also keeps run from rejecting it as an unknown step.
    if (!steps.removeAll(QStringLiteral("empty"))) {
        for (int d = 1; d <= 5; ++d)
            database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER) VALUES (?, ?)"),
                              {day(d), QStringLiteral("晴れ %1").arg(d)});
    }
    auto table = data::makeIBTableDiary(*database);
    if (!steps.removeAll(QStringLiteral("closed"))) table->open();
    // One bookmark is shared by the setup steps and the operation, so gotomark can use a mark set
    // during setup.
    db::Bookmark mark;
    for (const QString& step : steps) run(*table, step, mark);

    // The recorder is attached only after setup, so the events compared below come from the
    // operation alone.
    EventRecorder recorder(*table);
    // A trailing "!" means a DbError is expected. It is chopped off before the step is looked up.
    const bool expectError = op.endsWith(u'!');
    if (expectError) op.chop(1);
    try {
        run(*table, op, mark);
        QVERIFY2(!expectError, "the operation should have been refused");
    } catch (const db::DbError& e) {
        QVERIFY2(expectError, qPrintable(e.message()));
        // A refused operation must also give a non-empty message.
        QVERIFY(!e.message().isEmpty());
    }
    // The recorded names are joined with commas. A row that expects no events compares against an
    // empty string.
    QCOMPARE(recorder.take().join(u','), events);
    QCOMPARE(QString::fromLatin1(stateName(table->state())), state);
    QCOMPARE(table->currentRow(), position);
    QCOMPARE(table->recordCount(), count);
    QCOMPARE(storedWithWeather(*database, QStringLiteral("x")), storedX);
}

// QTEST_GUILESS_MAIN provides a main without a GUI application. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstTableContract)
#include "tst_table_contract.moc"
