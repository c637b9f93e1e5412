/*
 * Builds the two built-in diary layouts in code. common() makes the five bands both share, in a
 * fixed order: title, page header with the print date, a master band per diary day, a detail band
 * per cash line, and a page footer with the page number. It takes the master band's height and the
 * diary text's width. Each public function then sets its title and adjusts the bands by index: 0
 * is the title and 2 is the master. All lengths are millimetres on A4 portrait.
 */
#include "printing/DiaryLayouts.h"

namespace printing {

using report::Band;
using report::FontStyle;
using report::Frame;
using report::ReportObject;

namespace {

// Lengths the layouts were drawn with in screen pixels, at 96 to the inch.
constexpr double px(double pixels)
{
    // Example: px(6) = 6 × 25.4 / 96 = 1.5875 mm.
    return pixels * 25.4 / 96;
}

const QString kMincho = QStringLiteral("ＭＳ 明朝");

// Every text object starts with a gap of 2 pixels across and 1 pixel down, in millimetres.
ReportObject text(const QString& name, const QString& content, QRectF rect)
{
    ReportObject o;
    o.name = name;
    o.text = content;
    o.rect = rect;
    o.gapX = px(2);
    o.gapY = px(1);
    return o;
}

ReportObject amount(const QString& name, const QString& field, double left)
{
    // A framed 20 × 5 box at `left`, showing one cash field right-aligned with thousands
    // separators.
    ReportObject o = text(name, QStringLiteral("[frxDBDatasetKinsen.\"%1\"]").arg(field), {left, 0, 20, 5});
    o.displayFormat = QStringLiteral("#,###");
    o.alignment = Qt::AlignRight | Qt::AlignTop;
    o.frame = Frame::all();
    return o;
}

report::ReportLayout common(const QString& title, double masterHeight, double diaryWidth)
{
    report::ReportLayout l;
    l.page.paper = QPageSize::A4;
    l.page.orientation = QPageLayout::Portrait;
    // Left, top, right and bottom; the 210 mm sheet leaves 170 mm between the side margins.
    l.page.margins = QMarginsF(20, 15, 20, 10);
    l.page.font = FontStyle{kMincho, 11.25};

    Band reportTitle{Band::Kind::ReportTitle, QStringLiteral("ReportTitle1"), 12, false, true, {}, {}};
    ReportObject memo1 = text(QStringLiteral("Memo1"), title, {29, 1, 112, 7});
    memo1.ownFont = true;
    memo1.font = FontStyle{kMincho, 15.75, true};
    reportTitle.objects.push_back(memo1);

    Band pageHeader{Band::Kind::PageHeader, QStringLiteral("PageHeader1"), 6, false, true, {}, {}};
    // [Date] is the print date passed to prepare().
    ReportObject memo4 = text(QStringLiteral("Memo4"), QStringLiteral("印刷：[Date]"), {0, 0, 25, 5});
    memo4.autoWidth = true;
    pageHeader.objects.push_back(memo4);

    Band master{Band::Kind::MasterData, QStringLiteral("MasterData1"), masterHeight, true, true,
                QStringLiteral("frxDBDatasetDiary"), {}};
    // The date and the diary text both start 6 pixels below the band's top; the text starts at 40
    // mm, right after the 40 mm wide date.
    ReportObject memo2 = text(QStringLiteral("Memo2"), QStringLiteral("[frxDBDatasetDiary.\"Date\"]"), {0, px(6), 40, 5});
    memo2.ownFont = true;
    memo2.font = FontStyle{kMincho, 11.25, false, false, true};
    master.objects.push_back(memo2);
    ReportObject memo3 = text(QStringLiteral("Memo3"), QStringLiteral("[frxDBDatasetDiary.\"Diary\"]"), {40, px(6), diaryWidth, 5});
    memo3.frame = Frame::all();
    // The diary text grows downward to fit its content.
    memo3.stretch = true;
    memo3.gapY = px(3);
    memo3.lineSpacing = px(3);
    master.objects.push_back(memo3);

    Band detail{Band::Kind::DetailData, QStringLiteral("DetailData1"), 5, false, true, QStringLiteral("frxDBDatasetKinsen"), {}};
    // Detail columns: subject 40–66 mm, description 66–129.8, in 129.85–149.85, out 149.9–169.9,
    // which ends inside the 170 mm printable width.
    ReportObject memo6 = text(QStringLiteral("Memo6"), QStringLiteral("[frxDBDatasetKinsen.\"KAMOKU\"]"), {40, 0, 26, 5});
    memo6.frame = Frame::all();
    detail.objects.push_back(memo6);
    ReportObject description =
        text(QStringLiteral("frxDBDatasetDiary"), QStringLiteral("[frxDBDatasetKinsen.\"TEKIYOU\"]"), {66, 0, 63.8, 5});
    description.frame = Frame::all();
    detail.objects.push_back(description);
    detail.objects.push_back(amount(QStringLiteral("frxDBDatasetDiary1"), QStringLiteral("NYUUKIN"), 129.85));
    detail.objects.push_back(amount(QStringLiteral("frxDBDatasetDiary2"), QStringLiteral("SHUKKIN"), 149.9));

    Band pageFooter{Band::Kind::PageFooter, QStringLiteral("PageFooter1"), 6, false, true, {}, {}};
    // The page number, centred in the footer.
    ReportObject memo5 = text(QStringLiteral("Memo5"), QStringLiteral("－ [Page] －"), {72.5, 1, 25, 5});
    memo5.autoWidth = true;
    memo5.centred = true;
    pageFooter.objects.push_back(memo5);

    // This order is what the index lookups in the public functions rely on.
    l.bands = {reportTitle, pageHeader, master, detail, pageFooter};
    return l;
}

}  // namespace

report::ReportLayout DiaryLayouts::diaryKinsenPicture()
{
    // The master band is 24 high and the text 100 wide, ending at 140 mm and leaving room for the
    // picture at 141.
    report::ReportLayout l = common(QStringLiteral("だぶれな － 日記＋金銭＋画像の印刷"), 24, 100);
    l.title = QStringLiteral("日記＋金銭＋画像の印刷");
    // A reference into the built layout, so the changes below stay in `l`.
    ReportObject& memo1 = l.bands[0].objects[0];
    memo1.autoWidth = true;
    memo1.centred = true;
    ReportObject picture;
    picture.kind = ReportObject::Kind::Picture;
    picture.name = QStringLiteral("Picture1");
    // Spans 141–169 mm across and 2–23 mm down, inside the 24 mm master band.
    picture.rect = {141, 2, 28, 21};
    picture.dataField = QStringLiteral("frxDBDatasetDiary.\"Picture\"");
    picture.frame = Frame::all(Qt::DotLine);
    picture.keepAspect = true;
    picture.centrePicture = false;
    l.bands[2].objects.push_back(picture);
    return l;
}

report::ReportLayout DiaryLayouts::diaryKinsen()
{
    // The text is 130 wide, so 40 + 130 reaches the 170 mm right margin; the master band is 16
    // high.
    report::ReportLayout l = common(QStringLiteral("だぶれな － 日記＋金銭の印刷"), 16, 130);
    l.title = QStringLiteral("日記＋金銭の印刷");
    ReportObject& memo1 = l.bands[0].objects[0];
    // Title box moved to start at 50 mm, 101 mm wide.
    memo1.rect = {50, 1, 101, 7};
    return l;
}

}  // namespace printing
