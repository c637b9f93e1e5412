/*
 * Turns report layouts into the XML layout file and back. read walks the root element, one Page
 * element and that Page's Band elements with their Text and Picture objects, and checks every
 * attribute through Attributes. On the first bad value it throws ReportError through damaged.
 * write emits the same structure and leaves out most attributes that hold their defaults, which
 * read restores. load wraps read with a size-limited file read, and save wraps write with a
 * SafeFile that is committed only when open and write both succeed.
 */
#include "platform/report/LayoutFile.h"

#include "platform/files/SafeFile.h"
#include "platform/report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace report {

namespace {

// Band kinds by attribute text. readBand accepts only the names listed here; write spells kinds
// through bandKindName.
const std::pair<Band::Kind, const char*> kBandKinds[] = {
    {Band::Kind::ReportTitle, "ReportTitle"}, {Band::Kind::PageHeader, "PageHeader"},
    {Band::Kind::MasterData, "MasterData"},   {Band::Kind::DetailData, "DetailData"},
    {Band::Kind::PageFooter, "PageFooter"}};

// Frame line styles by attribute name, used both when reading frameStyle and when writing it. A
// style not listed here is refused on read and is not written.
const std::pair<Qt::PenStyle, const char*> kPenStyles[] = {
    {Qt::SolidLine, "solid"}, {Qt::DotLine, "dot"}, {Qt::DashLine, "dash"}, {Qt::DashDotLine, "dashdot"}};

// Up to ten significant digits in the shortest form, so 12.5 is written as "12.5" and 10.0 as
// "10".
QString number(double v)
{
    return QString::number(v, 'g', 10);
}

// Every format fault ends here. The function never returns, which is why flag may end without a
// return after calling it.
[[noreturn]] void damaged(const QString& why)
{
    throw ReportError(QStringLiteral("レイアウトファイルが壊れています: %1").arg(why));
}

// Reads the attributes of one element, reporting a bad one by name.
class Attributes {
public:
    // Copies the attributes and the element name when constructed, because the reader moves on as
    // child elements are read. The name goes into messages such as "Text の gapX".
    explicit Attributes(const QXmlStreamReader& reader) : m_attributes(reader.attributes()), m_element(reader.name().toString()) {}

    bool has(const char* name) const { return m_attributes.hasAttribute(QLatin1String(name)); }
    QString text(const char* name, const QString& fallback = {}) const
    {
        return has(name) ? m_attributes.value(QLatin1String(name)).toString() : fallback;
    }
    // A missing attribute gives the fallback. A value that is present but is not a number, or lies
    // outside ±10000, is damage: width="abc" or width="20000" aborts the whole read.
    double length(const char* name, double fallback = 0) const
    {
        if (!has(name)) return fallback;
        bool ok = false;
        const double v = m_attributes.value(QLatin1String(name)).toDouble(&ok);
        if (!ok || v < -10000 || v > 10000) damaged(QStringLiteral("%1 の %2").arg(m_element, QLatin1String(name)));
        return v;
    }
    // Only the exact words "true" and "false" count; "1", "yes" or "TRUE" are damage.
    bool flag(const char* name, bool fallback = false) const
    {
        if (!has(name)) return fallback;
        const QString v = text(name);
        if (v == QLatin1String("true")) return true;
        if (v == QLatin1String("false")) return false;
        damaged(QStringLiteral("%1 の %2").arg(m_element, QLatin1String(name)));
    }

private:
    QXmlStreamAttributes m_attributes;
    QString m_element;
};

// Each attribute left out keeps the fallback's value. The size goes through length's ±10000 check
// first; after that, a size of zero or less, or one above 500 points, is refused.
FontStyle readFont(const Attributes& a, const FontStyle& fallback)
{
    FontStyle f = fallback;
    f.family = a.text("font", fallback.family);
    f.pointSize = a.length("size", fallback.pointSize);
    if (f.pointSize <= 0 || f.pointSize > 500) damaged(QStringLiteral("size"));
    f.bold = a.flag("bold", fallback.bold);
    f.italic = a.flag("italic", fallback.italic);
    f.underline = a.flag("underline", fallback.underline);
    return f;
}

// Family and size are always written, so readText finds "font" and sets ownFont again. Bold,
// italic and underline appear only when they are on.
void writeFont(QXmlStreamWriter& w, const FontStyle& f)
{
    w.writeAttribute(QStringLiteral("font"), f.family);
    w.writeAttribute(QStringLiteral("size"), number(f.pointSize));
    if (f.bold) w.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
    if (f.italic) w.writeAttribute(QStringLiteral("italic"), QStringLiteral("true"));
    if (f.underline) w.writeAttribute(QStringLiteral("underline"), QStringLiteral("true"));
}

// frame holds side names separated by spaces, so "left bottom" sets just those two sides. "all"
// assigns Frame::all(), replacing any sides read before it, and any other word is damage.
Frame readFrame(const Attributes& a)
{
    Frame f;
    for (const QString& side : a.text("frame").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (side == QLatin1String("left")) f.left = true;
        else if (side == QLatin1String("top")) f.top = true;
        else if (side == QLatin1String("right")) f.right = true;
        else if (side == QLatin1String("bottom")) f.bottom = true;
        else if (side == QLatin1String("all")) f = Frame::all();
        else damaged(QStringLiteral("frame"));
    }
    // A missing frameStyle means solid, which matches writeFrame: it never writes solid.
    const QString style = a.text("frameStyle", QStringLiteral("solid"));
    bool known = false;
    for (const auto& [pen, name] : kPenStyles) {
        if (style == QLatin1String(name)) {
            f.style = pen;
            known = true;
        }
    }
    if (!known) damaged(QStringLiteral("frameStyle"));
    // The width falls back to the value Frame is constructed with, the same value writeFrame
    // leaves out.
    f.width = a.length("frameWidth", f.width);
    return f;
}

void writeFrame(QXmlStreamWriter& w, const Frame& f)
{
    // A frame with no sides writes no attributes at all, so its style and width read back as the
    // defaults.
    if (!f.any()) return;
    QStringList sides;
    // Four sides are written as the single word "all"; readFrame expands it back.
    if (f.left && f.top && f.right && f.bottom) {
        sides << QStringLiteral("all");
    } else {
        if (f.left) sides << QStringLiteral("left");
        if (f.top) sides << QStringLiteral("top");
        if (f.right) sides << QStringLiteral("right");
        if (f.bottom) sides << QStringLiteral("bottom");
    }
    w.writeAttribute(QStringLiteral("frame"), sides.join(QLatin1Char(' ')));
    for (const auto& [pen, name] : kPenStyles) {
        if (pen == f.style && pen != Qt::SolidLine) w.writeAttribute(QStringLiteral("frameStyle"), QLatin1String(name));
    }
    if (f.width != Frame{}.width) w.writeAttribute(QStringLiteral("frameWidth"), number(f.width));
}

// Each coordinate is 0 when missing. Width and height may not be negative, while left and top may
// be, within length's ±10000 range.
QRectF readRect(const Attributes& a)
{
    const QRectF r(a.length("left"), a.length("top"), a.length("width"), a.length("height"));
    if (r.width() < 0 || r.height() < 0) damaged(QStringLiteral("width / height"));
    return r;
}

void writeRect(QXmlStreamWriter& w, const QRectF& r)
{
    w.writeAttribute(QStringLiteral("left"), number(r.left()));
    w.writeAttribute(QStringLiteral("top"), number(r.top()));
    w.writeAttribute(QStringLiteral("width"), number(r.width()));
    w.writeAttribute(QStringLiteral("height"), number(r.height()));
}

ReportObject readText(QXmlStreamReader& r, const Attributes& a)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Text;
    o.name = a.text("name");
    o.rect = readRect(a);
    o.frame = readFrame(a);
    // ownFont is set when either font or size is present. Otherwise o.font stays as ReportObject
    // constructs it, and write then writes no font.
    o.ownFont = a.has("font") || a.has("size");
    if (o.ownFont) o.font = readFont(a, FontStyle{});
    // Only left, right and center are accepted. Left keeps the alignment ReportObject starts with,
    // and write never writes an align for it.
    const QString align = a.text("align", QStringLiteral("left"));
    if (align == QLatin1String("right")) o.alignment = Qt::AlignRight | Qt::AlignTop;
    else if (align == QLatin1String("center")) o.alignment = Qt::AlignHCenter | Qt::AlignTop;
    else if (align != QLatin1String("left")) damaged(QStringLiteral("align"));
    // gapX, gapY and lineSpacing fall back to the object's constructed values when missing.
    o.gapX = a.length("gapX", o.gapX);
    o.gapY = a.length("gapY", o.gapY);
    o.lineSpacing = a.length("lineSpacing", o.lineSpacing);
    o.autoWidth = a.flag("autoWidth");
    o.centred = a.flag("centred");
    o.stretch = a.flag("stretch");
    o.displayFormat = a.text("format");
    // readElementText reads up to the end tag, which leaves the reader ready for the next sibling
    // in readBand's loop. A child element inside Text sets a reader error, and read reports it
    // after its loop.
    o.text = r.readElementText();
    return o;
}

ReportObject readPicture(QXmlStreamReader& r, const Attributes& a)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Picture;
    o.name = a.text("name");
    o.rect = readRect(a);
    o.frame = readFrame(a);
    o.dataField = a.text("field");
    // keepAspect defaults to true, so write writes it only when it is false.
    o.keepAspect = a.flag("keepAspect", true);
    o.centrePicture = a.flag("centre");
    // Any content of the element is discarded; the picture takes nothing from it.
    r.skipCurrentElement();
    return o;
}

Band readBand(QXmlStreamReader& r)
{
    const Attributes a(r);
    Band b;
    const QString kind = a.text("kind");
    bool known = false;
    for (const auto& [k, name] : kBandKinds) {
        if (kind == QLatin1String(name)) {
            b.kind = k;
            known = true;
        }
    }
    // A kind that is missing or not listed in kBandKinds is damage, and the message quotes the
    // text found.
    if (!known) damaged(QStringLiteral("Band の kind \"%1\"").arg(kind));
    b.name = a.text("name");
    b.height = a.length("height", b.height);
    b.stretch = a.flag("stretch");
    // printIfDetailEmpty defaults to true; write writes it only when it is false.
    b.printIfDetailEmpty = a.flag("printIfDetailEmpty", true);
    b.dataSet = a.text("dataSet");
    // readText and readPicture each consume their whole element, so readNextStartElement moves on
    // to the next sibling and returns false at the Band's end tag.
    while (r.readNextStartElement()) {
        const Attributes oa(r);
        if (r.name() == QLatin1String("Text")) b.objects.push_back(readText(r, oa));
        else if (r.name() == QLatin1String("Picture")) b.objects.push_back(readPicture(r, oa));
        else damaged(QStringLiteral("<%1>").arg(r.name().toString()));
    }
    return b;
}

}  // namespace

ReportLayout LayoutFile::read(const QByteArray& xml)
{
    QXmlStreamReader r(xml);
    // The root element must be named kRoot and carry a version equal to kVersion as text ("1").
    // Any other version is refused, and the message names it, before anything else is read.
    if (!r.readNextStartElement() || r.name() != QLatin1String(kRoot)) {
        throw ReportError(QStringLiteral("だぶれなのレイアウトファイルではありません。"));
    }
    const Attributes root(r);
    if (root.text("version") != QString::number(kVersion)) {
        throw ReportError(QStringLiteral("このレイアウトファイルの版 (%1) は読めません。").arg(root.text("version")));
    }
    ReportLayout layout;
    layout.title = root.text("title");
    bool pageRead = false;
    // Only Page elements may sit under the root; bands are read inside Page. If several Page
    // elements appear, the last one's settings win and the bands of every Page are appended.
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("Page")) {
            const Attributes a(r);
            PageSetup& p = layout.page;
            const QString paper = a.text("paper", QStringLiteral("A4"));
            bool known = false;
            // Paper names are Qt's page-size keys, found by trying every id up to LastPageSize;
            // "A4", for example, matches QPageSize::A4. A missing paper attribute means A4.
            for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
                if (QPageSize::key(static_cast<QPageSize::PageSizeId>(id)) == paper) {
                    p.paper = static_cast<QPageSize::PageSizeId>(id);
                    known = true;
                    break;
                }
            }
            if (!known) damaged(QStringLiteral("paper \"%1\"").arg(paper));
            const QString orientation = a.text("orientation", QStringLiteral("portrait"));
            if (orientation == QLatin1String("landscape")) p.orientation = QPageLayout::Landscape;
            else if (orientation != QLatin1String("portrait")) damaged(QStringLiteral("orientation"));
            // Each margin is 10 mm when not given.
            p.margins = QMarginsF(a.length("marginLeft", 10), a.length("marginTop", 10), a.length("marginRight", 10),
                                  a.length("marginBottom", 10));
            // The page font starts from the font that layout.page is constructed with.
            p.font = readFont(a, p.font);
            pageRead = true;
            while (r.readNextStartElement()) {
                if (r.name() != QLatin1String("Band")) damaged(QStringLiteral("<%1>").arg(r.name().toString()));
                layout.bands.push_back(readBand(r));
            }
        } else {
            damaged(QStringLiteral("<%1>").arg(r.name().toString()));
        }
    }
    // Malformed XML, such as an unclosed tag, ends the loops early. The reader's error is reported
    // here, so such a file is not taken as a shorter layout.
    if (r.hasError()) damaged(r.errorString());
    if (!pageRead) damaged(QStringLiteral("<Page> がありません"));
    // The margin check with 0 runs only once paper, orientation and margins have all been read.
    if (!layout.page.leavesRoom(0)) damaged(QStringLiteral("余白"));
    return layout;
}

ReportLayout LayoutFile::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ReportError(QStringLiteral("レイアウトファイルを開けません。\n%1\n%2").arg(path, file.errorString()));
    }
    // Far larger than any layout: a wrong file, or a device that never ends,
    // is refused before it is read whole.
    constexpr qint64 kLargest = 16 * 1024 * 1024;
    const auto notLayout = [] { return ReportError(QStringLiteral("だぶれなのレイアウトファイルではありません。")); };
    // A directory or a device path is refused as not being a layout file.
    if (!QFileInfo(path).isFile()) throw notLayout();
    // Reading one byte more than the limit tells an oversized file apart from one of exactly 16
    // MiB: when 16 MiB + 1 bytes come back, the file is refused.
    const QByteArray bytes = file.read(kLargest + 1);
    if (bytes.size() > kLargest) throw notLayout();
    return read(bytes);
}

// Writes one Page, then the bands and their objects in the order the layout holds them, so read
// gives back the same order.
QByteArray LayoutFile::write(const ReportLayout& layout)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QLatin1String(kRoot));
    w.writeAttribute(QStringLiteral("version"), QString::number(kVersion));
    if (!layout.title.isEmpty()) w.writeAttribute(QStringLiteral("title"), layout.title);
    const PageSetup& p = layout.page;
    w.writeStartElement(QStringLiteral("Page"));
    w.writeAttribute(QStringLiteral("paper"), QPageSize::key(p.paper));
    w.writeAttribute(QStringLiteral("orientation"),
                     p.orientation == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("marginLeft"), number(p.margins.left()));
    w.writeAttribute(QStringLiteral("marginTop"), number(p.margins.top()));
    w.writeAttribute(QStringLiteral("marginRight"), number(p.margins.right()));
    w.writeAttribute(QStringLiteral("marginBottom"), number(p.margins.bottom()));
    writeFont(w, p.font);
    for (const Band& b : layout.bands) {
        w.writeStartElement(QStringLiteral("Band"));
        w.writeAttribute(QStringLiteral("kind"), bandKindName(b.kind));
        if (!b.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), b.name);
        w.writeAttribute(QStringLiteral("height"), number(b.height));
        if (b.stretch) w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("true"));
        if (!b.printIfDetailEmpty) w.writeAttribute(QStringLiteral("printIfDetailEmpty"), QStringLiteral("false"));
        if (!b.dataSet.isEmpty()) w.writeAttribute(QStringLiteral("dataSet"), b.dataSet);
        // Any object whose kind is not Text is written as a Picture element.
        for (const ReportObject& o : b.objects) {
            const bool text = o.kind == ReportObject::Kind::Text;
            w.writeStartElement(text ? QStringLiteral("Text") : QStringLiteral("Picture"));
            if (!o.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), o.name);
            writeRect(w, o.rect);
            writeFrame(w, o.frame);
            if (text) {
                if (o.ownFont) writeFont(w, o.font);
                if (o.alignment & Qt::AlignRight) w.writeAttribute(QStringLiteral("align"), QStringLiteral("right"));
                if (o.alignment & Qt::AlignHCenter) w.writeAttribute(QStringLiteral("align"), QStringLiteral("center"));
                w.writeAttribute(QStringLiteral("gapX"), number(o.gapX));
                w.writeAttribute(QStringLiteral("gapY"), number(o.gapY));
                if (o.lineSpacing != 0) w.writeAttribute(QStringLiteral("lineSpacing"), number(o.lineSpacing));
                if (o.autoWidth) w.writeAttribute(QStringLiteral("autoWidth"), QStringLiteral("true"));
                if (o.centred) w.writeAttribute(QStringLiteral("centred"), QStringLiteral("true"));
                if (o.stretch) w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("true"));
                if (!o.displayFormat.isEmpty()) w.writeAttribute(QStringLiteral("format"), o.displayFormat);
                // The writer escapes the text as character content; readText gets it back with
                // readElementText.
                w.writeCharacters(o.text);
            } else {
                w.writeAttribute(QStringLiteral("field"), o.dataField);
                if (!o.keepAspect) w.writeAttribute(QStringLiteral("keepAspect"), QStringLiteral("false"));
                if (o.centrePicture) w.writeAttribute(QStringLiteral("centre"), QStringLiteral("true"));
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    // These close Page first and then the root element.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

void LayoutFile::save(const ReportLayout& layout, const QString& path)
{
    files::SafeFile file(path);
    // write runs inside the condition, so the layout is turned into bytes before commit. If open,
    // write or commit fails, the message gives the native path and SafeFile's reason.
    if (!file.open() || file.write(write(layout)) < 0 || !file.commit()) {
        throw ReportError(QStringLiteral("レイアウトファイルを保存できません。\n%1\n%2").arg(QDir::toNativeSeparators(file.path()), file.reason()));
    }
}

}  // namespace report
