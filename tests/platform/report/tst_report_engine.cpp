// The band report engine over real tables of a temporary book: pages, bands
// growing and breaking, formats, the layout file, and the PDF read back.

#include "data/TableObjects.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/report/LayoutFile.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportDataset.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreparer.h"
#include "platform/report/TextLines.h"
#include "tests/support/PdfToText.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempDatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

QDate day(int d)
{
    // Every row falls in the same fixed month; only the day varies, which keeps the report's order
    // of days predictable.
    return QDate(2026, 12, d);
}

ReportObject text(const QString& content, QRectF rect)
{
    // A text object with every other property left at its default, for the layouts below to
    // adjust.
    ReportObject o;
    o.text = content;
    o.rect = rect;
    return o;
}

// A4 with 10 mm margins: a master band over the diary with its text, a
// detail band with the description and money in, "－ [Page] －" at the foot.
ReportLayout layout()
{
    ReportLayout l;
    l.page.font = {QStringLiteral("ＭＳ 明朝"), 11.25};
    Band footer{Band::Kind::PageFooter, QStringLiteral("PageFooter1"), 6, false, true, {}, {}};
    ReportObject page = text(QStringLiteral("－ [Page] －"), {0, 1, 25, 5});
    page.autoWidth = page.centred = true;
    footer.objects.push_back(page);
    Band master{Band::Kind::MasterData, QStringLiteral("MasterData1"), 10, true, true, QStringLiteral("frxDBDatasetDiary"), {}};
    ReportObject memo = text(QStringLiteral("[frxDBDatasetDiary.\"Diary\"]"), {40, 1, 100, 5});
    memo.stretch = true;
    memo.frame = Frame::all();
    master.objects.push_back(text(QStringLiteral("[frxDBDatasetDiary.\"Date\"]"), {0, 1, 40, 5}));
    master.objects.push_back(memo);
    Band detail{Band::Kind::DetailData, QStringLiteral("DetailData1"), 5, false, true, QStringLiteral("frxDBDatasetKinsen"), {}};
    detail.objects.push_back(text(QStringLiteral("[frxDBDatasetKinsen.\"TEKIYOU\"]"), {40, 0, 60, 5}));
    ReportObject in = text(QStringLiteral("[frxDBDatasetKinsen.\"NYUUKIN\"]"), {100, 0, 30, 5});
    in.displayFormat = QStringLiteral("#,###");
    in.alignment = Qt::AlignRight | Qt::AlignTop;
    detail.objects.push_back(in);
    l.bands = {footer, master, detail};
    return l;
}

// The texts of a page whose rectangles lie in a band of the sheet.
QStringList textsBetween(const PreparedPage& page, double top, double bottom)
{
    QStringList out;
    for (const PreparedText& t : page.texts) {
        // Only the top edge decides membership, using the half-open range [top, bottom), so a text
        // that starts inside the range is kept even if it runs past bottom. A text's lines are
        // joined with newlines into one entry.
        if (t.rect.top() >= top && t.rect.top() < bottom) out << t.lines.join(QLatin1Char('\n'));
    }
    return out;
}

}  // namespace

class TestReportEngine : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempDatabase> m_file;
    // The members are declared in dependency order. cleanup resets them in reverse: each dataset
    // refers to its table, the detail table is linked through m_source to the diary table, and
    // every table uses the database, which lives in the temporary file.
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<db::Table> m_diary;
    std::unique_ptr<db::DataSource> m_source;
    std::unique_ptr<db::Table> m_kinsen;
    std::unique_ptr<ReportDataset> m_days;
    std::unique_ptr<ReportDataset> m_lines;

    void addDay(int d, const QString& diary, const QByteArray& picture = {})
    {
        // An empty picture is stored as a null value rather than an empty blob, so a day without a
        // picture has no image at all.
        m_db->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", DIARY, PICTURE) VALUES (?, ?, ?)"),
                      {day(d), diary, picture.isEmpty() ? db::Value{} : db::Value{picture}});
    }
    void addLine(int d, const QString& description, std::optional<double> in)
    {
        // A missing amount is stored as null, which the format test expects to print as nothing.
        m_db->execute(QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, NYUUKIN) VALUES (?, '100', ?, ?)"),
                      {day(d), description, in ? db::Value{*in} : db::Value{}});
    }
    PreparedReport prepared(const ReportLayout& l)
    {
        // Both tables are opened before preparing, and the diary dataset is passed before the
        // detail one.
        m_diary->open();
        m_kinsen->open();
        ReportPreparer preparer(l, {m_days.get(), m_lines.get()}, QDate(2026, 12, 13));
        return preparer.prepare();
    }

private slots:
    void aTabReachesTheNextStopOnEveryDevice_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("stops");
        QTest::newRow("one character: the first stop") << QStringLiteral("一") << 1;
        QTest::newRow("five characters: the second stop") << QStringLiteral("一二三四五") << 2;
        QTest::newRow("at the start") << QString() << 1;
    }
    void aTabReachesTheNextStopOnEveryDevice()
    {
        QFETCH(QString, before);
        QFETCH(int, stops);
        const FontStyle style{QStringLiteral("ＭＳ 明朝"), 11};
        const QFont font = TextLines::font(style);
        const QFontMetricsF fm(font);
        // Both widths are tried, and the tab must be resolved for each of them.
        for (const double width : {0.0, 150.0}) {
            const QStringList lines = TextLines::lines(before + QStringLiteral("\t二"), style, width);
            QCOMPARE(lines.size(), 1);
            // No tab is left for the device to place.
            QVERIFY(!lines.first().contains(QLatin1Char('\t')));
            // chopped(1) drops the final character, so the measured advance is where that
            // character starts after the tab. Because the tab is replaced, that position can
            // differ from the stop by less than one space's width.
            const double at = fm.horizontalAdvance(lines.first().chopped(1));
            // A stop lies every kTabStopEms ems, measured in the font's pixel size. One character
            // stays short of the first stop, while five characters pass it and reach the second.
            const double stop = stops * TextLines::kTabStopEms * font.pixelSize();
            QVERIFY2(std::abs(at - stop) <= fm.horizontalAdvance(QLatin1Char(' ')),
                     qPrintable(QStringLiteral("%1 against %2").arg(at).arg(stop)));
        }
    }

    void init()
    {
        // Every test gets a new temporary database with the diary and money tables and the two
        // named datasets the layout refers to.
        m_file = std::make_unique<testsupport::TempDatabase>();
        m_db = m_file->connect();
        m_diary = data::makeIBTableDiary(*m_db);
        m_source = std::make_unique<db::DataSource>();
        m_source->setDataSet(m_diary.get());
        // The money table is built with the diary's data source, so its rows follow the current
        // diary row as a detail of that master.
        m_kinsen = data::makeIBTableKinsen(*m_db, m_source.get(), nullptr);
        m_days = std::make_unique<ReportDataset>(
            QStringLiteral("frxDBDatasetDiary"), *m_diary,
            std::vector<ReportDataset::Alias>{{QStringLiteral("Date"), QStringLiteral("DATE")},
                                              {QStringLiteral("Diary"), QStringLiteral("DIARY")},
                                              {QStringLiteral("Picture"), QStringLiteral("PICTURE")}});
        // The layout names these fields as TEKIYOU and NYUUKIN, and the aliases map them to the
        // table columns of the same names.
        m_lines = std::make_unique<ReportDataset>(
            QStringLiteral("frxDBDatasetKinsen"), *m_kinsen,
            std::vector<ReportDataset::Alias>{{QStringLiteral("TEKIYOU"), QStringLiteral("TEKIYOU")},
                                              {QStringLiteral("NYUUKIN"), QStringLiteral("NYUUKIN")}});
    }
    void cleanup()
    {
        // The members are reset in the reverse of their creation order, so no dataset or table
        // outlives what it refers to.
        m_lines.reset();
        m_days.reset();
        m_kinsen.reset();
        m_source.reset();
        m_diary.reset();
        m_db.reset();
        m_file.reset();
    }

    void aTextLongerThanAPageBreaksAcrossPagesAndPagesCountUp()
    {
        QStringList lines;
        for (int i = 1; i <= 150; ++i) lines << QStringLiteral("%1行目の日記").arg(i);
        addDay(1, QStringLiteral("短い日"));
        // 150 numbered lines in one day's text, far more than one A4 page holds, so this single
        // memo must break across pages.
        addDay(2, lines.join(QLatin1Char('\n')));
        addDay(3, QStringLiteral("翌日"));
        const PreparedReport r = prepared(layout());
        QVERIFY(r.pages.size() >= 3);

        // The footer starts 297 mm minus the 10 mm bottom margin minus its 6 mm height, which is
        // 281 mm.
        const double footerTop = 297 - 10 - 6;
        QStringList printed;
        for (size_t i = 0; i < r.pages.size(); ++i) {
            const PreparedPage& page = r.pages[i];
            // Each page's footer must show its own number; page index 0 prints "－ 1 －".
            QCOMPARE(textsBetween(page, footerTop, 297), QStringList{QStringLiteral("－ %1 －").arg(i + 1)});
            for (const PreparedText& t : page.texts) {
                // Any text that starts above the footer must end by 281 mm; the 0.01 mm allows for
                // floating-point rounding.
                if (t.rect.top() < footerTop) QVERIFY2(t.rect.bottom() <= footerTop + 0.01, qPrintable(t.lines.value(0)));
                for (const QString& line : t.lines) {
                    // Only the numbered lines contain this marker, so the short days' texts are
                    // left out of the comparison.
                    if (line.contains(QStringLiteral("行目"))) printed << line;
                }
            }
        }
        // Every line once, in order, the long day started on the first page.
        QCOMPARE(printed, lines);
        QVERIFY(r.pages.front().plainText().contains(QStringLiteral("1行目の日記")));
        QVERIFY(r.pages.back().plainText().contains(QStringLiteral("翌日")));
    }

    void aFramedMemoGrowsAndMovesWhatIsBelowIt()
    {
        addDay(1, QStringLiteral("一\n二\n三\n四\n五"), testsupport::written(testsupport::quadrants(400, 200), "JPEG"));
        addDay(2, QStringLiteral("次の日"));
        ReportLayout l = layout();
        Band& master = l.bands[1];
        master.objects.push_back(text(QStringLiteral("下の欄"), {40, 7, 100, 5}));
        ReportObject picture;
        picture.kind = ReportObject::Kind::Picture;
        picture.dataField = QStringLiteral("frxDBDatasetDiary.\"Picture\"");
        picture.rect = {141, 7, 28, 21};
        picture.frame = Frame::all(Qt::DotLine);
        master.objects.push_back(picture);
        const PreparedReport r = prepared(l);
        const PreparedPage& page = r.pages.front();

        // The lambda returns a reference, so a missing text cannot return and instead ends the run
        // with qFatal.
        const auto find = [&](const QString& first) -> const PreparedText& {
            for (const PreparedText& t : page.texts) {
                if (t.lines.value(0) == first) return t;
            }
            qFatal("not printed");
        };
        const PreparedText& memo = find(QStringLiteral("一"));
        QCOMPARE(memo.lines.size(), 5);
        // The memo is designed 5 mm high; five lines make it grow by more than 10 mm.
        const double grown = memo.rect.height() - 5;
        QVERIFY(grown > 10);
        QVERIFY(memo.frame.any());
        // Below the memo: moved down by as much as it grew; beside it: in place.
        QCOMPARE(find(QStringLiteral("下の欄")).rect.top(), 10 + 7 + grown);
        // Day 2 has a null picture, so it still yields a picture entry, but with a null image.
        QCOMPARE(page.pictures.size(), size_t{2});
        const PreparedPicture& shown = page.pictures.front();
        // The picture at x = 141 mm is beside the memo, not under it, so it keeps its designed
        // top.
        QCOMPARE(shown.rect.top(), 10 + 7.0);
        // Kept at its printed size at 300 dpi, its shape kept.
        QVERIFY(!shown.image.isNull());
        // 28 mm at 300 dpi is 28 / 25.4 * 300 = 330.7 pixels and 21 mm is 248.0, so a picture kept
        // at its printed size is at most 331 x 249.
        QVERIFY(shown.image.width() <= 331 && shown.image.height() <= 249);
        // The source is 400 x 200, so its shape is width equal to twice height.
        QCOMPARE(shown.image.width(), 2 * shown.image.height());
        QVERIFY(page.pictures.back().image.isNull());
        // The next day starts below the grown band.
        QVERIFY(find(QStringLiteral("次の日")).rect.top() >= find(QStringLiteral("下の欄")).rect.bottom());
    }

    void amountsPrintInTheirFormat_data()
    {
        QTest::addColumn<std::optional<double>>("amount");
        QTest::addColumn<QString>("printed");
        // With "#,###", digits are grouped in threes and rounded to a whole number: 1234.5 prints
        // as 1,235. A zero prints no digit.
        QTest::newRow("a million") << std::optional<double>(1000000) << "1,000,000";
        QTest::newRow("zero prints nothing") << std::optional<double>(0) << "";
        QTest::newRow("empty") << std::optional<double>() << "";
        QTest::newRow("rounded") << std::optional<double>(1234.5) << "1,235";
    }
    void amountsPrintInTheirFormat()
    {
        QFETCH(std::optional<double>, amount);
        QFETCH(QString, printed);
        addDay(1, QStringLiteral("日記"));
        addLine(1, QStringLiteral("給料"), amount);
        const PreparedReport r = prepared(layout());
        QStringList right;
        for (const PreparedText& t : r.pages.front().texts) {
            // Only the amount object is right-aligned, since the footer is centred and the other
            // texts use the default, so the list holds just the amount.
            if (t.alignment & Qt::AlignRight) right << t.lines.join(QString());
        }
        QCOMPARE(right, QStringList{printed});
    }

    void aDayWithoutLinesPrintsOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("printIfDetailEmpty");
        QTest::addColumn<QStringList>("days");
        QTest::newRow("printed") << true << QStringList{"線なし", "線あり", "切手"};
        QTest::newRow("left out") << false << QStringList{"線あり", "切手"};
    }
    void aDayWithoutLinesPrintsOnlyWhenAsked()
    {
        QFETCH(bool, printIfDetailEmpty);
        QFETCH(QStringList, days);
        addDay(1, QStringLiteral("線なし"));
        addDay(2, QStringLiteral("線あり"));
        addLine(2, QStringLiteral("切手"), 84);
        ReportLayout l = layout();
        l.bands[1].printIfDetailEmpty = printIfDetailEmpty;
        // Removing the master's first object (the date) and the detail's last object (the amount)
        // leaves only the diary texts and the description to compare.
        l.bands[1].objects.erase(l.bands[1].objects.begin());
        l.bands[2].objects.pop_back();
        const PreparedReport r = prepared(l);
        // The range 0 to 297 - 16 = 281 mm stops at the footer's top, leaving out the page number.
        QCOMPARE(textsBetween(r.pages.front(), 0, 297 - 16), days);
    }

    void theLayoutFileKeepsEveryProperty()
    {
        ReportLayout l = layout();
        l.title = QStringLiteral("試し");
        l.page.paper = QPageSize::B5;
        l.page.orientation = QPageLayout::Landscape;
        l.page.margins = {20, 15, 20, 10};
        l.bands[1].objects[1].font = {QStringLiteral("ＭＳ 明朝"), 15.75, true, false, true};
        l.bands[1].objects[1].ownFont = true;
        l.bands[1].objects[1].lineSpacing = 0.8;
        // Markup characters, quotes and a newline inside the text check that the file escapes them
        // and reads them back unchanged.
        l.bands[1].objects[1].text = QStringLiteral("<&> \"引用\" [frxDBDatasetDiary.\"Diary\"]\n二行目");
        ReportObject picture;
        picture.kind = ReportObject::Kind::Picture;
        picture.dataField = QStringLiteral("frxDBDatasetDiary.\"Picture\"");
        picture.rect = {141, 2, 28, 21};
        picture.frame = Frame::all(Qt::DotLine);
        l.bands[1].objects.push_back(picture);
        // Writing and then reading must give a layout equal to the original, every changed
        // property included.
        QCOMPARE(LayoutFile::read(LayoutFile::write(l)), l);
    }

    void aFileNotOursOrDamagedIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const QByteArray good = LayoutFile::write(layout());
        QTest::newRow("another program's file") << QByteArray("<?xml version=\"1.0\"?><TfrxReport Version=\"4.15\"/>")
                                                << "だぶれなのレイアウトファイルではありません。";
        QTest::newRow("not XML") << QByteArray("\x89PNG\r\n", 6) << "だぶれなのレイアウトファイルではありません。";
        QTest::newRow("cut short") << good.left(good.size() / 2) << "レイアウトファイルが壊れています";
        QTest::newRow("a length that is no number")
            << QByteArray(good).replace("height=\"10\"", "height=\"ten\"") << "レイアウトファイルが壊れています";
        QTest::newRow("an unknown band") << QByteArray(good).replace("kind=\"DetailData\"", "kind=\"Chart\"")
                                         << "レイアウトファイルが壊れています";
        // A4 is 210 mm wide, so a 205 mm left margin with the 10 mm right one leaves no width at
        // all.
        QTest::newRow("margins wider than the sheet")
            << QByteArray(good).replace("marginLeft=\"10\"", "marginLeft=\"205\"") << "レイアウトファイルが壊れています";
        QTest::newRow("a newer version") << QByteArray(good).replace("version=\"1\"", "version=\"7\"")
                                         << "このレイアウトファイルの版 (7) は読めません。";
    }
    void aFileNotOursOrDamagedIsRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        try {
            LayoutFile::read(content);
            QFAIL("read");
        } catch (const ReportError& e) {
            // Only the start of the message is compared, because the damaged-file messages may go
            // on with details.
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
    }

    void aLayoutPathThatIsNoFileIsRefusedUnread()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("DabrenaDiary.fr3"));
        // The link resolves to a device that supplies bytes without end, so load has to refuse it
        // by what it is before reading anything.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), link));
        try {
            LayoutFile::load(link);
            QFAIL("load");
        } catch (const ReportError& e) {
            QCOMPARE(e.message(), QStringLiteral("だぶれなのレイアウトファイルではありません。"));
        }
    }

    void aLayoutWhoseHeaderLeavesNoRoomIsRefused()
    {
        addDay(1, QStringLiteral("日記"));
        ReportLayout l = layout();
        // A4 leaves 297 - 20 = 277 mm between the margins; a 270 mm header and the 6 mm footer
        // leave 1 mm, less than the master band's 10 mm.
        l.bands.insert(l.bands.begin(), Band{Band::Kind::PageHeader, QStringLiteral("PageHeader1"), 270, false, true, {}, {}});
        try {
            prepared(l);
            QFAIL("prepared");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("このレイアウトでは、データのバンド（高さ 10.0 mm）がページに収まりません")),
                     qPrintable(e.message()));
        }
        // The same header a little lower leaves the master band its room.
        l.bands.front().height = 250;
        QVERIFY(!prepared(l).pages.empty());
    }

    void aFieldTheDatasetLacksIsReported()
    {
        addDay(1, QStringLiteral("日記"));
        ReportLayout l = layout();
        // The dataset has aliases only for Date, Diary and Picture, so a reference to any other
        // field name must fail when the report is prepared.
        l.bands[1].objects[0].text = QStringLiteral("[frxDBDatasetDiary.\"Weather\"]");
        try {
            prepared(l);
            QFAIL("prepared");
        } catch (const ReportError& e) {
            QCOMPARE(e.message(), QStringLiteral("データセット \"frxDBDatasetDiary\" にフィールド \"Weather\" がありません。"));
        }
    }

    void thePdfHoldsThePagesText()
    {
        QStringList lines;
        for (int i = 1; i <= 120; ++i) lines << QStringLiteral("%1行目の日記").arg(i);
        // Kanji whose glyph a radical shares, forms with a look-alike below
        // them, and characters past U+FFFF.
        lines.insert(1, QStringLiteral("日月人金 ～ ・ 𠮷 😀 一雨"));
        addDay(1, lines.join(QLatin1Char('\n')));
        addLine(1, QStringLiteral("給料"), 1000000);
        const PreparedReport r = prepared(layout());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("日記.pdf"));
        PageRenderer::exportPdf(r, pdf);
        // The PDF is turned back into text, so the check covers what a reader would extract, not
        // what was drawn.
        const QString out = testsupport::pdfText(pdf);
        QVERIFY2(out.contains(QStringLiteral("1行目の日記")), qPrintable(out.left(400)));
        QVERIFY2(out.contains(QStringLiteral("日月人金 ～ ・ 𠮷 😀 一雨")), qPrintable(out.left(400)));
        QVERIFY(out.contains(QStringLiteral("120行目の日記")));
        QVERIFY(out.contains(QStringLiteral("1,000,000")));
        // Spaces are removed before the search because extraction may insert or keep spaces
        // between the dashes and the number; the last page's footer carries the page count.
        QVERIFY(QString(out).remove(QLatin1Char(' ')).contains(QStringLiteral("－%1－").arg(r.pages.size())));
        // The extracted text must hold one form feed per page, so the count of feeds equals the
        // count of prepared pages.
        QCOMPARE(out.count(QLatin1Char('\f')), static_cast<qsizetype>(r.pages.size()));
    }

    void aPdfThatCannotBeWrittenIsReported()
    {
        addDay(1, QStringLiteral("日記"));
        const PreparedReport r = prepared(layout());
        QTemporaryDir dir;
        try {
            // The folder in the path does not exist, so the PDF cannot be created and export must
            // throw instead of returning quietly.
            PageRenderer::exportPdf(r, dir.filePath(QStringLiteral("ない/日記.pdf")));
            QFAIL("written");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("PDFファイルを書き込めません。")), qPrintable(e.message()));
        }
    }
};

QTEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
