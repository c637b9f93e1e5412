/*
 * Rewrites the text layer of a PDF written by Qt so that text copied from it gives the characters
 * that were drawn. While pages are painted, note records, for each font face, the glyphs each
 * character was drawn with and the order in which glyphs first appeared. fixed then parses the
 * finished PDF's cross-reference table and finds each Type0 font whose face was noted. It rebuilds
 * that font's ToUnicode CMap from Qt's map, corrected by those records, and appends the changed
 * maps as an incremental update. Faces are matched by PostScript name, and fixed sees only lines
 * noted before it runs.
 */
#include "platform/report/PdfText.h"

#include <QFont>
#include <QGlyphRun>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <set>

namespace report {

namespace {

// The PostScript name of a face, as Qt's PDF writer names the font (spaces
// as underscores).
QByteArray postscriptName(const QRawFont& raw)
{
    // Reads the font's OpenType name table: the record count at byte 2, the string storage offset
    // at byte 4, then 12-byte records from byte 6. u16 gives 0 past the end, so a short or missing
    // table yields no records and an empty name.
    const QByteArray table = raw.fontTable("name");
    const auto u16 = [&](qsizetype at) -> int {
        return at >= 0 && at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : 0;
    };
    const int count = u16(2), strings = u16(4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        // Only records whose name ID, at record offset 6, is 6 are taken; the first one that gives
        // a non-empty name wins.
        if (u16(record + 6) != 6) continue;
        const int platform = u16(record);
        // The string lies at the storage offset plus the record's own offset (at record + 10); its
        // length is at record + 8.
        const QByteArray bytes = table.mid(strings + u16(record + 10), u16(record + 8));
        QByteArray name;
        // Taking every second byte keeps the low byte of each UTF-16BE unit, so 00 41 00 42 gives
        // "AB".
        if (platform == 0 || platform == 3) {
            // UTF-16BE; a PostScript name is ASCII.
            for (qsizetype k = 1; k < bytes.size(); k += 2) name += bytes[k];
        } else {
            name = bytes;
        }
        if (!name.isEmpty()) return name.replace(' ', '_');
    }
    return {};
}

// Hex digits become UTF-16BE code units, so "00410042" gives "AB"; a trailing odd byte is dropped.
QString fromHex(const QByteArray& hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) text += QChar(qFromBigEndian<quint16>(bytes.constData() + i));
    return text;
}

// Writes each UTF-16 unit as four upper-case hex digits: "é" gives "00E9", and a character past
// U+FFFF gives its two surrogates.
QByteArray toHex(const QString& text)
{
    QByteArray hex;
    for (const QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

// The tokens of a CMap or an array: <hex>, [, ], names, numbers, words.
QList<QByteArray> tokens(const QByteArray& text)
{
    QList<QByteArray> out;
    for (qsizetype i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '<') {
            const qsizetype end = text.indexOf('>', i);
            if (end < 0) break;
            out << text.mid(i, end - i + 1);
            i = end + 1;
        } else if (c == '[' || c == ']') {
            out << QByteArray(1, c);
            ++i;
        } else if (QChar::isSpace(c)) {
            ++i;
        } else {
            qsizetype end = i;
            while (end < text.size() && !QChar::isSpace(text[end]) && text[end] != '<' && text[end] != '['
                   && text[end] != ']')
                ++end;
            out << text.mid(i, end - i);
            i = end;
        }
    }
    return out;
}

int hexNumber(const QByteArray& token)
{
    // Strips the angle brackets and reads the digits as hex: "<0A1F>" gives 2591.
    return token.mid(1, token.size() - 2).toInt(nullptr, 16);
}

// A CMap's bfchar and bfrange entries: code to text.
std::map<int, QString> readCMap(const QByteArray& cmap)
{
    std::map<int, QString> names;
    const QList<QByteArray> t = tokens(cmap);
    // The state follows the begin and end keywords. Inside bfchar, each <code> <text> pair sets
    // one entry.
    enum { None, Chars, Ranges } in = None;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == "beginbfchar") in = Chars;
        else if (t[i] == "beginbfrange") in = Ranges;
        else if (t[i] == "endbfchar" || t[i] == "endbfrange") in = None;
        else if (in == Chars && t[i].startsWith('<') && i + 1 < t.size()) {
            names[hexNumber(t[i])] = fromHex(t[i + 1].mid(1, t[i + 1].size() - 2));
            ++i;
        } else if (in == Ranges && t[i].startsWith('<') && i + 2 < t.size()) {
            const int from = hexNumber(t[i]), to = hexNumber(t[i + 1]);
            i += 2;
            if (t[i] == "[") {
                // The array form ignores `to` and stops at ']'.
                for (int code = from; ++i < t.size() && t[i] != "]"; ++code) names[code] = fromHex(t[i].mid(1, t[i].size() - 2));
            } else {
                QString text = fromHex(t[i].mid(1, t[i].size() - 2));
                for (int code = from; code <= to && !text.isEmpty(); ++code) {
                    names[code] = text;
                    text.back() = QChar(text.back().unicode() + 1);
                }
            }
        }
    }
    return names;
}

// How many glyphs a CID font has, from its widths array (/W).
int glyphCount(const QByteArray& cidFont)
{
    // /W holds "c [w1 w2 ...]" entries, which cover c onwards, and "c1 c2 w" entries, which cover
    // c1 to c2. The count is one past the highest CID covered, so "[1 [500 600] 10 12 300]" gives
    // 13.
    const qsizetype at = cidFont.indexOf("/W");
    if (at < 0) return 0;
    const qsizetype open = cidFont.indexOf('[', at);
    if (open < 0) return 0;
    int depth = 0;
    qsizetype close = open;
    // Counting depth finds the bracket that closes the outer array, stepping past nested ones.
    for (; close < cidFont.size(); ++close) {
        if (cidFont[close] == '[') ++depth;
        if (cidFont[close] == ']' && --depth == 0) break;
    }
    const QList<QByteArray> t = tokens(cidFont.mid(open + 1, close - open - 1));
    int count = 0;
    for (qsizetype i = 0; i + 1 < t.size();) {
        const int first = t[i].toInt();
        if (t[i + 1] == "[") {
            int n = 0;
            for (i += 2; i < t.size() && t[i] != "]"; ++i) ++n;
            ++i;
            count = std::max(count, first + n);
        } else {
            count = std::max(count, t[i + 1].toInt() + 1);
            i += 3;
        }
    }
    return count;
}

// Writes a bfchar entry for every CID with a non-empty text, at most 100 to a block as PDF CMaps
// allow, under a fixed header with a two-byte code space. CID 5 named "A" becomes <0005> <0041>.
QByteArray writeCMap(const std::vector<QString>& names)
{
    QByteArray entries;
    int inBlock = 0, blocks = 0;
    QByteArray block;
    const auto flush = [&] {
        if (inBlock == 0) return;
        entries += QByteArray::number(inBlock) + " beginbfchar\n" + block + "endbfchar\n";
        block.clear();
        inBlock = 0;
        ++blocks;
    };
    for (std::size_t cid = 0; cid < names.size(); ++cid) {
        if (names[cid].isEmpty()) continue;
        block += '<' + QByteArray::number(static_cast<int>(cid), 16).rightJustified(4, '0').toUpper() + "> <"
                 + toHex(names[cid]) + ">\n";
        if (++inBlock == 100) flush();
    }
    flush();
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
           + entries + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// The objects of a PDF with a classic cross-reference table, as Qt writes it.
class PdfFile {
public:
    // Finds the last startxref, takes the offset on the next line and requires "xref" there. It
    // then reads each subsection header "first count" and its 20-byte entries, keeping the offsets
    // of in-use ('n', column 17) objects. A malformed header or a short entry stops the parse
    // early, and ok() stays false because no trailer has been taken.
    explicit PdfFile(const QByteArray& pdf) : m_pdf(pdf)
    {
        const qsizetype start = pdf.lastIndexOf("startxref");
        if (start < 0) return;
        bool ok = false;
        m_xref = pdf.mid(start + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        if (!ok || m_xref <= 0 || m_xref >= pdf.size() || !pdf.mid(m_xref).startsWith("xref")) return;
        qsizetype at = pdf.indexOf('\n', m_xref) + 1;
        while (at > 0 && at < pdf.size() && !pdf.mid(at).startsWith("trailer")) {
            const qsizetype eol = pdf.indexOf('\n', at);
            const QList<QByteArray> head = pdf.mid(at, eol - at).trimmed().split(' ');
            if (head.size() != 2 || eol < 0) return;
            const int first = head[0].toInt(), count = head[1].toInt();
            at = eol + 1;
            for (int i = 0; i < count; ++i, at += 20) {
                const QByteArray entry = pdf.mid(at, 20);
                if (entry.size() < 18) return;
                if (entry[17] == 'n') m_offsets[first + i] = entry.left(10).toLongLong();
            }
        }
        // The trailer text runs from "trailer" up to startxref; updated takes Size, Root and Info
        // from it.
        const qsizetype trailer = pdf.indexOf("trailer", m_xref);
        m_trailer = pdf.mid(trailer, start - trailer);
    }

    bool ok() const { return !m_offsets.empty() && !m_trailer.isEmpty(); }
    const std::map<int, qsizetype>& offsets() const { return m_offsets; }

    // The object's text up to its stream or its end.
    QByteArray head(int number) const
    {
        // Stops at whichever comes first, "stream" or "endobj"; an object not in the table gives
        // an empty result.
        const auto it = m_offsets.find(number);
        if (it == m_offsets.end()) return {};
        const qsizetype end = m_pdf.indexOf("endobj", it->second);
        const qsizetype stream = m_pdf.indexOf("stream", it->second);
        const qsizetype stop = stream >= 0 && stream < end ? stream : end;
        return stop < 0 ? QByteArray() : m_pdf.mid(it->second, stop - it->second);
    }

    // An unfiltered stream's content.
    QByteArray stream(int number) const
    {
        const QByteArray dictionary = head(number);
        // A filtered stream gives an empty result, so fixed leaves that font's map alone.
        if (dictionary.isEmpty() || dictionary.contains("/Filter")) return {};
        // The data starts after the "stream" keyword and its end of line, which may be CRLF or LF.
        const qsizetype begin = m_offsets.at(number) + dictionary.size() + 6;
        const qsizetype from = m_pdf.at(begin) == '\r' ? begin + 2 : begin + 1;
        const qsizetype end = m_pdf.indexOf("endstream", from);
        return end < 0 ? QByteArray() : m_pdf.mid(from, end - from);
    }

    // `pdf` with `streams` (object number: new content) appended as an update.
    QByteArray updated(const std::map<int, QByteArray>& streams) const
    {
        // Nothing already written is changed. Each new stream is appended as an object with the
        // same number and generation 0. A cross-reference section follows, with a one-entry
        // subsection for each of those objects, then a trailer that copies Size, Root and Info and
        // points /Prev at the old table, so readers take the new objects over the old ones.
        QByteArray out = m_pdf;
        if (!out.endsWith('\n')) out += '\n';
        std::map<int, qsizetype> written;
        for (const auto& [number, content] : streams) {
            written[number] = out.size();
            out += QByteArray::number(number) + " 0 obj\n<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n"
                   + content + "\nendstream\nendobj\n";
        }
        const qsizetype xref = out.size();
        out += "xref\n";
        for (const auto& [number, offset] : written)
            out += QByteArray::number(number) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        const auto entry = [&](const char* key) {
            // Matches a value that is either a number or an indirect reference, such as "/Root 1 0
            // R".
            const QRegularExpression re(QStringLiteral("/%1\\s+([0-9]+(?:\\s+[0-9]+\\s+R)?)").arg(QLatin1String(key)));
            const QRegularExpressionMatch m = re.match(QString::fromLatin1(m_trailer));
            return m.hasMatch() ? " /" + QByteArray(key) + ' ' + m.captured(1).toLatin1() : QByteArray();
        };
        out += "trailer\n<<" + entry("Size") + entry("Root") + entry("Info") + " /Prev " + QByteArray::number(m_xref)
               + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }

private:
    // Refers to the caller's bytes rather than holding a copy, so a PdfFile must not outlive them.
    const QByteArray& m_pdf;
    qsizetype m_xref = 0;
    std::map<int, qsizetype> m_offsets;
    QByteArray m_trailer;
};

int reference(const QByteArray& dictionary, const char* key)
{
    // Finds the object number of "/Key n 0 R", also when it is wrapped in an array:
    // "/DescendantFonts [12 0 R]" gives 12. It gives -1 when the key is absent.
    const QRegularExpression re(QStringLiteral("/%1\\s*\\[?\\s*([0-9]+)\\s+0\\s+R").arg(QLatin1String(key)));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(dictionary));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

int PdfText::faceOf(const QRawFont& raw)
{
    // There is one Face per PostScript name, so the same face reached through different QFonts
    // shares one glyph record. The index stays valid because faces are only ever appended.
    const QByteArray name = postscriptName(raw);
    if (const auto it = m_faceByName.constFind(name); it != m_faceByName.cend()) return *it;
    m_faces.push_back(Face{raw, {}, {}});
    const int index = static_cast<int>(m_faces.size()) - 1;
    m_faceByName.insert(name, index);
    return index;
}

std::vector<PdfText::Use> PdfText::usesOf(const QRawFont& raw, const QFont& font, const QString& character)
{
    // A character that the font maps to exactly one glyph other than 0 is used directly. Otherwise
    // it is laid out with QTextLayout, so the glyphs from the fallback faces Qt picks are
    // recorded; glyph 0, the missing glyph, is left out.
    const QList<quint32> glyphs = raw.isValid() ? raw.glyphIndexesForString(character) : QList<quint32>();
    if (glyphs.size() == 1 && glyphs.front() != 0) return {{faceOf(raw), glyphs.front()}};
    // Not in the font itself: drawn from the face Qt falls back to.
    std::vector<Use> uses;
    QTextLayout layout(character, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const int face = faceOf(run.rawFont());
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph != 0) uses.push_back({face, glyph});
    }
    return uses;
}

void PdfText::note(const QFont& font, const QString& line)
{
    // The raw font is built once for each font key and cached.
    auto seen = m_seen.find(font.key());
    if (seen == m_seen.end()) seen = m_seen.insert(font.key(), Seen{QRawFont::fromFont(font), {}});
    for (qsizetype i = 0; i < line.size();) {
        // A surrogate pair counts as one code point, and a lone surrogate is taken as one unit on
        // its own.
        const qsizetype length = line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate() ? 2 : 1;
        const char32_t code = length == 2 ? QChar::surrogateToUcs4(line[i], line[i + 1]) : line[i].unicode();
        i += length;
        // Drawn before in this font: its glyphs are noted already, in the order first drawn.
        if (!seen->characters.insert(code).second) continue;
        const QString character = line.mid(i - length, length);
        for (const Use& use : usesOf(seen->raw, font, character)) {
            Face& face = m_faces[static_cast<std::size_t>(use.face)];
            QStringList& drawn = face.drawn[use.glyph];
            // A glyph joins the face's order on its first use, and it keeps every character drawn
            // with it, the first one first.
            if (drawn.isEmpty()) face.order.push_back(use.glyph);
            if (!drawn.contains(character)) drawn << character;
        }
    }
}

QByteArray PdfText::fixed(const QByteArray& pdf) const
{
    const PdfFile file(pdf);
    // The input comes back unchanged when the cross-reference table cannot be read or nothing was
    // noted.
    if (!file.ok() || m_faces.empty()) return pdf;
    std::map<int, QByteArray> streams;
    for (const auto& [number, offset] : file.offsets()) {
        const QByteArray font = file.head(number);
        // Only Type0 fonts are considered. Their BaseFont names the face, matched against the
        // names faceOf stored.
        if (!font.contains("/Subtype /Type0")) continue;
        static const QRegularExpression baseFont(QStringLiteral("/BaseFont\\s*/([^\\s/<>\\[\\]()]+)"));
        const QRegularExpressionMatch name = baseFont.match(QString::fromLatin1(font));
        const auto face = m_faceByName.constFind(name.captured(1).toLatin1());
        const int map = reference(font, "ToUnicode");
        const int descendant = reference(font, "DescendantFonts");
        // Fonts whose face was not noted, or that have no ToUnicode or DescendantFonts reference,
        // are left as they are.
        if (!name.hasMatch() || face == m_faceByName.cend() || map < 0 || descendant < 0) continue;
        const QByteArray old = file.stream(map);
        if (old.isEmpty()) continue;
        const Face& f = m_faces[static_cast<std::size_t>(*face)];
        const std::map<int, QString> given = readCMap(old);
        // Entries cover every CID up to the larger of the count from /W and one past the highest
        // CID in the old map: widths covering up to CID 40 and a map ending at 42 give 43 entries.
        // A text that is a single NUL counts as no name.
        const int count = std::max(glyphCount(file.head(descendant)), given.empty() ? 0 : given.rbegin()->first + 1);
        std::vector<QString> names(static_cast<std::size_t>(count));
        for (const auto& [cid, text] : given)
            if (cid >= 0 && cid < count && text != QString(QChar(0))) names[static_cast<std::size_t>(cid)] = text;
        // Each name Qt gave leads to its glyph; the glyph, to what was drawn with it.
        std::set<quint32> named;
        // For each named CID from 1 up, the name's single glyph in the face is looked up. If that
        // glyph was drawn for characters that do not include the name, the first character drawn
        // with it replaces the name. Names that map to several glyphs, or to none, are kept as
        // they are.
        for (int cid = 1; cid < count; ++cid) {
            QString& text = names[static_cast<std::size_t>(cid)];
            if (text.isEmpty()) continue;
            const QList<quint32> glyphs = f.raw.glyphIndexesForString(text);
            if (glyphs.size() != 1) continue;
            named.insert(glyphs.front());
            const auto drawn = f.drawn.find(glyphs.front());
            if (drawn != f.drawn.end() && !drawn->second.contains(text)) text = drawn->second.front();
        }
        // Glyphs no name leads to (the characters past U+FFFF): the writer
        // numbers glyphs in the order they are first drawn, so the unnamed
        // ones pair up with the glyphs no name led to, in that order.
        std::vector<int> unnamed;
        for (int cid = 1; cid < count; ++cid)
            if (names[static_cast<std::size_t>(cid)].isEmpty()) unnamed.push_back(cid);
        std::vector<quint32> left;
        for (const quint32 glyph : f.order)
            if (!named.count(glyph)) left.push_back(glyph);
        // The pairing is made only when the counts agree; otherwise those CIDs stay unnamed. With
        // CIDs 7 and 9 unnamed and glyphs 300 and 512 left in drawing order, CID 7 gets the first
        // character drawn with 300 and CID 9 the first drawn with 512.
        if (unnamed.size() == left.size()) {
            for (std::size_t i = 0; i < unnamed.size(); ++i)
                names[static_cast<std::size_t>(unnamed[i])] = f.drawn.at(left[i]).front();
        }
        const QByteArray rewritten = writeCMap(names);
        // A map is replaced only when the rewritten one reads differently from Qt's, so fonts that
        // need no change add nothing to the update.
        if (readCMap(rewritten) != given) streams[map] = rewritten;
    }
    return streams.empty() ? pdf : file.updated(streams);
}

}  // namespace report
