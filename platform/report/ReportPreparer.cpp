/*
 * Turns a layout and its datasets into pages: for each master row, it makes the master band, then
 * one detail band for each detail row. make lays out one band: it expands and wraps text, grows
 * stretched objects and pushes those beneath them down. place puts a band at m_y or breaks the
 * page, cutting a band taller than a page through split. newPage prints the title on the first
 * page and the header on each page. finishPage prints the footer at m_bodyBottom, and
 * m_context.page numbers the pages for expressions.
 */
#include "platform/report/ReportPreparer.h"

#include "platform/imaging/ImagingError.h"
#include "platform/imaging/Picture.h"
#include "platform/report/ReportDataset.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextLines.h"

#include <cmath>

namespace report {

namespace {

// Tolerance in millimetres for fit and overlap tests, so rounding does not send a band that just
// fits to the next page.
constexpr double kEpsilon = 0.01;
// Pictures are kept at the size they print at this resolution.
constexpr double kPictureDpi = 300;

double textHeight(int lines, double lineHeight, double spacing)
{
    // Empty text still takes one line. For example, 3 lines of 4 mm with 1 mm spacing give 3·4 +
    // 2·1 = 14 mm.
    const int n = std::max(lines, 1);
    return n * lineHeight + (n - 1) * spacing;
}

bool across(const QRectF& a, const QRectF& b)
{
    // True only for an overlap wider than kEpsilon; rects that merely touch do not count.
    return a.left() < b.right() - kEpsilon && b.left() < a.right() - kEpsilon;
}

}  // namespace

ReportPreparer::ReportPreparer(const ReportLayout& layout, std::vector<ReportDataset*> datasets, const QDate& printDate)
    : m_layout(layout), m_datasets(std::move(datasets))
{
    m_context.printDate = printDate;
    // Field expressions read the current row of the named dataset, so the text depends on where
    // the walk stands when make runs; an unknown dataset throws.
    m_context.field = [this](const QString& dataSet, const QString& field) {
        const ReportDataset::Cell cell = dataset(dataSet).cell(field);
        return TextExpression::Value{cell.text, cell.number};
    };
}

ReportDataset& ReportPreparer::dataset(const QString& name) const
{
    for (ReportDataset* d : m_datasets) {
        if (d->userName().compare(name, Qt::CaseInsensitive) == 0) return *d;
    }
    throw ReportError(QStringLiteral("データセット \"%1\" がありません。").arg(name));
}

PreparedReport ReportPreparer::prepare()
{
    m_out = PreparedReport{m_layout.page, {}};
    const Band* footer = m_layout.band(Band::Kind::PageFooter);
    // The footer's design height is reserved above the bottom margin; data bands may fill the area
    // down to m_bodyBottom.
    m_bodyBottom = m_layout.page.size().height() - m_layout.page.margins.bottom() - (footer ? footer->height : 0);
    const Band* master = m_layout.band(Band::Kind::MasterData);
    const Band* detail = m_layout.band(Band::Kind::DetailData);
    // A page whose header and footer leave no room for the data would print
    // them alone, page after page: such a layout is refused.
    const Band* header = m_layout.band(Band::Kind::PageHeader);
    // For example, A4 portrait with 10 mm margins, a 10 mm footer and a 15 mm header gives
    // m_bodyBottom 277 and room 277 − 10 − 15 = 252 mm.
    const double room = m_bodyBottom - m_layout.page.margins.top() - (header ? header->height : 0);
    for (const Band* data : {master, detail}) {
        if (data && data->height > room + kEpsilon) {
            throw ReportError(QStringLiteral("このレイアウトでは、データのバンド（高さ %1 mm）がページに収まりません"
                                             "（ヘッダーとフッターの残り %2 mm）。\n"
                                             "ページヘッダーやページフッターを低くするか、余白を狭くしてください。")
                                  .arg(data->height, 0, 'f', 1)
                                  .arg(std::max(0.0, room), 0, 'f', 1));
        }
    }
    // newPage raises this to 1 before the title and header are made.
    m_context.page = 0;
    newPage();
    if (master) {
        ReportDataset& rows = dataset(master->dataSet);
        ReportDataset* details = detail ? &dataset(detail->dataSet) : nullptr;
        for (rows.first(); !rows.eof(); rows.next()) {
            // The detail dataset is rewound for each master row before its rows are walked.
            if (details) details->first();
            const bool anyDetail = details && !details->eof();
            // With no detail rows, or no detail band, the master row is skipped only when
            // printIfDetailEmpty is false.
            if (!anyDetail && !master->printIfDetailEmpty) continue;
            place(make(*master));
            if (!anyDetail) continue;
            for (; !details->eof(); details->next()) place(make(*detail));
        }
    }
    // The last page gets its footer even when the layout has no master band.
    finishPage();
    return std::move(m_out);
}

// Positions come out with the left margin added across, and measured from the band's top down; put
// later adds m_y.
ReportPreparer::Made ReportPreparer::make(const Band& band)
{
    Made made;
    const double left = m_layout.page.margins.left();
    const double contentWidth = m_layout.page.size().width() - left - m_layout.page.margins.right();
    // How much each growing object grew, to move those below it.
    std::vector<std::pair<QRectF, double>> grown;
    std::vector<std::pair<QRectF, QRectF*>> placed;
    made.texts.reserve(band.objects.size());
    made.pictures.reserve(band.objects.size());
    for (const ReportObject& object : band.objects) {
        QRectF rect = object.rect;
        if (object.kind == ReportObject::Kind::Picture) {
            PreparedPicture p{rect, {}, object.keepAspect, object.centrePicture, object.frame};
            p.image = picture(object, rect.size());
            made.pictures.push_back(std::move(p));
            continue;
        }
        const FontStyle font = object.ownFont ? object.font : m_layout.page.font;
        const QString text = TextExpression::expand(object.text, object.displayFormat, m_context);
        QStringList lines;
        if (object.autoWidth) {
            lines = TextLines::lines(text, font, 0);
            rect.setWidth(TextLines::width(lines, font) + 2 * object.gapX);
            // The margin is added later, so, for example, a 40 mm box in a 190 mm content width
            // lands at 75 mm, then at 85 mm with a 10 mm left margin.
            if (object.centred) rect.moveLeft((contentWidth - rect.width()) / 2);
        } else {
            lines = TextLines::lines(text, font, rect.width() - 2 * object.gapX);
        }
        const TextLines::Metrics metrics = TextLines::metrics(font);
        if (object.stretch) {
            const double height = textHeight(static_cast<int>(lines.size()), metrics.lineHeight, object.lineSpacing)
                                  + 2 * object.gapY;
            // Growth is recorded against the design rect, so shifts are judged by design places; a
            // shrinking text records a negative growth, which moves nothing because shift starts
            // from 0.
            grown.emplace_back(object.rect, height - rect.height());
            rect.setHeight(height);
        }
        // The stretch flag lets split cut this text between lines, and lineHeight is kept for
        // that.
        BandText t{{rect, font, object.alignment, object.gapX, object.gapY, object.lineSpacing, lines, object.frame},
                   object.stretch,
                   metrics.lineHeight};
        made.texts.push_back(std::move(t));
    }
    // Objects under a grown one, across the same width, move down with it.
    const auto shift = [&](const QRectF& design) {
        double by = 0;
        for (const auto& [g, growth] : grown) {
            // An object moves by the largest growth among grown objects that end above its top and
            // overlap it across. Growth does not add up: if A grows 5 mm and B below it grows 3
            // mm, C below both moves 5 mm.
            if (g.bottom() <= design.top() + kEpsilon && across(g, design)) by = std::max(by, growth);
        }
        return by;
    };
    size_t t = 0, p = 0;
    for (const ReportObject& object : band.objects) {
        // Texts and pictures were each stored in object order, so the counters t and p find each
        // object's made rect.
        QRectF& rect = object.kind == ReportObject::Kind::Text ? made.texts[t++].text.rect : made.pictures[p++].rect;
        rect.translate(left, shift(object.rect));
    }
    double height = band.height;
    if (band.stretch) {
        // A stretching band grows to its lowest object but never becomes shorter than its design
        // height.
        for (const BandText& bt : made.texts) height = std::max(height, bt.text.rect.bottom());
        for (const PreparedPicture& pic : made.pictures) height = std::max(height, pic.rect.bottom());
    }
    made.height = height;
    return made;
}

QImage ReportPreparer::picture(const ReportObject& object, const QSizeF& box) const
{
    const qsizetype dot = object.dataField.indexOf(QLatin1Char('.'));
    // dataField must be dataset."Field" with a non-empty dataset name; otherwise there is no
    // picture.
    if (dot <= 0) return {};
    QString field = object.dataField.mid(dot + 1);
    // The quotes are dropped, so dataset."Photo" reads the alias Photo.
    field.remove(QLatin1Char('"'));
    const QByteArray bytes = dataset(object.dataField.left(dot)).bytes(field);
    if (bytes.isEmpty()) return {};
    // Millimetres to pixels at 300 dpi, at least 1; for example, a 50.8 mm box is 600 pixels.
    const QSize pixels(std::max(1, static_cast<int>(box.width() / 25.4 * kPictureDpi)),
                       std::max(1, static_cast<int>(box.height() / 25.4 * kPictureDpi)));
    try {
        const QImage image = imaging::Picture::decode(bytes, {}, pixels);
        if (image.isNull()) return {};
        // The decoder is given the target size, and the scale after it makes the image exactly
        // pixels, or within pixels when keepAspect holds.
        return image.scaled(pixels, object.keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                            Qt::SmoothTransformation);
    } catch (const imaging::ImagingError&) {
        // A damaged picture prints as its empty frame.
        return {};
    }
}

void ReportPreparer::place(Made band)
{
    for (;;) {
        const double room = m_bodyBottom - m_y;
        // The band fits in what is left above m_bodyBottom.
        if (band.height <= room + kEpsilon) {
            put(band);
            return;
        }
        // A band that fits a page goes whole to the next one; a taller one
        // starts here and goes on over the pages after.
        if (m_pageHasBody && band.height <= m_bodyBottom - m_bodyTop + kEpsilon) {
            finishPage();
            newPage();
            continue;
        }
        // Otherwise the band is cut at the room left: what lies within it prints here, and the
        // rest goes on over the pages after.
        auto [head, rest] = split(band, room);
        if (head.texts.empty() && head.pictures.empty()) {
            if (m_pageHasBody) {
                // Nothing lies wholly within the room, so the whole band is tried again on a fresh
                // page.
                finishPage();
                newPage();
                continue;
            }
            // Nothing of it fits even a fresh page: it prints cut at the page's foot.
            put(band);
            return;
        }
        put(head);
        finishPage();
        newPage();
        // rest is measured from its own top, so it is placed from the next page's body top.
        band = std::move(rest);
    }
}

std::pair<ReportPreparer::Made, ReportPreparer::Made> ReportPreparer::split(const Made& band, double room) const
{
    Made head, rest;
    // Moves a rect up by room so it keeps its place below the cut, clamped at 0. With room 30, a
    // rect at 35 goes to 5, and one at 20 that crosses the cut goes to 0.
    const auto below = [room](QRectF r) {
        r.moveTop(std::max(0.0, r.top() - room));
        return r;
    };
    for (const BandText& bt : band.texts) {
        const QRectF& r = bt.text.rect;
        if (r.bottom() <= room + kEpsilon) {
            head.texts.push_back(bt);
            continue;
        }
        const double step = bt.lineHeight + bt.text.lineSpacing;
        // n lines need n·lineHeight + (n − 1)·spacing + 2·gapY. For example, room 30, top 10, gapY
        // 0.5, lineHeight 4 and spacing 1 give floor(20 / 5) = 4 lines. Texts that do not stretch
        // get 0 and move whole.
        const int fit = bt.splits ? static_cast<int>(std::floor((room - r.top() - 2 * bt.text.gapY + bt.text.lineSpacing) / step))
                                  : 0;
        // When no line fits, or every line does, the text is not cut and moves whole to the rest.
        if (fit < 1 || fit >= bt.text.lines.size()) {
            BandText moved = bt;
            moved.text.rect = below(r);
            rest.texts.push_back(std::move(moved));
            continue;
        }
        BandText first = bt;
        first.text.lines = bt.text.lines.mid(0, fit);
        first.text.rect.setHeight(textHeight(fit, bt.lineHeight, bt.text.lineSpacing) + 2 * bt.text.gapY);
        head.texts.push_back(std::move(first));
        BandText second = bt;
        second.text.lines = bt.text.lines.mid(fit);
        // The continuation starts at the top of the rest, whatever its place in the band.
        second.text.rect = QRectF(r.left(), 0, r.width(),
                                  textHeight(static_cast<int>(second.text.lines.size()), bt.lineHeight, bt.text.lineSpacing)
                                      + 2 * bt.text.gapY);
        rest.texts.push_back(std::move(second));
    }
    for (const PreparedPicture& p : band.pictures) {
        // Pictures are never cut; one that crosses the cut moves whole.
        if (p.rect.bottom() <= room + kEpsilon) {
            head.pictures.push_back(p);
        } else {
            PreparedPicture moved = p;
            moved.rect = below(p.rect);
            rest.pictures.push_back(std::move(moved));
        }
    }
    // The head claims all the room left, so the page is full after it.
    head.height = room;
    // The rest is as tall as its lowest object.
    for (const BandText& bt : rest.texts) rest.height = std::max(rest.height, bt.text.rect.bottom());
    for (const PreparedPicture& p : rest.pictures) rest.height = std::max(rest.height, p.rect.bottom());
    return {std::move(head), std::move(rest)};
}

void ReportPreparer::put(const Made& band)
{
    // The page is the last one newPage added; rects move from band places to page places by m_y.
    PreparedPage& page = m_out.pages.back();
    for (const BandText& bt : band.texts) {
        page.texts.push_back(bt.text);
        page.texts.back().rect.translate(0, m_y);
    }
    for (const PreparedPicture& p : band.pictures) {
        page.pictures.push_back(p);
        page.pictures.back().rect.translate(0, m_y);
    }
    m_y += band.height;
    // The title, header and footer set this too; newPage clears it after the header.
    m_pageHasBody = true;
}

void ReportPreparer::newPage()
{
    m_out.pages.emplace_back();
    ++m_context.page;
    // Each page starts at the top margin; the title and header stack from there, and m_bodyTop
    // marks where data bands begin.
    m_y = m_layout.page.margins.top();
    if (m_context.page == 1) {
        if (const Band* title = m_layout.band(Band::Kind::ReportTitle)) put(make(*title));
    }
    if (const Band* header = m_layout.band(Band::Kind::PageHeader)) put(make(*header));
    m_bodyTop = m_y;
    m_pageHasBody = false;
}

void ReportPreparer::finishPage()
{
    const Band* footer = m_layout.band(Band::Kind::PageFooter);
    if (!footer) return;
    // The footer is made while m_context.page still holds this page's number and drawn at
    // m_bodyBottom; m_y is then restored.
    const double y = m_y;
    m_y = m_bodyBottom;
    put(make(*footer));
    m_y = y;
}

}  // namespace report
