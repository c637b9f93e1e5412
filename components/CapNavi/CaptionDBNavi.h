#pragma once

#include "platform/widgets/DBNavigator.h"

#include <QColor>
#include <QPixmap>
#include <QStringList>

#include <array>

namespace capnavi {

using widgets::NavigateBtn;

// Where the glyph sits relative to the caption, handed to every button.
enum class TCaptionLayout { cbLeft, cbRight, cbTop, cbBottom };
// Border lines drawn on a flat navigator.
enum class TNaviBorders { nbNone, nbFrame, nbTopBottom, nbLeftRight };

// The program's record navigator: every button shows a caption beside its
// glyph, glyphs come from the program's own bitmaps and can be replaced per
// button, the caption under the pointer is drawn in a highlight colour, and a
// flat navigator tiles a background bitmap and draws etched border lines.
class TCaptionDBNavi : public widgets::DBNavigator {
    Q_OBJECT
public:
    explicit TCaptionDBNavi(QWidget* parent = nullptr);

    // Call once the owner has set the properties, as a form does when it has
    // loaded: applies glyphs, captions and the replacement glyphs.
    void Loaded();

    QColor color() const;
    void setColor(const QColor& color);

    QPixmap backBitmap() const { return m_backBitmap; }
    void setBackBitmap(const QPixmap& bitmap);
    // The replacement glyph of `button`; empty: the default glyph.
    QPixmap bmp(NavigateBtn button) const { return m_bmp[index(button)]; }
    void setBmp(NavigateBtn button, const QPixmap& bitmap);

    QStringList captions() const { return m_captions; }
    void setCaptions(const QStringList& captions);
    TCaptionLayout captionLayout() const { return m_captionLayout; }
    void setCaptionLayout(TCaptionLayout layout);
    TNaviBorders naviBorders() const { return m_naviBorders; }
    void setNaviBorders(TNaviBorders borders);
    QColor onMoveColor() const { return m_onMoveColor; }
    void setOnMoveColor(const QColor& color);
    bool showCaption() const { return m_showCaption; }
    void setShowCaption(bool on);
    bool showGlyph() const { return m_showGlyph; }
    void setShowGlyph(bool on);

    // Width of the first button after the last size change.
    int BtnWidth() const { return m_btnWidth; }

    // The caption colour buttons have when the pointer is not over them.
    QColor fontColor() const;

    static QString defaultCaption(NavigateBtn button);
    // The program's glyph bitmap `name` ("DB_FIRST" ...), matched without
    // regard to case. A missing one is an error ("%1 リソースが見つかりません").
    static QPixmap loadGlyphResource(const QString& name);

signals:
    // The pointer moved over the navigator; `button` is the one under it.
    void naviMouseMove(Qt::KeyboardModifiers shift, int x, int y, widgets::NavigateBtn button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void buttonsLaidOut() override;

private:
    void UpdateCaptions();
    void applyGlyphs();
    void UpdateGlyphs();
    void naviButtonMouseMove(int buttonIndex, const QPoint& navigatorPos, Qt::KeyboardModifiers shift);
    void resetCaptionColors();
    int buttonAt(const QPoint& pos) const;

    QPixmap m_backBitmap;
    int m_btnWidth = 0;
    QStringList m_captions;
    TCaptionLayout m_captionLayout = TCaptionLayout::cbLeft;
    TNaviBorders m_naviBorders = TNaviBorders::nbFrame;
    bool m_showCaption = true;
    bool m_showGlyph = true;
    QColor m_onMoveColor;
    std::array<QPixmap, widgets::kNavigateButtonCount> m_bmp;
};

}  // namespace capnavi
