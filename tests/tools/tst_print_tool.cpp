// dabrena-print run as users run it: a range to a PDF, and every way it must
// refuse with a message and a non-zero status.

#include "data/DataFolders.h"
#include "platform/report/LayoutFile.h"
#include "printing/DiaryLayouts.h"
#include "tests/support/PdfToText.h"
#include "tests/support/TempHome.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using testsupport::TempHome;

namespace {

using Run = testsupport::ToolRun;

// Runs the built dabrena-print program with this process's environment, including the test's HOME.
Run run(const QStringList& arguments)
{
    return testsupport::runTool(QStringLiteral(PRINT_TOOL), arguments);
}

QString pdfText(const QString& pdf)
{
    return testsupport::pdfText(pdf, false);
}

}  // namespace

class TestPrintTool : public QObject {
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;
    // The PDF target: a file with a non-ASCII name inside the home.
    QString m_pdf;

    // The whole of 2026 with the given choice, written to m_pdf; diary-cash unless told otherwise.
    QStringList args(const QString& choice = QStringLiteral("diary-cash")) const
    {
        return {QStringLiteral("--from"), QStringLiteral("2026-01-01"), QStringLiteral("--to"), QStringLiteral("2026-12-31"),
                QStringLiteral("--choice"), choice, QStringLiteral("--pdf"), m_pdf};
    }

private slots:
    // Seeds a diary entry on the 10th of each month of 2026, one on 2025-12-31 just outside the
    // range, and one 1200 KINSEN line in March.
    void init()
    {
        m_home = std::make_unique<TempHome>();
        TempHome::createBook(m_home->tableDir());
        db::Database book;
        book.open(TempHome::bookParams(m_home->tableDir()));
        for (int month = 1; month <= 12; ++month) {
            book.execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", DIARY) VALUES (?, ?)"),
                         {QDate(2026, month, 10), QStringLiteral("%1月の日記").arg(month)});
        }
        book.execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", DIARY) VALUES ('2025-12-31', '去年の日記')"));
        book.execute(QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, SHUKKIN) VALUES ('2026-03-10', '100', '切手', 1200)"));
        m_pdf = m_home->filePath(QStringLiteral("2026年.pdf"));
    }
    void cleanup() { m_home.reset(); }

    void aYearGoesToOnePdf()
    {
        const Run r = run(args());
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(QStringLiteral("ページを書き出しました")), qPrintable(r.err));
        const QString text = pdfText(m_pdf);
        // Every month's entry must be printed and the 2025 one must not, so both ends of the range
        // are checked.
        for (int month = 1; month <= 12; ++month) QVERIFY(text.contains(QStringLiteral("%1月の日記").arg(month)));
        QVERIFY(!text.contains(QStringLiteral("去年の日記")));
        // The 1200 from the KINSEN line must appear with a thousands separator.
        QVERIFY(text.contains(QStringLiteral("1,200")));
        QVERIFY(text.contains(QStringLiteral("日記＋金銭の印刷")));
    }

    void aLayoutFileOfTheChoiceIsUsed()
    {
        // Starts from DiaryLayouts::diaryKinsen() and changes only the first object of the first
        // band, so that text shows whether the saved file was used.
        report::ReportLayout own = printing::DiaryLayouts::diaryKinsen();
        own.bands[0].objects[0].text = QStringLiteral("二〇二六年の記録");
        QDir().mkpath(data::DataFolders::defaultIniDir());
        // Saved under the file name the tool uses for the diary-cash-picture choice, in the
        // default layout folder.
        report::LayoutFile::save(own, QDir(data::DataFolders::defaultIniDir()).filePath(QStringLiteral("日記金銭画像印刷.fr3")));
        QCOMPARE(run(args(QStringLiteral("diary-cash-picture"))).status, 0);
        QVERIFY(pdfText(m_pdf).contains(QStringLiteral("二〇二六年の記録")));
    }

    void refusalsSayWhyAndWriteNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        QTest::newRow("no range") << QStringList{"--choice", "diary", "--pdf", "x.pdf"} << 2 << "使い方:";
        // February 30 does not exist, so even a well-formed date string is a usage mistake.
        QTest::newRow("a date that is no date") << QStringList{"--from", "2026-02-30", "--to", "2026-03-01", "--choice", "diary", "--pdf", "x.pdf"}
                                                << 2 << "使い方:";
        QTest::newRow("an unknown choice") << QStringList{"--from", "2026-01-01", "--to", "2026-03-01", "--choice", "all", "--pdf", "x.pdf"}
                                           << 2 << "使い方:";
        // A missing book is a status 1 failure, not a usage one, and its message names the
        // database.
        QTest::newRow("no book in the folder")
            << QStringList{"--folder", "/nonexistent/dabrena", "--from", "2026-01-01", "--to", "2026-03-01", "--choice", "diary", "--pdf", "x.pdf"}
            << 1 << "データベース";
    }
    void refusalsSayWhyAndWriteNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);
        // The tool inherits this working folder, so the relative x.pdf would land in the home,
        // where its absence is checked.
        QDir::setCurrent(m_home->path());
        const Run r = run(arguments);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(says), qPrintable(r.err));
        QVERIFY(!QFile::exists(m_home->filePath(QStringLiteral("x.pdf"))));
    }

    void aBookTheProgramHoldsIsRefused()
    {
        // The engine of this process holds the book, as the running program does.
        db::Database held;
        held.open(TempHome::bookParams(m_home->tableDir()));
        // The same arguments as the success case, so only the held book can cause the refusal.
        const Run r = run(args());
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("帳簿が使用中です。")), qPrintable(r.err));
        QVERIFY(!QFile::exists(m_pdf));
    }

    void aDamagedLayoutFileIsRefused()
    {
        QDir().mkpath(data::DataFolders::defaultIniDir());
        QFile file(QDir(data::DataFolders::defaultIniDir()).filePath(QStringLiteral("日記印刷.fr3")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A layout file cut off in the middle of its first element.
        file.write("<DabrenaReport version=\"1\"><Page paper=\"A4\"");
        file.close();
        const Run r = run(args(QStringLiteral("diary")));
        QCOMPARE(r.status, 1);
        // The message names the damaged file, and no PDF is left behind.
        QVERIFY2(r.err.contains(QStringLiteral("レイアウトファイル \"日記印刷.fr3\" を使えません")), qPrintable(r.err));
        QVERIFY(!QFile::exists(m_pdf));
    }
};

QTEST_MAIN(TestPrintTool)
#include "tst_print_tool.moc"
