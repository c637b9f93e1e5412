#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

#include <optional>

namespace widgets {

// Where the glyph sits relative to the caption.
enum class GlyphLayout { Left, Right, Top, Bottom };

// A navigator button: a glyph bitmap holding one or more frames side by side
// (normal, disabled, ...) whose bottom-left colour is transparent, and a
// caption beside it, both centred together 4 pixels apart.
class NavButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit NavButton(QWidget* parent = nullptr);

    QPixmap glyph() const { return m_glyph; }
    void setGlyph(const QPixmap& glyph);
    int numGlyphs() const { return m_numGlyphs; }
    void setNumGlyphs(int frames);
    GlyphLayout glyphLayout() const { return m_layout; }
    void setGlyphLayout(GlyphLayout layout);
    bool isFlat() const { return m_flat; }
    void setFlat(bool flat);

    // The caption's colour; without one of its own the button follows its font's.
    QColor captionColor() const;
    bool hasCaptionColor() const { return m_captionColor.has_value(); }
    void setCaptionColor(const QColor& color);
    void clearCaptionColor();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {20, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap frame() const;

    QPixmap m_glyph;
    int m_numGlyphs = 1;
    GlyphLayout m_layout = GlyphLayout::Left;
    bool m_flat = false;
    std::optional<QColor> m_captionColor;
};

}  // namespace widgets
