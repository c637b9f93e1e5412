#include "platform/report/TextLines.h"

#include "platform/fonts/FontSubstitutes.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>
#include <mutex>

namespace report {

QFont TextLines::font(const FontStyle& style)
{
    // The stored Windows faces map to installed ones wherever a report is made.
    static std::once_flag substitutes;
    std::call_once(substitutes, [] { fonts::installFontSubstitutes(); });
    QFont f(style.family);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(style.pointSize * kDpi / 72.0))));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

TextLines::Metrics TextLines::metrics(const FontStyle& style)
{
    return metrics(font(style));
}

TextLines::Metrics TextLines::metrics(const QFont& f)
{
    const QFontMetricsF fm(f);
    // The CJK faces carry tall ascents and descents for marks few lines use:
    // lines set by them would not fit the rows layouts are drawn with (a 11 pt
    // line in a 5 mm row). Lines are an em and a bit apart, with the em box
    // (88 % above the baseline) in their middle, as the Windows faces set them.
    const double em = f.pixelSize();
    const double height = std::min(fm.height(), kLineHeight * em);
    const double ascent = std::min(fm.ascent(), kEmAscent * em + (height - em) / 2);
    return {height / kDotsPerMm, ascent / kDotsPerMm};
}

QString TextLines::expandTabs(const QString& paragraph, const QFont& f)
{
    if (!paragraph.contains(QLatin1Char('\t'))) return paragraph;
    const QFontMetricsF fm(f);
    const double stop = kTabStopEms * f.pixelSize();
    const double space = fm.horizontalAdvance(QLatin1Char(' '));
    QString out;
    for (const QChar c : paragraph) {
        if (c != QLatin1Char('\t')) {
            out += c;
            continue;
        }
        const double at = fm.horizontalAdvance(out);
        const double next = (std::floor(at / stop) + 1) * stop;
        out += QString(std::max(1, static_cast<int>(std::lround((next - at) / space))), QLatin1Char(' '));
    }
    return out;
}

QStringList TextLines::lines(const QString& text, const FontStyle& style, double width)
{
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QFont f = font(style);
    QStringList out;
    for (const QString& typed : normalised.split(QLatin1Char('\n'))) {
        const QString paragraph = expandTabs(typed, f);
        if (paragraph.isEmpty() || width <= 0) {
            out << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, f);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width * kDotsPerMm);
            out << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return out;
}

double TextLines::width(const QStringList& lines, const FontStyle& style)
{
    const QFontMetricsF fm(font(style));
    double widest = 0;
    for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest / kDotsPerMm;
}

}  // namespace report
