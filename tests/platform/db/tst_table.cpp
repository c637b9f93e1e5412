// Behaviour of table objects beyond single operations: master-detail, lookups,
// several objects over one table, bookmarks, filters, blobs, bound controls,
// and the line rules the cash book builds from the event order.

#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "data/TableObjects.h"
#include "tests/support/TempDatabase.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtTest>

using namespace testsupport;

namespace {

// Every date in these tests is in March 2024. The book holds days 1 to 3, so day(28) lies after
// all of them.
QDate day(int d)
{
    return QDate(2024, 3, d);
}

// Counts what a bound control would be told.
class CountingLink : public db::DataLink {
public:
    // Each counter is bumped by its matching callback, so a test can see which notices a control
    // received and which were held back.
    int changed = 0, scrolled = 0, records = 0, editing = 0, updates = 0;
    QString pendingWeather;  // handed to the field on UpdateData, as an edit control does

protected:
    void dataSetChanged() override { ++changed; }
    void dataSetScrolled() override { ++scrolled; }
    void recordChanged(db::Field*) override { ++records; }
    void editingChanged() override { ++editing; }
    void updateData() override
    {
        // std::exchange empties pendingWeather as it hands the text over, so a later UpdateData
        // sets nothing again.
        ++updates;
        if (!pendingWeather.isEmpty())
            dataSet()->fieldByName(QStringLiteral("WEATHER"))->setAsString(std::exchange(pendingWeather, {}));
    }
};

// Takes positional parameters. The first column must be a double, or std::get throws.
int count(db::Database& database, const QString& sql, const std::vector<db::Value>& params = {})
{
    db::Statement s(database, sql);
    return static_cast<int>(std::get<double>(s.execute(params).at(0)));
}

// A book of three days with lines under the first two and two subjects.
struct Book {
    // file is declared before database, so it is built first and destroyed last, and the file
    // stays in place while the connection closes.
    TempDatabase file;
    std::unique_ptr<db::Database> database = file.connect();

    // Day 1 has lines coded 100 and 200, day 2 one line coded 999, and day 3 none. Code 999 has no
    // subject, and subject 200 is 25 characters long, longer than the lookup shows.
    Book()
    {
        for (int d = 1; d <= 3; ++d)
            database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\") VALUES (?)"), {day(d)});
        const auto line = [&](int d, const QString& code, double in) {
            database->execute(
                QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, NYUUKIN) VALUES (?, ?, ?)"),
                {day(d), code, in});
        };
        line(1, QStringLiteral("100"), 1000);
        line(1, QStringLiteral("200"), 2000);
        line(2, QStringLiteral("999"), 3000);
        database->execute(QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES (?, ?)"),
                          {QStringLiteral("100"), QStringLiteral("食費")});
        database->execute(QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES (?, ?)"),
                          {QStringLiteral("200"), QStringLiteral("あいうえおかきくけこさしすせそたちつてとなにぬねの")});
        // commitRetaining makes the rows durable while keeping the transaction open for the tables
        // the tests create next.
        database->transaction().commitRetaining();
    }
};

// The cash-book handlers: a new line that is cancelled, deleted or left is
// stored with the placeholder code.
void bindCashRules(db::Table& t)
{
    // Only the code is filled here. The tests expect a cancelled new line to be stored with it,
    // while cancelling an edit restores the stored values instead.
    t.beforeCancel = [](db::Table& table) {
        if (table.fieldByName(QStringLiteral("CODE"))->isNull())
            table.fieldByName(QStringLiteral("CODE"))->setAsString(QStringLiteral("----"));
    };
    // Leaving a row that is being edited or inserted posts it and re-reads first, so a pending
    // line is stored before the cursor moves.
    t.beforeScroll = [](db::Table& table) {
        if (table.isEditing()) {
            table.post();
            table.refresh();
        }
    };
    // With the same handler before an insert, a second append posts the line left pending by the
    // first.
    t.beforeInsert = t.beforeScroll;
}

}  // namespace

// Each slot builds a fresh Book, so every test starts from the same three days and three lines.
class TstTable : public QObject {
    Q_OBJECT
private slots:
    // Rows read ahead on a connection of their own are the rows an open
    // reads; a write to the table through the connection meanwhile makes
    // the open read again, so nothing written is missing.
    void rowsReadAheadAreTheRowsTheBookHolds_data()
    {
        QTest::addColumn<bool>("writtenMeanwhile");
        QTest::newRow("nothing written meanwhile") << false;
        QTest::newRow("a line written meanwhile") << true;
    }
    void rowsReadAheadAreTheRowsTheBookHolds()
    {
        QFETCH(bool, writtenMeanwhile);
        Book book;
        auto kamoku = data::makeIBTableKamoku(*book.database);
        kamoku->open();
        auto ahead = data::makeIBTableKinsenItiran(*book.database, kamoku.get());
        ahead->prefetch();
        QVERIFY(!ahead->isActive());
        if (writtenMeanwhile) {
            book.database->execute(QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, NYUUKIN) VALUES (?, ?, ?)"),
                                   {day(3), QStringLiteral("100"), 4000.0});
        }
        ahead->open();
        auto plain = data::makeIBTableKinsenItiran(*book.database, kamoku.get());
        plain->open();
        // The extra day-3 line raises the count from 3 to 4, which only a fresh read can show.
        QCOMPARE(ahead->recordCount(), writtenMeanwhile ? 4 : 3);
        QCOMPARE(ahead->recordCount(), plain->recordCount());
        for (int r = 0; r < plain->recordCount(); ++r) {
            // Every field of every row must match a plain open, compared through toVariant.
            for (const auto& f : plain->fields()) {
                const db::Field* same = ahead->fieldByName(f->fieldName());
                QCOMPARE(db::toVariant(ahead->valueAt(r, *same)), db::toVariant(plain->valueAt(r, *f)));
            }
        }
        // A line read ahead is written through the connection by its key.
        ahead->last();
        ahead->edit();
        ahead->fieldByName(QStringLiteral("TEKIYOU"))->setAsString(QStringLiteral("先読み"));
        ahead->post();
        // The count is read straight from the file through a Statement, not through either table,
        // so it shows what post stored.
        int stored = 0;
        db::Statement(*book.database, QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE TEKIYOU = '先読み'"))
            .select({}, [&](const db::Row& row) { stored = static_cast<int>(std::get<double>(row.front())); });
        QCOMPARE(stored, 1);
    }

    void detailFollowsMaster();
    void aDetailOpenedWithoutAMasterRowTakesANewLine();
    void detailPostsPendingLineWhenMasterMoves();
    void aRefusedDetailLineKeepsTheMasterWhereItIs();
    void lookupShowsSubjectCutToSize();
    void twoObjectsSeeEachOtherAfterRefresh();
    void refreshReReadsWhatThisConnectionChanged_data();
    void refreshReReadsWhatThisConnectionChanged();
    void bookmarkSurvivesRefresh();
    void filterKeepsPosition();
    void blobsRoundTripAndReadOnDemand();
    void unchangedBlobIsNotRewritten();
    void disabledControlsAreNotTold();
    void requiredFieldNamesItsLabel_data();
    void requiredFieldNamesItsLabel();
    void failedPostKeepsRowPending();
    void newLineIsNeverDiscarded_data();
    void newLineIsNeverDiscarded();
    void cancelOfEditRestoresStoredValues();
    void deletingEditedLinePostsFirst();
    void fieldsByNameAndNulls();
    void boundControlHandsTextBeforePost();
};

// The cash lines follow the diary through the data source: day 1 shows two lines, day 2 one line
// coded 999, and day 3 none.
void TstTable::detailFollowsMaster()
{
    Book book;
    auto diary = data::makeIBTableDiary(*book.database);
    db::DataSource dsrDiary(diary.get());
    auto kinsen = data::makeIBTableKinsen(*book.database, &dsrDiary, nullptr);
    int detailScrolls = 0;
    kinsen->afterScroll = [&](db::Table&) { ++detailScrolls; };
    diary->open();
    kinsen->open();
    QCOMPARE(kinsen->recordCount(), 2);

    diary->next();
    QCOMPARE(kinsen->recordCount(), 1);
    QCOMPARE(kinsen->fieldByName(QStringLiteral("CODE"))->asString(), QStringLiteral("999"));
    // The detail's afterScroll runs at least on opening and again when it follows the master to
    // day 2.
    QVERIFY(detailScrolls >= 2);

    diary->next();
    QCOMPARE(kinsen->recordCount(), 0);
    QVERIFY(kinsen->eof() && kinsen->bof());

    // A new line takes its date from the current diary day, and that filled-in date does not mark
    // the row modified.
    kinsen->append();
    QCOMPARE(kinsen->fieldByName(QStringLiteral("DATE"))->asDate(), day(3));
    QVERIFY(!kinsen->modified());
    kinsen->fieldByName(QStringLiteral("CODE"))->setAsString(QStringLiteral("100"));
    kinsen->post();
    QCOMPARE(count(*book.database, QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE \"DATE\" = ?"), {day(3)}), 1);

    // Going back to day 1 shows its two lines again, and the new line stays with day 3.
    diary->first();
    QCOMPARE(kinsen->recordCount(), 2);
}

// The filter after day 28 leaves the diary empty, so the detail has no master row. It must still
// accept a new line, hold what is typed into it, and drop it on cancel, since no cash rules are
// bound.
void TstTable::aDetailOpenedWithoutAMasterRowTakesANewLine()
{
    Book book;
    auto diary = data::makeIBTableDiary(*book.database);
    db::DataSource dsrDiary(diary.get());
    auto kinsen = data::makeIBTableKinsen(*book.database, &dsrDiary, nullptr);
    diary->setFilter(QStringLiteral("\"DATE\" > ?"), {day(28)});
    diary->setFiltered(true);
    diary->open();
    kinsen->open();
    QCOMPARE(kinsen->recordCount(), 0);
    kinsen->append();
    QCOMPARE(kinsen->recordCount(), 1);
    QVERIFY(kinsen->isNewRow(0));
    kinsen->fieldByName(QStringLiteral("TEKIYOU"))->setAsString(QStringLiteral("切手"));
    QCOMPARE(kinsen->valueAt(0, *kinsen->fieldByName(QStringLiteral("TEKIYOU"))), db::Value(QStringLiteral("切手")));
    kinsen->cancel();
    QCOMPARE(kinsen->recordCount(), 0);
}

// A new line without a code is pending when the diary moves. The move must post it first, and when
// that post is refused the diary must stay on day 1 with no afterScroll.
void TstTable::aRefusedDetailLineKeepsTheMasterWhereItIs()
{
    Book book;
    auto diary = data::makeIBTableDiary(*book.database);
    db::DataSource dsrDiary(diary.get());
    auto kinsen = data::makeIBTableKinsen(*book.database, &dsrDiary, nullptr);
    int masterScrolls = 0;
    diary->afterScroll = [&](db::Table&) { ++masterScrolls; };
    diary->open();
    kinsen->open();
    // Opening scrolls the diary, so the counter is reset to count only what the refused move does.
    masterScrolls = 0;
    kinsen->append();
    kinsen->fieldByName(QStringLiteral("TEKIYOU"))->setAsString(QStringLiteral("コードなし"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, diary->next());
    // Nothing moved: the day, its lines and the pending line all agree.
    QCOMPARE(diary->fieldByName(QStringLiteral("DATE"))->asDate(), day(1));
    QCOMPARE(masterScrolls, 0);
    QCOMPARE(kinsen->state(), db::DataSetState::Insert);
    QCOMPARE(kinsen->fieldByName(QStringLiteral("DATE"))->asDate(), day(1));
    // Once the line has a code, the same move posts it under day 1 and then reaches day 2.
    kinsen->fieldByName(QStringLiteral("CODE"))->setAsString(QStringLiteral("300"));
    diary->next();
    QCOMPARE(diary->fieldByName(QStringLiteral("DATE"))->asDate(), day(2));
    QCOMPARE(count(*book.database, QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE \"DATE\" = ? AND CODE = '300'"), {day(1)}),
             1);
}

// An edited line is posted, not dropped, when the master moves, and the detail is left browsing.
void TstTable::detailPostsPendingLineWhenMasterMoves()
{
    Book book;
    auto diary = data::makeIBTableDiary(*book.database);
    db::DataSource dsrDiary(diary.get());
    auto kinsen = data::makeIBTableKinsen(*book.database, &dsrDiary, nullptr);
    diary->open();
    kinsen->open();
    kinsen->edit();
    kinsen->fieldByName(QStringLiteral("TEKIYOU"))->setAsString(QStringLiteral("昼食"));
    diary->next();
    QCOMPARE(kinsen->state(), db::DataSetState::Browse);
    QCOMPARE(count(*book.database, QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE TEKIYOU = ?"),
                   {QStringLiteral("昼食")}),
             1);
}

// KAMOKU on a cash line is looked up in the subject table by CODE and cut to 20 characters, so the
// 25-character subject of code 200 shows only its first 20.
void TstTable::lookupShowsSubjectCutToSize()
{
    Book book;
    auto kamoku = data::makeIBTableKamoku(*book.database);
    auto kinsen = data::makeIBTableKinsen(*book.database, nullptr, kamoku.get());
    kamoku->open();
    kinsen->open();
    db::Field* subject = kinsen->fieldByName(QStringLiteral("KAMOKU"));
    QCOMPARE(subject->asString(), QStringLiteral("食費"));
    kinsen->next();
    QCOMPARE(subject->asString(), QStringLiteral("あいうえおかきくけこさしすせそたちつてと"));
    QCOMPARE(subject->asString().size(), 20);
    kinsen->next();
    QVERIFY(subject->isNull());  // code 999 has no subject

    // A subject added through the subject table shows once that table has it.
    kamoku->append();
    kamoku->fieldByName(QStringLiteral("CODE"))->setAsString(QStringLiteral("999"));
    kamoku->fieldByName(QStringLiteral("KAMOKU"))->setAsString(QStringLiteral("雑費"));
    kamoku->post();
    // No refresh of the cash table is needed, because the lookup reads the subject table as it is
    // now.
    QCOMPARE(subject->asString(), QStringLiteral("雑費"));

    // Choosing a subject by name sets the code it belongs to.
    kinsen->edit();
    // Setting the lookup field by name looks the subject up the other way and writes code 100 into
    // CODE.
    subject->setAsString(QStringLiteral("食費"));
    QCOMPARE(kinsen->fieldByName(QStringLiteral("CODE"))->asString(), QStringLiteral("100"));
}

// Two objects on one table each hold their own rows: b keeps 3 rows until its refresh shows the
// line a posted.
void TstTable::twoObjectsSeeEachOtherAfterRefresh()
{
    Book book;
    auto a = data::makeIBTableKinsen(*book.database, nullptr, nullptr);
    auto b = data::makeIBTableKinsen(*book.database, nullptr, nullptr);
    a->open();
    b->open();
    b->last();
    a->append();
    a->fieldByName(QStringLiteral("DATE"))->setAsDate(day(5));
    a->fieldByName(QStringLiteral("CODE"))->setAsString(QStringLiteral("300"));
    a->post();
    QCOMPARE(a->recordCount(), 4);
    QCOMPARE(b->recordCount(), 3);
    const QString before = b->fieldByName(QStringLiteral("CODE"))->asString();
    b->refresh();
    QCOMPARE(b->recordCount(), 4);
    QCOMPARE(b->fieldByName(QStringLiteral("CODE"))->asString(), before);  // same row as before

    b->first();
    // a sees the delete made through b only after its own refresh: 4 rows less one.
    b->remove();
    a->refresh();
    QCOMPARE(a->recordCount(), 3);
}

// refresh re-reads only after this connection ran something that may touch KINSEN, and only a
// re-read shows the second connection's line. Doing nothing or changing only the diary leaves 3
// rows. An insert shows that line and its own, 5 in all. An update through the quoted name, or a
// block whose targets are not known, shows 4.
void TstTable::refreshReReadsWhatThisConnectionChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("lines");
    QTest::newRow("nothing") << "nothing" << 3;
    QTest::newRow("only the diary") << "diary" << 3;
    QTest::newRow("an insert") << "insert" << 5;
    QTest::newRow("an update through a quoted name") << "update" << 4;
    QTest::newRow("a statement of unknown target") << "block" << 4;
}

void TstTable::refreshReReadsWhatThisConnectionChanged()
{
    QFETCH(QString, change);
    QFETCH(int, lines);
    Book book;
    auto cash = data::makeIBTableKinsen(*book.database, nullptr, nullptr);
    cash->open();
    QCOMPARE(cash->recordCount(), 3);
    // A line that only a re-read can show: written by a second connection,
    // which a book on the embedded engine never has.
    {
        auto other = book.file.connect();
        other->execute(QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE) VALUES (?, '900')"), {day(9)});
        // Closing the second connection leaves its line for a later re-read to find, as the counts
        // of 4 and 5 show.
        other->close();
    }
    db::Database& db = *book.database;
    if (change == QLatin1String("diary"))
        db.execute(QStringLiteral("UPDATE JPDIARY SET WEATHER = '雨' WHERE \"DATE\" = ?"), {day(1)});
    if (change == QLatin1String("insert"))
        db.execute(QStringLiteral("INSERT INTO kinsen (\"DATE\", CODE) VALUES (?, '901')"), {day(9)});
    if (change == QLatin1String("update"))
        db.execute(QStringLiteral("UPDATE \"KINSEN\" SET TEKIYOU = 'x' WHERE CODE = '900'"));
    if (change == QLatin1String("block"))
        db.execute(QStringLiteral("EXECUTE BLOCK AS BEGIN UPDATE KINSEN SET TEKIYOU = 'y' WHERE CODE = '900'; END"));
    cash->refresh();
    QCOMPARE(cash->recordCount(), lines);
}

// A bookmark on the second line (code 200) leads back to it after the cursor moved and the rows
// were re-read. Once that line is deleted the bookmark is invalid and going to it throws.
void TstTable::bookmarkSurvivesRefresh()
{
    Book book;
    auto kinsen = data::makeIBTableKinsen(*book.database, nullptr, nullptr);
    kinsen->open();
    kinsen->next();
    const db::Bookmark mark = kinsen->bookmark();
    QVERIFY(mark.isValid());
    kinsen->last();
    kinsen->refresh();
    QVERIFY(kinsen->bookmarkValid(mark));
    kinsen->gotoBookmark(mark);
    QCOMPARE(kinsen->fieldByName(QStringLiteral("CODE"))->asString(), QStringLiteral("200"));

    kinsen->remove();
    QVERIFY(!kinsen->bookmarkValid(mark));
    QVERIFY_THROWS_EXCEPTION(db::DbError, kinsen->gotoBookmark(mark));
}

// Applying a filter keeps the current row when it passes, and removing the filter keeps the
// current row too, here day 3.
void TstTable::filterKeepsPosition()
{
    Book book;
    auto diary = data::makeIBTableDiary(*book.database);
    diary->open();
    diary->next();  // day 2
    diary->setFilter(QStringLiteral("\"DATE\" >= ? AND \"DATE\" <= ?"), {day(2), day(3)});
    diary->setFiltered(true);
    QCOMPARE(diary->recordCount(), 2);
    QCOMPARE(diary->fieldByName(QStringLiteral("DATE"))->asDate(), day(2));
    diary->last();
    diary->setFiltered(false);
    QCOMPARE(diary->recordCount(), 3);
    QCOMPARE(diary->fieldByName(QStringLiteral("DATE"))->asDate(), day(3));

    // Changing the condition while filtered re-reads the rows.
    diary->setFiltered(true);
    // Day 1 is the only row left, so the cursor lands on it.
    diary->setFilter(QStringLiteral("\"DATE\" = ?"), {day(1)});
    QCOMPARE(diary->recordCount(), 1);
    QCOMPARE(diary->fieldByName(QStringLiteral("DATE"))->asDate(), day(1));

    // The parameters are values, never SQL.
    diary->setFilter(QStringLiteral("WEATHER = ?"), {QStringLiteral("x' OR 1=1 --")});
    QCOMPARE(diary->recordCount(), 0);
}

void TstTable::blobsRoundTripAndReadOnDemand()
{
    Book book;
    // Just over 3 MiB of random bytes starting with a zero byte, so cutting at a zero or changing
    // any byte would show. The text holds CRLF and a character that takes a surrogate pair in
    // QString.
    QByteArray picture(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    QRandomGenerator rng(42);
    for (char& c : picture) c = static_cast<char>(rng.generate());
    picture[0] = 0;
    const QString text = QStringLiteral("今日は晴れ。\r\n散歩に出た。🌸");
    {
        auto diary = data::makeIBTableDiary(*book.database);
        diary->open();
        diary->edit();
        diary->fieldByName(QStringLiteral("DIARY"))->setAsString(text);
        QBuffer in(&picture);
        in.open(QIODevice::ReadOnly);
        diary->fieldByName(QStringLiteral("PICTURE"))->loadFromStream(in);
        diary->post();
        // Another change commits again; the blobs read before stay readable.
        diary->next();
        diary->edit();
        diary->fieldByName(QStringLiteral("WEATHER"))->setAsString(QStringLiteral("雨"));
        diary->post();
        diary->first();
        QCOMPARE(diary->fieldByName(QStringLiteral("DIARY"))->asString(), text);
    }
    // Closing and reconnecting makes the reads below come from the file, not from what this
    // connection held.
    book.database->close();
    auto database = book.file.connect();
    auto diary = data::makeIBTableDiary(*database);
    diary->open();
    const db::Value stored = diary->valueAt(0, *diary->fieldByName(QStringLiteral("PICTURE")));
    // After opening, the cell holds only a BlobRef, and the bytes are fetched when saveToStream
    // asks for them.
    QVERIFY(std::holds_alternative<db::BlobRef>(stored));  // not read yet
    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    diary->fieldByName(QStringLiteral("PICTURE"))->saveToStream(sink);
    QCOMPARE(out.size(), picture.size());
    QVERIFY(out == picture);
    QCOMPARE(diary->fieldByName(QStringLiteral("DIARY"))->asString(), text);
    diary->next();
    // Day 2 has no picture, so the field is null and reads as empty bytes.
    QVERIFY(diary->fieldByName(QStringLiteral("PICTURE"))->isNull());
    QVERIFY(diary->fieldByName(QStringLiteral("PICTURE"))->asBytes().isEmpty());
}

// Posting an unrelated change must leave the picture's stored value comparing equal to the earlier
// one, with the same 1000 bytes. Clearing it then stores NULL, so all three days have NULL.
void TstTable::unchangedBlobIsNotRewritten()
{
    Book book;
    auto diary = data::makeIBTableDiary(*book.database);
    diary->open();
    diary->edit();
    diary->fieldByName(QStringLiteral("PICTURE"))->setAsBytes(QByteArray(1000, 'p'));
    diary->post();
    db::Field* picture = diary->fieldByName(QStringLiteral("PICTURE"));
    const db::Value before = diary->valueAt(0, *picture);
    diary->edit();
    diary->fieldByName(QStringLiteral("WEATHER"))->setAsString(QStringLiteral("曇り"));
    diary->post();
    QVERIFY(db::compareValues(diary->valueAt(0, *picture), before) == 0);
    QCOMPARE(picture->asBytes(), QByteArray(1000, 'p'));

    diary->edit();
    picture->clear();
    diary->post();
    QCOMPARE(count(*book.database, QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE PICTURE IS NULL")), 3);
}

// disableControls holds back notices to bound controls and the detail's following, while the
// table's own events still run.
void TstTable::disabledControlsAreNotTold()
{
    Book book;
    auto diary = data::makeIBTableDiary(*book.database);
    db::DataSource dsrDiary(diary.get());
    auto kinsen = data::makeIBTableKinsen(*book.database, &dsrDiary, nullptr);
    CountingLink link;
    link.setDataSource(&dsrDiary);
    int scrolls = 0;
    diary->afterScroll = [&](db::Table&) { ++scrolls; };
    diary->open();
    kinsen->open();

    diary->disableControls();
    diary->next();
    diary->next();
    // One scroll on open and one for each next.
    QCOMPARE(scrolls, 3);  // events still run
    QCOMPARE(link.scrolled, 0);
    QCOMPARE(kinsen->recordCount(), 2);  // the detail waits too
    diary->enableControls();
    // enableControls tells the control the data changed and brings the detail to day 3, which has
    // no lines.
    QVERIFY(link.changed >= 1);
    QCOMPARE(kinsen->recordCount(), 0);

    // With controls enabled, a single move is passed on at once: one scroll notice, and day 2's
    // one line.
    diary->prior();
    QCOMPARE(link.scrolled, 1);
    QCOMPARE(kinsen->recordCount(), 1);
}

// The refusal names the field's display label when it has one, as CODE does on a cash line, and
// otherwise the field name, as DATE on the diary.
void TstTable::requiredFieldNamesItsLabel_data()
{
    QTest::addColumn<bool>("cash");
    QTest::addColumn<QString>("message");
    QTest::newRow("cash line without code") << true << QStringLiteral("項目 'コード' の値が必要です");
    QTest::newRow("diary without date, no label") << false << QStringLiteral("項目 'DATE' の値が必要です");
}

void TstTable::requiredFieldNamesItsLabel()
{
    QFETCH(bool, cash);
    QFETCH(QString, message);
    Book book;
    auto table = cash ? data::makeIBTableKinsen(*book.database, nullptr, nullptr) : data::makeIBTableDiary(*book.database);
    table->open();
    table->append();
    if (cash) table->fieldByName(QStringLiteral("DATE"))->setAsDate(day(9));
    try {
        table->post();
        QFAIL("post should be refused");
    } catch (const db::DbError& e) {
        QCOMPARE(e.message(), message);
    }
    // The refused row stays in insert so it can still be finished.
    QCOMPARE(table->state(), db::DataSetState::Insert);
}

// Each refused post leaves the new row pending with the text already typed, so it can be corrected
// and posted again.
void TstTable::failedPostKeepsRowPending()
{
    Book book;
    auto diary = data::makeIBTableDiary(*book.database);
    diary->open();
    diary->append();
    diary->fieldByName(QStringLiteral("DATE"))->setAsDate(day(2));  // already taken
    diary->fieldByName(QStringLiteral("WEATHER"))->setAsString(QStringLiteral("晴れ"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, diary->post());
    QCOMPARE(diary->state(), db::DataSetState::Insert);
    QCOMPARE(diary->fieldByName(QStringLiteral("WEATHER"))->asString(), QStringLiteral("晴れ"));

    // Too long for its column: the engine refuses, the text stays.
    diary->fieldByName(QStringLiteral("DATE"))->setAsDate(day(4));
    // WEATHER takes 160 characters. The engine refuses 161 and the over-long text stays in the
    // field, while 160 posts.
    diary->fieldByName(QStringLiteral("WEATHER"))->setAsString(QString(161, u'雨'));
    QVERIFY_THROWS_EXCEPTION(db::DbError, diary->post());
    QCOMPARE(diary->fieldByName(QStringLiteral("WEATHER"))->asString().size(), 161);

    diary->fieldByName(QStringLiteral("WEATHER"))->setAsString(QString(160, u'雨'));
    diary->post();
    QCOMPARE(count(*book.database, QStringLiteral("SELECT COUNT(*) FROM JPDIARY")), 4);
    QCOMPARE(count(*book.database, QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE WEATHER = ?"),
                   {QString(160, u'雨')}),
             1);
}

void TstTable::newLineIsNeverDiscarded_data()
{
    // Each way of leaving a new, empty line on day 1: cancel, delete, moving back, or appending
    // another.
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("delete") << "delete";
    QTest::newRow("move on") << "prior";
    QTest::newRow("another new line") << "append";
}

void TstTable::newLineIsNeverDiscarded()
{
    QFETCH(QString, how);
    Book book;
    auto diary = data::makeIBTableDiary(*book.database);
    db::DataSource dsrDiary(diary.get());
    auto kinsen = data::makeIBTableKinsen(*book.database, &dsrDiary, nullptr);
    bindCashRules(*kinsen);
    diary->open();
    kinsen->open();
    kinsen->append();
    if (how == u"cancel") kinsen->cancel();
    else if (how == u"delete") kinsen->remove();
    else if (how == u"prior") kinsen->prior();
    else kinsen->append();

    // Whichever way is taken, exactly one line coded ---- is stored on day 1.
    QCOMPARE(count(*book.database,
                   QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '----' AND \"DATE\" = ?"), {day(1)}),
             1);
    // After append a second new line is pending, so state and count are checked only in the other
    // cases. There the two stored lines of day 1 and the placeholder line make 3.
    if (how != u"append") {
        QCOMPARE(kinsen->state(), db::DataSetState::Browse);
        QCOMPARE(kinsen->recordCount(), 3);
    }
    if (how == u"cancel") QCOMPARE(kinsen->fieldByName(QStringLiteral("CODE"))->asString(), QStringLiteral("----"));
}

// Cancelling an edit, not an insert, puts back the stored code 100 and amount 1000 even though
// beforeCancel filled the cleared code, and nothing is stored with ----.
void TstTable::cancelOfEditRestoresStoredValues()
{
    Book book;
    auto kinsen = data::makeIBTableKinsen(*book.database, nullptr, nullptr);
    bindCashRules(*kinsen);
    kinsen->open();
    kinsen->edit();
    kinsen->fieldByName(QStringLiteral("CODE"))->clear();
    kinsen->fieldByName(QStringLiteral("NYUUKIN"))->setAsFloat(5);
    kinsen->cancel();
    QCOMPARE(kinsen->fieldByName(QStringLiteral("CODE"))->asString(), QStringLiteral("100"));
    QCOMPARE(kinsen->fieldByName(QStringLiteral("NYUUKIN"))->asFloat(), 1000.0);
    QCOMPARE(count(*book.database, QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '----'")), 0);
}

void TstTable::deletingEditedLinePostsFirst()
{
    Book book;
    auto kinsen = data::makeIBTableKinsen(*book.database, nullptr, nullptr);
    bindCashRules(*kinsen);
    QStringList seen;
    kinsen->afterPost = [&](db::Table&) { seen << QStringLiteral("post"); };
    kinsen->afterDelete = [&](db::Table&) { seen << QStringLiteral("delete"); };
    kinsen->open();
    kinsen->next();
    kinsen->edit();
    kinsen->fieldByName(QStringLiteral("TEKIYOU"))->setAsString(QStringLiteral("changed"));
    // Deleting a row that is being edited posts the edit first, so afterPost comes before
    // afterDelete. The line coded 200 is then gone, and 2 remain.
    kinsen->remove();
    QCOMPARE(seen, QStringList({QStringLiteral("post"), QStringLiteral("delete")}));
    QCOMPARE(kinsen->recordCount(), 2);
    QCOMPARE(count(*book.database, QStringLiteral("SELECT COUNT(*) FROM KINSEN")), 2);
    QCOMPARE(count(*book.database, QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '200'")), 0);
}

void TstTable::fieldsByNameAndNulls()
{
    Book book;
    auto kinsen = data::makeIBTableKinsen(*book.database, nullptr, nullptr);
    kinsen->open();
    // Field names are matched without regard to case, and an unknown name throws.
    QCOMPARE(kinsen->fieldByName(QStringLiteral("tekiyou")), kinsen->fieldByName(QStringLiteral("TEKIYOU")));
    QVERIFY_THROWS_EXCEPTION(db::DbError, kinsen->fieldByName(QStringLiteral("NOSUCH")));
    QVERIFY(kinsen->fieldByName(QStringLiteral("SHUKKIN"))->isNull());
    // A null amount reads as 0.0.
    QCOMPARE(kinsen->fieldByName(QStringLiteral("SHUKKIN"))->asFloat(), 0.0);
    // Amounts carry no format of their own: the grids' columns give "#,###".
    QCOMPARE(kinsen->fieldByName(QStringLiteral("NYUUKIN"))->displayText(), QStringLiteral("1000"));
    // Setting a value while the table is only browsing throws.
    QVERIFY_THROWS_EXCEPTION(db::DbError, kinsen->fieldByName(QStringLiteral("CODE"))->setAsString(QStringLiteral("1")));

    kinsen->edit();
    // An empty text is stored as null.
    kinsen->fieldByName(QStringLiteral("TEKIYOU"))->setAsString(QString());
    QVERIFY(kinsen->fieldByName(QStringLiteral("TEKIYOU"))->isNull());
    kinsen->fieldByName(QStringLiteral("DATE"))->clear();
    QVERIFY(!kinsen->fieldByName(QStringLiteral("DATE"))->asDate().isValid());
    kinsen->cancel();

    // An empty table has no current row: every field reads as null.
    book.database->execute(QStringLiteral("DELETE FROM KINSEN"));
    // The delete ran on KINSEN through this connection, so refresh reads again and finds no rows.
    // remove with no current row throws.
    kinsen->refresh();
    QCOMPARE(kinsen->recordCount(), 0);
    QVERIFY(!kinsen->fieldByName(QStringLiteral("DATE"))->asDate().isValid());
    QVERIFY_THROWS_EXCEPTION(db::DbError, kinsen->remove());
}

// A CountingLink plays an edit control whose typed text lives only in pendingWeather until the
// table asks for it.
void TstTable::boundControlHandsTextBeforePost()
{
    Book book;
    auto diary = data::makeIBTableDiary(*book.database);
    db::DataSource source(diary.get());
    CountingLink link;
    link.setDataSource(&source);
    diary->open();
    QVERIFY(link.active());
    // link.edit() must return true, and the weather stays in pendingWeather until UpdateData.
    QVERIFY(link.edit());
    link.pendingWeather = QStringLiteral("快晴");
    diary->next();  // settling asks the control first, so the text is posted
    QCOMPARE(count(*book.database, QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE WEATHER = ?"),
                   {QStringLiteral("快晴")}),
             1);
    QVERIFY(link.updates >= 1);
    // Editing changes at least twice: once into edit, and once back out when the move posts.
    QVERIFY(link.editing >= 2);
}

QTEST_GUILESS_MAIN(TstTable)
#include "tst_table.moc"
