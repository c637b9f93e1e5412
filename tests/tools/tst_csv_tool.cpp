// dabrena-csv run as people who script their books run it: an export read
// back, an import by columns and by a kept mapping, and every refusal with a
// message and a non-zero status.

#include "cashbook/CsvMapping.h"
#include "platform/db/Statement.h"
#include "platform/settings/Registry.h"
#include "platform/text/ShiftJis.h"
#include "tests/support/TempHome.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using testsupport::TempHome;

namespace {

using Run = testsupport::ToolRun;

// Runs the built dabrena-csv program with this process's environment, so it finds its settings and
// book under the test's HOME.
Run run(const QStringList& arguments)
{
    return testsupport::runTool(QStringLiteral(CSV_TOOL), arguments);
}

// A failed QVERIFY returns only from this helper; the test goes on and fails on the tool's result
// instead.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class TestCsvTool : public QObject {
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;

    // Opens its own connection and closes it before returning, so the book is free again when the
    // tool runs next; returns -1 if the query yields no row.
    int count(const QString& sql)
    {
        db::Database book;
        book.open(TempHome::bookParams(m_home->tableDir()));
        db::Statement s(book, sql);
        int n = -1;
        s.select({}, [&](db::Row&& r) { n = db::toVariant(r[0]).toInt(); });
        book.close();
        return n;
    }

private slots:
    // Seeds code 100 in KAMOKU and two KINSEN lines: 480 out on 2026-03-10 with a comma in its
    // TEKIYOU, and 100 in on 2026-04-10.
    void init()
    {
        m_home = std::make_unique<TempHome>();
        // Where the tool, started with this home, keeps its settings.
        settings::Registry::setStorePath(m_home->filePath(QStringLiteral(".config/DabrenaFB/registry.json")));
        TempHome::createBook(m_home->tableDir());
        db::Database book;
        book.open(TempHome::bookParams(m_home->tableDir()));
        book.execute(QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('100', '食費')"));
        book.execute(QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, SHUKKIN) VALUES ('2026-03-10', '100', 'パン, 牛乳', 480)"));
        book.execute(QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, NYUUKIN) VALUES ('2026-04-10', '100', '返金', 100)"));
        book.close();
        // The tool inherits this working folder, so relative names such as out.csv and bank.csv
        // resolve inside the home.
        QDir::setCurrent(m_home->path());
    }
    void cleanup() { m_home.reset(); }

    void exportWritesTheRangeInTheChosenEncoding()
    {
        // January to March holds only the March line; the April line is outside the range and must
        // not be written.
        Run r = run({QStringLiteral("export"), QStringLiteral("--from"), QStringLiteral("2026-01-01"), QStringLiteral("--to"),
                     QStringLiteral("2026-03-31"), QStringLiteral("--encoding"), QStringLiteral("sjis"), QStringLiteral("out.csv")});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(QStringLiteral("1 行を書き出しました")), qPrintable(r.out + r.err));
        QFile file(m_home->filePath(QStringLiteral("out.csv")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The TEKIYOU holding a comma comes back quoted, and lines end in CR LF.
        QCOMPARE(platform::ShiftJis::decode(file.readAll()),
                 QStringLiteral("年月日,コード,勘定科目,摘要,入金,出金,残高\r\n2026/03/10,100,食費,\"パン, 牛乳\",,480,\r\n"));
    }

    void importByColumnsAndByAKeptMapping()
    {
        write(m_home->filePath(QStringLiteral("bank.csv")),
              *platform::ShiftJis::encode(QStringLiteral("日付,内容,金額\r\nR8.5.1,電気代,-8000\r\nR8.5.2,給与,250000\r\n"
                                                         "R8.5.3,壊れた行,abc\r\n2026/04/08,返金,100\r\n")));
        // Columns are numbered from 1 here; --skip-rows 1 drops the header, and every imported
        // line gets code 900.
        Run r = run({QStringLiteral("import"), QStringLiteral("--date-col"), QStringLiteral("1"), QStringLiteral("--desc-col"),
                     QStringLiteral("2"), QStringLiteral("--amount-col"), QStringLiteral("3"), QStringLiteral("--code"),
                     QStringLiteral("900"), QStringLiteral("--skip-rows"), QStringLiteral("1"), QStringLiteral("bank.csv")});
        // Status 3 goes with an import that left lines out: two stored, one held back as a likely
        // duplicate of the seeded 2026-04-10 line, one unreadable.
        QCOMPARE(r.status, 3);
        QVERIFY2(r.out.contains(QStringLiteral("2 行を読み込みました（重複の疑い 1 行、読めない行 1 行、作った日記の日 2 日）")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("5行目: 帳簿の2026/04/10「返金」と同じようです。読み込みませんでした: 2026/04/08 返金")), qPrintable(r.out));
        QVERIFY2(r.err.contains(QStringLiteral("4行目: 金額を読めません:「abc」")), qPrintable(r.err));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '900'")), 2);
        // The import made two diary days, matching the message; the fresh book had none.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY")), 2);

        cashbook::CsvMapping mapping;
        mapping.skipRows = 1;
        // A kept mapping counts columns from 0, so 0, 1 and 2 are the same three columns as
        // --date-col 1, --desc-col 2 and --amount-col 3.
        mapping.dateColumn = 0;
        mapping.descriptionColumn = 1;
        mapping.amountColumn = 2;
        mapping.code = QStringLiteral("800");
        // Saved in the store that init pointed at, where the tool looks it up by this name.
        QVERIFY(mapping.save(QStringLiteral("みずほ銀行")));
        // UTF-8 with a byte order mark and a quoted amount with a thousands separator: -80,000
        // must be stored as SHUKKIN 80000 under code 800.
        write(m_home->filePath(QStringLiteral("next.csv")), QByteArray("\xEF\xBB\xBF") + QStringLiteral("日付,内容,金額\r\n2026/06/01,家賃,\"-80,000\"\r\n").toUtf8());
        r = run({QStringLiteral("import"), QStringLiteral("--mapping"), QStringLiteral("みずほ銀行"), QStringLiteral("next.csv")});
        QCOMPARE(r.status, 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE CODE = '800' AND SHUKKIN = 80000")), 1);
    }

    // Usage mistakes give status 2 and the usage text; a mapping, file or book that cannot be
    // found gives status 1.
    void refusalsSayWhy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        QTest::newRow("no command") << QStringList{} << 2 << "使い方:";
        QTest::newRow("export without a range") << QStringList{"export", "out.csv"} << 2 << "使い方:";
        QTest::newRow("an unknown encoding")
            << QStringList{"export", "--from", "2026-01-01", "--to", "2026-12-31", "--encoding", "euc", "out.csv"} << 2 << "使い方:";
        QTest::newRow("import without columns") << QStringList{"import", "in.csv"} << 2 << "使い方:";
        QTest::newRow("both kinds of amount")
            << QStringList{"import", "--date-col", "1", "--desc-col", "2", "--amount-col", "3", "--in-col", "4", "in.csv"} << 2 << "使い方:";
        // Column numbers start at 1 on the command line, so 0 is a usage mistake.
        QTest::newRow("column zero")
            << QStringList{"import", "--date-col", "0", "--desc-col", "2", "--amount-col", "3", "in.csv"} << 2 << "使い方:";
        QTest::newRow("an unknown mapping") << QStringList{"import", "--mapping", "どこか", "in.csv"} << 1 << "「どこか」がありません";
        QTest::newRow("a missing file")
            << QStringList{"import", "--date-col", "1", "--desc-col", "2", "--amount-col", "3", "nowhere.csv"} << 1 << "を開けません";
        QTest::newRow("no book")
            << QStringList{"export", "--folder", "/nonexistent/dabrena", "--from", "2026-01-01", "--to", "2026-12-31", "out.csv"}
            << 1 << "帳簿がありません";
    }
    void refusalsSayWhy()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);
        const Run r = run(arguments);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(says), qPrintable(r.err));
        // Every refusal leaves no export behind and keeps the two seeded lines as the only KINSEN
        // rows.
        QVERIFY(!QFile::exists(m_home->filePath(QStringLiteral("out.csv"))));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KINSEN")), 2);
    }

    void aBookTheProgramHoldsIsRefused()
    {
        // The file to import exists, so the refusal can come only from the held book.
        write(m_home->filePath(QStringLiteral("in.csv")), "2026/06/01,x,-1\r\n");
        // The engine of this process holds the book, as the running program does.
        auto held = std::make_unique<db::Database>();
        held->open(TempHome::bookParams(m_home->tableDir()));
        for (const QString& command : {QStringLiteral("export"), QStringLiteral("import")}) {
            const QStringList arguments = command == QLatin1String("export")
                                              ? QStringList{command, "--from", "2026-01-01", "--to", "2026-12-31", "out.csv"}
                                              : QStringList{command, "--date-col", "1", "--desc-col", "2", "--amount-col", "3", "in.csv"};
            const Run r = run(arguments);
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains(QStringLiteral("帳簿が使用中です。")), qPrintable(r.err));
        }
        // The hold ends before the final count opens its own connection.
        held.reset();
        QVERIFY(!QFile::exists(m_home->filePath(QStringLiteral("out.csv"))));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KINSEN")), 2);
    }
};

QTEST_MAIN(TestCsvTool)
#include "tst_csv_tool.moc"
