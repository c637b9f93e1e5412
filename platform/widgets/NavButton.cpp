/*
 * Paints a button from one glyph strip and a caption. frame() cuts the frame for the current state
 * out of the strip and masks its transparent colour. sizeHint() and paintEvent() both build the
 * same content box, glyph and caption side by side or stacked with a gap only when both exist, so
 * the painted content fits the size the button asks for. Each setter stores its value and
 * schedules a repaint.
 */
#include "platform/widgets/NavButton.h"

#include <QBitmap>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace widgets {

namespace {
// Gap between glyph and caption; dropped when either of them is empty.
constexpr int kSpacing = 4;
}

NavButton::NavButton(QWidget* parent) : QAbstractButton(parent)
{
    // Clicking never moves keyboard focus here; mouse tracking delivers move events even with no
    // button held.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void NavButton::setGlyph(const QPixmap& glyph)
{
    m_glyph = glyph;
    update();
    // The size hint depends on the glyph's size, so the layout is asked to query it again.
    updateGeometry();
}

void NavButton::setNumGlyphs(int frames)
{
    // Keeps the divisor in frame() and sizeHint() at least 1: 0 becomes 1 and 7 becomes 4.
    m_numGlyphs = std::clamp(frames, 1, 4);
    update();
}

void NavButton::setGlyphLayout(GlyphLayout layout)
{
    m_layout = layout;
    update();
}

void NavButton::setFlat(bool flat)
{
    m_flat = flat;
    // A flat button draws no background of its own, and paintEvent draws its bevel only while it
    // is pressed.
    setAttribute(Qt::WA_NoSystemBackground, flat);
    update();
}

QColor NavButton::captionColor() const
{
    // Read on every call, so a button without its own colour follows later palette changes.
    return m_captionColor.value_or(palette().color(QPalette::ButtonText));
}

void NavButton::setCaptionColor(const QColor& color)
{
    m_captionColor = color;
    update();
}

void NavButton::clearCaptionColor()
{
    m_captionColor.reset();
    update();
}

QPixmap NavButton::frame() const
{
    if (m_glyph.isNull()) return {};
    // Frame width; a 64-pixel strip of 4 frames gives 16, and any remainder columns are never
    // shown.
    const int w = m_glyph.width() / m_numGlyphs;
    // Frames: up, disabled, clicked, down.
    int index = 0;
    // Disabled takes frame 1 only when there are at least 2 frames, and pressed takes frame 2 only
    // when there are at least 3; otherwise frame 0 is used.
    if (!isEnabled() && m_numGlyphs >= 2) index = 1;
    else if (isDown() && m_numGlyphs >= 3) index = 2;
    QPixmap pix = m_glyph.copy(index * w, 0, w, m_glyph.height());
    const QImage image = m_glyph.toImage();
    // The key colour comes from the whole strip's bottom-left pixel, which lies in frame 0, and is
    // masked out of whichever frame was cut.
    const QColor transparent = image.pixelColor(0, image.height() - 1);
    pix.setMask(pix.createMaskFromColor(transparent, Qt::MaskInColor));
    // With a single frame there is no disabled picture, so the style derives a greyed one from
    // frame 0.
    if (!isEnabled() && m_numGlyphs < 2) {
        QStyleOption opt;
        opt.initFrom(this);
        pix = style()->generatedIconPixmap(QIcon::Disabled, pix, &opt);
    }
    return pix;
}

QSize NavButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    const QSize glyph = m_glyph.isNull() ? QSize() : QSize(m_glyph.width() / m_numGlyphs, m_glyph.height());
    const int gap = text.isEmpty() || glyph.isEmpty() ? 0 : kSpacing;
    const bool across = m_layout == GlyphLayout::Left || m_layout == GlyphLayout::Right;
    // Example: a 16×16 glyph and a 40×14 caption laid out Left give 16+4+40 = 60 by max(16,14) =
    // 16, and with the padding below the hint is 72×26.
    const QSize content = across ? QSize(glyph.width() + gap + text.width(), std::max(glyph.height(), text.height()))
                                 : QSize(std::max(glyph.width(), text.width()), glyph.height() + gap + text.height());
    return content + QSize(12, 10);
}

void NavButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    // The bevel is skipped only for a flat button that is not pressed; a pressed flat button gets
    // the Flat feature.
    if (!m_flat || isDown()) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        if (isDown()) opt.state |= QStyle::State_Sunken;
        else opt.state |= QStyle::State_Raised;
        if (m_flat) opt.features |= QStyleOptionButton::Flat;
        p.drawControl(QStyle::CE_PushButtonBevel, opt);
    }

    const QPixmap glyph = frame();
    const QString caption = text();
    const QSize textSize = caption.isEmpty() ? QSize() : fontMetrics().size(Qt::TextShowMnemonic, caption);
    // The pixmap size is divided by its device pixel ratio so the layout works in logical pixels.
    const QSize glyphSize = glyph.isNull() ? QSize() : glyph.size() / glyph.devicePixelRatio();
    const int gap = textSize.isEmpty() || glyphSize.isEmpty() ? 0 : kSpacing;
    const bool across = m_layout == GlyphLayout::Left || m_layout == GlyphLayout::Right;
    const QSize content = across
        ? QSize(glyphSize.width() + gap + textSize.width(), std::max(glyphSize.height(), textSize.height()))
        : QSize(std::max(glyphSize.width(), textSize.width()), glyphSize.height() + gap + textSize.height());
    // Centres the content box; while pressed it shifts by one pixel right and down.
    QPoint origin((width() - content.width()) / 2, (height() - content.height()) / 2);
    if (isDown()) origin += QPoint(1, 1);

    QRect glyphRect, textRect;
    switch (m_layout) {
    case GlyphLayout::Left:
        // Across layouts centre the glyph vertically in the box, and give the text the full box
        // height so AlignCenter centres it too.
        glyphRect = QRect(origin.x(), origin.y() + (content.height() - glyphSize.height()) / 2, glyphSize.width(), glyphSize.height());
        textRect = QRect(origin.x() + glyphSize.width() + gap, origin.y(), textSize.width(), content.height());
        break;
    case GlyphLayout::Right:
        textRect = QRect(origin.x(), origin.y(), textSize.width(), content.height());
        glyphRect = QRect(origin.x() + textSize.width() + gap, origin.y() + (content.height() - glyphSize.height()) / 2,
                          glyphSize.width(), glyphSize.height());
        break;
    case GlyphLayout::Top:
        // Stacked layouts centre the glyph horizontally and give the text the full box width.
        glyphRect = QRect(origin.x() + (content.width() - glyphSize.width()) / 2, origin.y(), glyphSize.width(), glyphSize.height());
        textRect = QRect(origin.x(), origin.y() + glyphSize.height() + gap, content.width(), textSize.height());
        break;
    case GlyphLayout::Bottom:
        textRect = QRect(origin.x(), origin.y(), content.width(), textSize.height());
        glyphRect = QRect(origin.x() + (content.width() - glyphSize.width()) / 2, origin.y() + textSize.height() + gap,
                          glyphSize.width(), glyphSize.height());
        break;
    }
    if (!glyph.isNull()) p.drawPixmap(glyphRect.topLeft(), glyph);
    if (!caption.isEmpty()) {
        // When disabled, the palette's disabled text colour is used even if the button has a
        // colour of its own.
        p.setPen(isEnabled() ? captionColor() : palette().color(QPalette::Disabled, QPalette::ButtonText));
        p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
    }
}

}  // namespace widgets
