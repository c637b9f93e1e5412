// Cash lines out to CSV and in from a bank's CSV, against a real book: the
// round trip, every date form, damaged rows, duplicates, the undo and a
// failure part-way.

#include "cashbook/CashCsvExport.h"
#include "cashbook/CashCsvImport.h"
#include "cashbook/CsvGuess.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/text/ShiftJis.h"
#include "tests/support/TempDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using cashbook::CashCsvExport;
using cashbook::CashCsvImport;
using cashbook::CsvMapping;
using platform::Csv;

// Lets Csv::Encoding serve as a column in the QTest data table of the export round trip.
Q_DECLARE_METATYPE(Csv::Encoding)

namespace {

// One KINSEN row in the form the tests compare. The defaulted == compares all five members, so a
// whole book is checked with one QCOMPARE of lists. An empty side of a line is expected as a
// default QVariant, written {} in the expected lists.
struct BookLine {
    QDate date;
    QString code;
    QString description;
    QVariant in;
    QVariant out;
    bool operator==(const BookLine&) const = default;
};

// Reads every KINSEN row ordered by date, then TEKIYOU, so expected lists must follow that order.
// TRIM(CODE) lets a stored code compare equal to the plain code text used in the expectations.
QList<BookLine> lines(db::Database& database)
{
    QList<BookLine> result;
    db::Statement s(database, QStringLiteral("SELECT \"DATE\", TRIM(CODE), TEKIYOU, NYUUKIN, SHUKKIN FROM KINSEN "
                                             "ORDER BY \"DATE\", TEKIYOU"));
    s.select({}, [&](db::Row&& r) {
        result.append({std::get<QDate>(r[0]), std::get<QString>(r[1]), db::toVariant(r[2]).toString(),
                       db::toVariant(r[3]), db::toVariant(r[4])});
    });
    // Each helper ends with a commit, so its read or write is settled before the test's next step.
    database.transaction().commit();
    return result;
}

// The tests use the JPDIARY dates to check which days an import or undo created or removed.
QList<QDate> days(db::Database& database)
{
    QList<QDate> result;
    db::Statement s(database, QStringLiteral("SELECT \"DATE\" FROM JPDIARY ORDER BY 1"));
    s.select({}, [&](db::Row&& r) { result.append(std::get<QDate>(r[0])); });
    database.transaction().commit();
    return result;
}

// The row is committed at once, so it is part of the book before any export or import runs. in and
// out take db::Value, so a caller passes {} for the empty side.
void addLine(db::Database& database, const QDate& date, const QString& code, const QString& description,
             const db::Value& in, const db::Value& out)
{
    database.execute(QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN) VALUES (?, ?, ?, ?, ?)"),
                     {date, code, description, in, out});
    database.transaction().commit();
}

// A bank's file: date, description, money out, money in.
CsvMapping bankMapping()
{
    // This mapping is shared by most import tests. It skips one heading row, reads money out from
    // column 2 and money in from column 3, and gives every imported line code 500, which is why
    // the expected lines carry "500".
    CsvMapping m;
    m.skipRows = 1;
    m.dateColumn = 0;
    m.descriptionColumn = 1;
    m.outColumn = 2;
    m.inColumn = 3;
    m.code = QStringLiteral("500");
    return m;
}

// Raw bytes take the same decode-then-parse path a file on disk would. The tests pass both UTF-8
// and Shift_JIS bytes here without naming an encoding, so decode itself must tell them apart.
std::vector<Csv::Record> records(const QByteArray& bytes)
{
    return Csv::parse(Csv::decode(bytes));
}

}  // namespace

// Each test function gets a fresh temporary book from init, and cleanup drops it, so no test sees
// another's lines. m_files holds the CSV files written during the run.
class TestCashCsv : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempDatabase> m_book;
    std::unique_ptr<db::Database> m_db;
    QTemporaryDir m_files;

private slots:
    // Engine shutdown is registered once for the whole run, before any book is made.
    void initTestCase() { testsupport::shutdownEngineAtExit(); }
    void init()
    {
        m_book = std::make_unique<testsupport::TempDatabase>();
        m_db = m_book->connect();
    }
    void cleanup()
    {
        // The connection goes before the book it was opened on, the reverse of the order init made
        // them.
        m_db.reset();
        m_book.reset();
    }

    // The round trip runs once for each encoding the export can write.
    void exportedLinesComeBackAsTheyWere_data()
    {
        QTest::addColumn<Csv::Encoding>("encoding");
        QTest::newRow("UTF-8 with BOM") << Csv::Encoding::Utf8Bom;
        QTest::newRow("Shift_JIS") << Csv::Encoding::ShiftJis;
    }
    void exportedLinesComeBackAsTheyWere()
    {
        QFETCH(Csv::Encoding, encoding);
        // Code 100 gets a subject so the export fills the subject column. Code 900 has none, which
        // gives the empty subject checked below.
        m_db->execute(QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('100', '食費')"));
        // These descriptions hold a comma, double quotes and a CRLF, so they can survive the file
        // only through CSV quoting.
        addLine(*m_db, QDate(2026, 12, 1), QStringLiteral("100"), QStringLiteral("パン, 牛乳"), {}, 480.0);
        addLine(*m_db, QDate(2026, 12, 2), QStringLiteral("100"), QStringLiteral("店 \"ひまわり\""), {}, 1000000.0);
        addLine(*m_db, QDate(2026, 12, 3), QStringLiteral("900"), QStringLiteral("一行目\r\n二行目"), 250000.0, {});
        // This line falls after the range end of 2026/12/03, so the export writes 3 lines, not 4.
        addLine(*m_db, QDate(2026, 12, 4), QStringLiteral("100"), QStringLiteral("範囲の外"), {}, 1.0);
        const QString path = m_files.filePath(QStringLiteral("out.csv"));
        const CashCsvExport::Result result =
            CashCsvExport::write(*m_db, QDate(2026, 12, 1), QDate(2026, 12, 3), encoding, path);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.lines, 3);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The BOM bytes lead the file only for Utf8Bom. Shift_JIS output starts straight with the
        // heading.
        QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), encoding == Csv::Encoding::Utf8Bom);
        const std::vector<Csv::Record> read = records(bytes);
        // Four records are the heading plus three lines. The CRLF inside the third description
        // stays within one quoted field instead of starting a record.
        QCOMPARE(read.size(), std::size_t(4));
        QCOMPARE(read[0].fields.join(QLatin1Char('|')), QStringLiteral("年月日|コード|勘定科目|摘要|入金|出金|残高"));
        // The amount is written as plain digits. The empty in column and the last column come out
        // as empty strings.
        QCOMPARE(read[1].fields, QStringList({QStringLiteral("2026/12/01"), QStringLiteral("100"), QStringLiteral("食費"),
                                              QStringLiteral("パン, 牛乳"), QString(), QStringLiteral("480"), QString()}));
        QCOMPARE(read[2].fields.at(3), QStringLiteral("店 \"ひまわり\""));
        // A million comes back as bare digits, with no thousands separators and no decimals.
        QCOMPARE(read[2].fields.at(5), QStringLiteral("1000000"));
        // A code without a subject has an empty subject.
        QCOMPARE(read[3].fields.mid(1, 4), QStringList({QStringLiteral("900"), QString(), QStringLiteral("一行目\r\n二行目"),
                                                        QStringLiteral("250000")}));

        // Read back in as a bank's file would be, into an empty book.
        m_db->execute(QStringLiteral("DELETE FROM KINSEN"));
        // This maps the export's own layout: description at 3, in at 4, out at 5. The code,
        // subject and last columns are ignored, and every line gets code 100.
        CsvMapping m;
        m.skipRows = 1;
        m.dateColumn = 0;
        m.descriptionColumn = 3;
        m.inColumn = 4;
        m.outColumn = 5;
        m.code = QStringLiteral("100");
        CashCsvImport::Plan plan = CashCsvImport::plan(read, m);
        // No record is refused: the heading is skipped and all three lines parse.
        QVERIFY(plan.refused.empty());
        CashCsvImport::store(*m_db, plan.lines);
        // lines() orders by date, so back[0] to back[2] are the lines of the 1st, 2nd and 3rd of
        // December.
        const QList<BookLine> back = lines(*m_db);
        QCOMPARE(back.size(), 3);
        QCOMPARE(back[0].description, QStringLiteral("パン, 牛乳"));
        QCOMPARE(back[1].description, QStringLiteral("店 \"ひまわり\""));
        QCOMPARE(back[1].out.toDouble(), 1000000.0);
        QCOMPARE(back[2].description, QStringLiteral("一行目\r\n二行目"));
        QCOMPARE(back[2].in.toDouble(), 250000.0);
        // The empty out field of the income line is stored as null, not as zero.
        QVERIFY(back[2].out.isNull());
    }

    // Only the second line's description cannot be encoded in Shift_JIS. The whole export still
    // fails, with an error naming that line's date and the character, and no file is left at the
    // path.
    void aCharacterShiftJisCannotHoldWritesNothing()
    {
        addLine(*m_db, QDate(2026, 12, 1), QStringLiteral("100"), QStringLiteral("牛丼"), {}, 480.0);
        addLine(*m_db, QDate(2026, 12, 2), QStringLiteral("100"), QStringLiteral("𠮷野家"), {}, 480.0);
        const QString path = m_files.filePath(QStringLiteral("sjis.csv"));
        const CashCsvExport::Result result =
            CashCsvExport::write(*m_db, QDate(2026, 12, 1), QDate(2026, 12, 31), Csv::Encoding::ShiftJis, path);
        QVERIFY(result.error.contains(QStringLiteral("2026/12/02")));
        QVERIFY(result.error.contains(QStringLiteral("「𠮷」")));
        QVERIFY(!QFile::exists(path));
    }

    // Every row writes the same day, 2026/12/13, in a different form. R8 and 令和8年 both have to
    // resolve to 2026, as the single expectation shows.
    void everyDateFormIsRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("slashes") << "2026/12/13";
        QTest::newRow("hyphens") << "2026-12-13";
        QTest::newRow("era letter") << "R8.12.13";
        QTest::newRow("era name") << "令和8年12月13日";
        QTest::newRow("kanji") << "2026年12月13日";
        QTest::newRow("full-width") << "２０２６/１２/１３";
    }
    void everyDateFormIsRead()
    {
        QFETCH(QString, text);
        // "1,980" is quoted because it holds a comma. The in column is empty, so the line is money
        // out of 1980.
        const QByteArray file = QStringLiteral("日付,摘要,出金,入金\r\n%1,本,\"1,980\",\r\n").arg(text).toUtf8();
        const CashCsvImport::Plan plan = CashCsvImport::plan(records(file), bankMapping());
        QVERIFY(plan.refused.empty());
        QCOMPARE(plan.lines.size(), std::size_t(1));
        CashCsvImport::store(*m_db, plan.lines);
        QCOMPARE(lines(*m_db), QList<BookLine>({{QDate(2026, 12, 13), QStringLiteral("500"), QStringLiteral("本"), {}, 1980.0}}));
        // Storing a line also creates the JPDIARY day it falls on.
        QCOMPARE(days(*m_db), QList<QDate>({QDate(2026, 12, 13)}));
    }

    void damagedRowsOfAShiftJisFileAreListedAndNotStored()
    {
        // The file is built in three pieces so that raw bytes can be placed inside the third
        // line's description field.
        QByteArray file = *platform::ShiftJis::encode(QStringLiteral("日付,摘要,出金,入金\r\n"
                                                                     "2026/12/01,電気代,8000,\r\n"
                                                                     "2026/12/02,"));
        file += "\x82\xA0\xFF";  // "あ" and a byte that starts no character
        file += *platform::ShiftJis::encode(QStringLiteral(",100,\r\n"
                                                          "2026/13/01,日付が変,100,\r\n"
                                                          "2026/12/03,金額が変,百円,\r\n"
                                                          "2026/12/04,金額なし,,\r\n"
                                                          "2026/12/05,列が足りない\r\n"
                                                          "2026/12/06,給与,,250000\r\n"));
        const CashCsvImport::Plan plan = CashCsvImport::plan(records(file), bankMapping());
        QList<int> refusedLines;
        for (const auto& r : plan.refused) refusedLines << r.fileLine;
        QCOMPARE(refusedLines, QList<int>({3, 4, 5, 6, 7}));
        QVERIFY(plan.refused[1].reason.contains(QStringLiteral("2026/13/01")));
        QVERIFY(plan.refused[2].reason.contains(QStringLiteral("百円")));
        CashCsvImport::store(*m_db, plan.lines);
        QCOMPARE(lines(*m_db), QList<BookLine>({{QDate(2026, 12, 1), QStringLiteral("500"), QStringLiteral("電気代"), {}, 8000.0},
                                                {QDate(2026, 12, 6), QStringLiteral("500"), QStringLiteral("給与"), 250000.0, {}}}));
    }

    void aQuoteLeftOpenGluesNoRowsTogether()
    {
        const QByteArray file = QStringLiteral("日付,摘要,出金,入金\r\n"
                                               "2025/01/01,\"unterminated,100,\r\n"
                                               "2025/01/02,ok,200,\r\n"
                                               "2025/01/03,mid\"quote,300,\r\n")
                                    .toUtf8();
        const CashCsvImport::Plan plan = CashCsvImport::plan(records(file), bankMapping());
        QList<int> refusedLines;
        for (const auto& r : plan.refused) refusedLines << r.fileLine;
        QCOMPARE(refusedLines, QList<int>({2, 4}));
        CashCsvImport::store(*m_db, plan.lines);
        QCOMPARE(lines(*m_db), QList<BookLine>({{QDate(2025, 1, 2), QStringLiteral("500"), QStringLiteral("ok"), {}, 200.0}}));
    }

    // The mapping string holds six numbers in the order of the comment above, with -1 meaning no
    // such column. A file with separate in and out columns has -1 as the signed column, and a file
    // with one signed column has -1 for in and out.
    void theHeadingsOfBanksAndCardCompaniesAreRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("mapping");  // skip, date, description, in, out, signed
        QTest::newRow("お支払金額 and お預り金額")
            << "\"取引日\",\"摘要\",\"お支払金額\",\"お預り金額\",\"残高\",\"メモ\"\r\n"
               "\"2026/12/01\",\"カード\",\"1,234\",\"\",\"98,766\",\"\"\r\n"
               "\"2026/12/10\",\"給与\",\"\",\"250,000\",\"348,766\",\"\"\r\n"
            << "1 0 1 3 2 -1";
        QTest::newRow("受入金額 and 払出金額, 取扱日付, 取引内容")
            << "取扱日付,取引内容,払出金額,受入金額,差引残高\r\n2026/12/01,電気,8000,,1000\r\n" << "1 0 1 3 2 -1";
        // The description can come after the amounts: 内容 is column 4, 入金額 (in) is 2 and お引出金額
        // (out) is 1.
        QTest::newRow("入金額 and お引出金額, 内容 after the amounts")
            << "日付,お引出金額,入金額,残高,内容\r\n2026/12/01,,500,1500,利息\r\n" << "1 0 4 2 1 -1";
        // On a card statement ご利用金額 at column 4 is the out column, and there is no in column. 支払総額
        // after it is not taken as the amount.
        QTest::newRow("a card: ご利用日, ご利用店名, ご利用金額, then 支払区分 and 支払総額")
            << "ご利用日,ご利用店名,ご利用者,支払区分,ご利用金額,支払総額\r\n2026/12/02,書店,本人,1回払い,1980,1980\r\n"
            << "1 0 1 -1 4 -1";
        QTest::newRow("a card: 利用日, 利用店名, 支払金額")
            << "利用日,利用店名,支払金額\r\n2026/12/02,駅ビル,\"3,300\"\r\n" << "1 0 1 -1 2 -1";
        QTest::newRow("入出金額 is one signed column")
            << "年月日,入出金額,摘要,残高\r\n2026/12/01,-500,コンビニ,1000\r\n" << "1 0 2 -1 -1 1";
        QTest::newRow("金額 with a balance before it")
            << "日付,残高,金額,摘要\r\n2026/12/01,1000,-500,コンビニ\r\n" << "1 0 3 -1 -1 2";
        // Without a heading nothing is skipped. The first date, text and amount columns become
        // date 0, description 1 and signed amount 2.
        QTest::newRow("no headings: the first date, text and amount")
            << "R8.12.03,給与,250000\r\nR8.12.04,家賃,-80000\r\n" << "0 0 1 -1 -1 2";
        // The title line and the heading line are both skipped, giving skipRows 2.
        QTest::newRow("a title line above the headings")
            << "入出金明細,口座 1234567\r\nお取引日,お取引内容,お引出し,お預入れ,残高\r\nR8.12.14,振込,,100,200\r\n"
            << "2 0 1 3 2 -1";
        // None of the first ten rows holds a date, and the dated row is the eleventh. The guess
        // therefore leaves skipRows at 0 and every column at -1.
        QTest::newRow("no dated line in the first ten rows: nothing guessed")
            << "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\n2026/12/01,x,1\r\n" << "0 -1 -1 -1 -1 -1";
    }
    void theHeadingsOfBanksAndCardCompaniesAreRead()
    {
        QFETCH(QString, file);
        QFETCH(QString, mapping);
        // The text is encoded to Shift_JIS first, so the guess works on decoded bytes, as it would
        // with a bank's file.
        const CsvMapping m = cashbook::CsvGuess(records(*platform::ShiftJis::encode(file))).mapping();
        // All six fields are compared as one string, so a failure shows the whole guessed mapping
        // at once.
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(m.skipRows)
                     .arg(m.dateColumn)
                     .arg(m.descriptionColumn)
                     .arg(m.inColumn)
                     .arg(m.outColumn)
                     .arg(m.amountColumn),
                 mapping);
    }

    // The test checks each pair in both argument orders, so alike must give the same answer either
    // way. Katakana and kanji with the same sound are expected not to match, and two empty strings
    // are expected to match.
    void descriptionsAreAlikeWhenTheyReadAsTheSameLine_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("alike");
        QTest::newRow("equal") << "電気代" << "電気代" << true;
        QTest::newRow("one holds the other") << "ケーキ" << "ケーキ屋" << true;
        QTest::newRow("widths, case and kana folded") << "ｶｰﾄﾞ ﾘﾖｳ" << "かーどりよう" << true;
        QTest::newRow("punctuation and spaces dropped") << "給与, 12月分" << "給与　12月分" << true;
        QTest::newRow("most pairs shared") << "振込 ヤマダタロウ" << "振込 ヤマダ タロー" << true;
        QTest::newRow("a bank's wording and a hand-typed one") << "ﾃﾞﾝｷﾀﾞｲ" << "電気代" << false;
        QTest::newRow("unrelated") << "手で入れた" << "三日後" << false;
        QTest::newRow("one empty") << "" << "本" << false;
        QTest::newRow("both empty") << "" << "" << true;
    }
    void descriptionsAreAlikeWhenTheyReadAsTheSameLine()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, alike);
        QCOMPARE(CashCsvImport::alike(a, b), alike);
        QCOMPARE(CashCsvImport::alike(b, a), alike);
    }

    // The book holds three lines. Of the file's lines, only the 12/12 スーパー line (two days from the
    // book's 12/10 line, the nearer candidate) and the 12/17 給与 line (three days from 12/20) are
    // expected to be flagged. The 12/13 スーパー line, though three days away, is not, so each book
    // line flags at most one file line. The 本屋 line matches an amount but not a description.
    void linesTheBookHoldsAreFlaggedOncePerLine()
    {
        addLine(*m_db, QDate(2026, 12, 10), QStringLiteral("100"), QStringLiteral("ｽｰﾊﾟｰ"), {}, 500.0);
        addLine(*m_db, QDate(2026, 12, 20), QStringLiteral("100"), QStringLiteral("給与"), 300000.0, {});
        addLine(*m_db, QDate(2026, 12, 5), QStringLiteral("100"), QStringLiteral("手で入れた"), {}, 1234.0);
        const QByteArray file = QStringLiteral("日付,摘要,出金,入金\r\n"
                                               "2026/12/13,スーパー,500,\r\n"         // flagged: three days after
                                               "2026/12/12,スーパー 駅前店,500,\r\n"  // flagged: two days after, the nearer
                                               "2026/12/14,スーパー,500,\r\n"         // four days
                                               "2026/12/10,スーパー,501,\r\n"         // another amount
                                               "2026/12/17,給与 12月分,,300000\r\n"   // flagged: three days before
                                               "2026/12/08,本屋,1234,\r\n")           // the same amount, another line
                                    .toUtf8();
        CashCsvImport::Plan plan = CashCsvImport::plan(records(file), bankMapping());
        CashCsvImport::flagDuplicates(*m_db, plan);
        QStringList flagged;
        for (const auto& l : plan.lines) flagged << (l.duplicate ? l.likeText() : QString());
        // likeText names the book line it matched by date and description.
        QCOMPARE(flagged, QStringList({QString(), QStringLiteral("帳簿の2026/12/10「ｽｰﾊﾟｰ」と同じようです"), QString(),
                                       QString(), QStringLiteral("帳簿の2026/12/20「給与」と同じようです"), QString()}));
        CashCsvImport::store(*m_db, plan.lines);
        // A flagged line is not stored by default, so the book's 3 lines gain only the 4 unflagged
        // ones.
        QCOMPARE(lines(*m_db).size(), 3 + 4);

        // A flagged line ticked by the user is stored.
        plan.lines[1].chosen = true;
        // Stored alone in a second call, the ticked line adds one more, making 8.
        CashCsvImport::store(*m_db, {plan.lines[1]});
        QCOMPARE(lines(*m_db).size(), 3 + 5);
    }

    // JPDIARY already holds 2026-12-01 and KINSEN a 12/01 line before the import, so the import
    // makes new days only for the other four dates.
    void undoRemovesExactlyTheImportedLines()
    {
        m_db->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER) VALUES ('2026-12-01', '晴れ')"));
        addLine(*m_db, QDate(2026, 12, 1), QStringLiteral("500"), QStringLiteral("電気代"), {}, 8000.0);
        const QByteArray file = QStringLiteral("日付,摘要,出金,入金\r\n"
                                               "2026/11/01,電気代,8000,\r\n"
                                               "2026/12/01,ガス代,4000,\r\n"
                                               "2026/12/20,水道代,3000,\r\n"
                                               "2026/12/24,本,1500,\r\n"
                                               "2026/12/28,花,900,\r\n")
                                    .toUtf8();
        const QList<BookLine> before = lines(*m_db);
        const CashCsvImport::Plan plan = CashCsvImport::plan(records(file), bankMapping());
        // flagDuplicates is not called, so all five lines are stored. That includes the 11/01
        // line, which has the same description and amount as the book's 12/01 line.
        const CashCsvImport::Stored stored = CashCsvImport::store(*m_db, plan.lines);
        QCOMPARE(stored.rows.size(), std::size_t(5));
        // madeDays lists only the days the import created. 12/01 is missing from it because that
        // day was already in the book.
        QCOMPARE(stored.madeDays, std::vector<QDate>({QDate(2026, 11, 1), QDate(2026, 12, 20), QDate(2026, 12, 24), QDate(2026, 12, 28)}));
        // After the import, the user changes one imported line, adds a line to
        // a made day and writes a diary on another.
        m_db->execute(QStringLiteral("UPDATE KINSEN SET SHUKKIN = 3200 WHERE TEKIYOU = '水道代'"));
        addLine(*m_db, QDate(2026, 12, 24), QStringLiteral("100"), QStringLiteral("手で入れた"), {}, 300.0);
        m_db->execute(QStringLiteral("UPDATE JPDIARY SET DIARY = '花を買った' WHERE \"DATE\" = '2026-12-28'"));
        m_db->transaction().commit();

        // Four imported lines are removed. The 水道代 line is kept because it was changed after the
        // import, and the hand-added line was never imported.
        const CashCsvImport::Undone undone = CashCsvImport::undo(*m_db, stored);
        QCOMPARE(undone.removed, 4);
        QCOMPARE(undone.kept, 1);
        QList<BookLine> expected = before;
        // The kept 水道代 line carries the edited amount of 3200, not the imported 3000.
        expected.append({QDate(2026, 12, 20), QStringLiteral("500"), QStringLiteral("水道代"), {}, 3200.0});
        expected.append({QDate(2026, 12, 24), QStringLiteral("100"), QStringLiteral("手で入れた"), {}, 300.0});
        QCOMPARE(lines(*m_db), expected);
        // Made days that still hold nothing go; the others stay.
        QCOMPARE(days(*m_db), QList<QDate>({QDate(2026, 12, 1), QDate(2026, 12, 20), QDate(2026, 12, 24), QDate(2026, 12, 28)}));
    }

    void aFailurePartWayStoresNothing()
    {
        // A line already in the book shows that a failed store leaves earlier content as it was.
        addLine(*m_db, QDate(2026, 1, 1), QStringLiteral("100"), QStringLiteral("前からある"), {}, 1.0);
        std::vector<CashCsvImport::Line> many;
        for (int i = 0; i < 2000; ++i) {
            CashCsvImport::Line l;
            // i % 300 spreads the 2000 lines over 300 days from 2026/02/01, so many new JPDIARY
            // days are made before the failing line.
            l.date = QDate(2026, 2, 1).addDays(i % 300);
            l.description = QStringLiteral("行%1").arg(i);
            l.out = 100.0 + i;
            l.code = QStringLiteral("500");
            many.push_back(l);
        }
        // The engine refuses a code longer than the column.
        many[1500].code = QStringLiteral("12345678901234567");
        const QList<BookLine> before = lines(*m_db);
        const QList<QDate> daysBefore = days(*m_db);
        QVERIFY_THROWS_EXCEPTION(db::DbError, CashCsvImport::store(*m_db, many));
        QCOMPARE(lines(*m_db), before);
        QCOMPARE(days(*m_db), daysBefore);
    }

    // parseAmount returns the value and reports through its bool whether the text could be read.
    // Blank text is read, but gives no value.
    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("plain") << "1234" << true << QVariant(1234.0);
        QTest::newRow("separators") << "1,234,567" << true << QVariant(1234567.0);
        QTest::newRow("yen sign") << "¥1,234" << true << QVariant(1234.0);
        QTest::newRow("full-width yen sign") << "￥１，２３４" << true << QVariant(1234.0);
        QTest::newRow("yen after") << "1234円" << true << QVariant(1234.0);
        QTest::newRow("minus") << "-500" << true << QVariant(-500.0);
        // A leading △ and surrounding brackets both mark a negative amount, like a minus sign.
        QTest::newRow("triangle") << "△500" << true << QVariant(-500.0);
        QTest::newRow("brackets") << "(500)" << true << QVariant(-500.0);
        QTest::newRow("decimals") << "12.5" << true << QVariant(12.5);
        // A blank cell counts as read with no amount, like the empty side of a bank line.
        QTest::newRow("empty") << " " << true << QVariant();
        QTest::newRow("words") << "百円" << false << QVariant();
        // Text that holds two separate numbers is refused rather than joined into one.
        QTest::newRow("two numbers") << "1 2-3" << false << QVariant();
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QVariant, value);
        bool read = false;
        const std::optional<double> v = CashCsvImport::parseAmount(text, &read);
        QCOMPARE(read, ok);
        QCOMPARE(v ? QVariant(*v) : QVariant(), value);
    }
};

QTEST_MAIN(TestCashCsv)
#include "tst_cash_csv.moc"
