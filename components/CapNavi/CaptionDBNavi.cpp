/*
 * Extends the platform DBNavigator with captions, replaceable glyph bitmaps, pointer highlighting
 * and flat-style borders. Settings are kept in members and pushed to the buttons by
 * UpdateCaptions, applyGlyphs and UpdateGlyphs. applyGlyphs loads the default glyphs and then lets
 * UpdateGlyphs lay any replacement bitmaps over them, the order that Loaded() follows. The
 * navigator filters each button's events, so a move over an enabled button colours its caption and
 * emits naviMouseMove. A move over a disabled button reaches mouseMoveEvent instead.
 */
#include "components/CapNavi/CaptionDBNavi.h"

#include "platform/widgets/NavButton.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>

#include <stdexcept>

namespace capnavi {

namespace {

constexpr int kCount = widgets::kNavigateButtonCount;

// kWords and kCaptions follow the NavigateBtn order; each word names its default glyph as
// db_<word>.
const char* const kWords[kCount] = {"FIRST", "PRIOR", "NEXT", "LAST", "INSERT",
                                    "DELETE", "EDIT", "POST", "CANCEL", "REFRESH"};
// Each caption starts with '&', marking its first letter as the button's shortcut.
const char* const kCaptions[kCount] = {"&First", "&Prior", "&Next", "&Last", "&Insert",
                                       "&Delete", "&Edit", "&Post", "&Cancel", "&Refresh"};

NavigateBtn buttonOf(int i)
{
    return static_cast<NavigateBtn>(i);
}

// Pixels from `a` up to, but not including, `b` (a horizontal or vertical run),
// as the platform draws lines.
void segment(QPainter& p, QPoint a, QPoint b)
{
    // step is the sign of the run on each axis, for example (1,0) for a run to the right, and
    // drawing to b - step leaves out the end pixel. Example: a = (0,5) and b = (10,5) draws x 0 to
    // 9. A run of zero length draws nothing.
    const QPoint step((b.x() > a.x()) - (b.x() < a.x()), (b.y() > a.y()) - (b.y() < a.y()));
    if (step.isNull()) return;
    p.drawLine(a, b - step);
}

void polyline(QPainter& p, std::initializer_list<QPoint> points)
{
    const QPoint* prev = nullptr;
    for (const QPoint& pt : points) {
        if (prev) segment(p, *prev, pt);
        prev = &pt;
    }
}

// The outline of the rectangle (l, t)-(r, b): left and top edges, then right and bottom.
void outline(QPainter& p, int l, int t, int r, int b)
{
    // Because each segment stops one pixel short of its end, the four runs meet without overlap
    // and every pixel of the outline is drawn once.
    polyline(p, {{l, b}, {l, t}, {r, t}});
    polyline(p, {{r, t}, {r, b}, {l, b}});
}

}  // namespace

TCaptionDBNavi::TCaptionDBNavi(QWidget* parent) : widgets::DBNavigator(parent)
{
    // The widget is not opaque and fills itself, so the window colour set by setColor is painted
    // before paintEvent draws.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(true);
    setMouseTracking(true);
    resize(451, 40);
    m_naviBorders = TNaviBorders::nbFrame;
    m_showGlyph = true;
    m_showCaption = true;
    m_onMoveColor = QColor(0, 0, 255);
    // The filter goes on each button so that eventFilter sees their moves and leaves.
    for (int i = 0; i < kCount; ++i) button(buttonOf(i))->installEventFilter(this);
    UpdateCaptions();
    // m_captionLayout starts at cbLeft, so cbBottom counts as a change and reaches every button;
    // cbLeft here would return early.
    setCaptionLayout(TCaptionLayout::cbBottom);
}

QString TCaptionDBNavi::defaultCaption(NavigateBtn b)
{
    return QString::fromLatin1(kCaptions[index(b)]);
}

QPixmap TCaptionDBNavi::loadGlyphResource(const QString& name)
{
    const QDir dir(QStringLiteral(":/capnavi/glyphs"));
    for (const QString& file : dir.entryList(QDir::Files)) {
        // Names are compared by base name without extension, ignoring case, and the first match in
        // the directory listing wins.
        if (QFileInfo(file).completeBaseName().compare(name, Qt::CaseInsensitive) == 0) {
            return QPixmap(dir.filePath(file));
        }
    }
    throw std::runtime_error(QStringLiteral("%1 リソースが見つかりません").arg(name).toStdString());
}

void TCaptionDBNavi::Loaded()
{
    applyGlyphs();
    UpdateCaptions();
    UpdateGlyphs();
}

QColor TCaptionDBNavi::color() const
{
    return palette().color(QPalette::Window);
}

void TCaptionDBNavi::setColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

void TCaptionDBNavi::setBackBitmap(const QPixmap& bitmap)
{
    m_backBitmap = bitmap;
    // With a background bitmap set, the window colour goes back to the button colour of a default
    // palette.
    if (!m_backBitmap.isNull()) setColor(QPalette().color(QPalette::Button));
    update();
}

void TCaptionDBNavi::setBmp(NavigateBtn b, const QPixmap& bitmap)
{
    m_bmp[index(b)] = bitmap;
    if (!m_showGlyph) return;
    // A non-empty bitmap goes through UpdateGlyphs, which reapplies every replacement; an empty
    // one restores the default glyph for this button only. While glyphs are hidden the bitmap is
    // only stored.
    if (bitmap.height() > 0) {
        UpdateGlyphs();
    } else {
        widgets::NavButton* nb = button(b);
        nb->setGlyph(loadGlyphResource(QStringLiteral("db_%1").arg(QLatin1String(kWords[index(b)]))));
        nb->setNumGlyphs(2);
    }
}

void TCaptionDBNavi::setCaptions(const QStringList& captions)
{
    m_captions = captions;
    UpdateCaptions();
}

void TCaptionDBNavi::setCaptionLayout(TCaptionLayout layout)
{
    if (layout == m_captionLayout) return;
    m_captionLayout = layout;
    for (int i = 0; i < kCount; ++i) {
        // The value is passed through as an int, so GlyphLayout must list its values in the same
        // order as TCaptionLayout.
        button(buttonOf(i))->setGlyphLayout(static_cast<widgets::GlyphLayout>(static_cast<int>(layout)));
    }
    update();
}

void TCaptionDBNavi::setNaviBorders(TNaviBorders borders)
{
    if (borders == m_naviBorders) return;
    m_naviBorders = borders;
    update();
}

void TCaptionDBNavi::setOnMoveColor(const QColor& color)
{
    m_onMoveColor = color;
}

void TCaptionDBNavi::setShowCaption(bool on)
{
    m_showCaption = on;
    UpdateCaptions();
    update();
}

void TCaptionDBNavi::setShowGlyph(bool on)
{
    m_showGlyph = on;
    applyGlyphs();
}

QColor TCaptionDBNavi::fontColor() const
{
    return palette().color(QPalette::ButtonText);
}

void TCaptionDBNavi::UpdateCaptions()
{
    for (int i = 0; i < kCount; ++i) {
        widgets::NavButton* nb = button(buttonOf(i));
        // Each button first gets its default caption, or none. Any non-empty entry of m_captions
        // then replaces it; entries past the button count are ignored, and an empty entry keeps
        // the default.
        nb->setText(m_showCaption ? QString::fromLatin1(kCaptions[i]) : QString());
        // kCaptions[i] + 1 skips the '&', so the object name is "First", "Prior" and so on.
        nb->setObjectName(QString::fromLatin1(kCaptions[i] + 1));
    }
    if (!m_showCaption) return;
    for (int j = 0; j < m_captions.size() && j < kCount; ++j) {
        if (!m_captions[j].isEmpty()) button(buttonOf(j))->setText(m_captions[j]);
    }
}

void TCaptionDBNavi::applyGlyphs()
{
    for (int i = 0; i < kCount; ++i) {
        widgets::NavButton* nb = button(buttonOf(i));
        if (m_showGlyph) {
            // A missing default glyph throws here, and the buttons before it have already been
            // changed.
            nb->setGlyph(loadGlyphResource(QStringLiteral("db_%1").arg(QLatin1String(kWords[i]))));
            nb->setNumGlyphs(2);
        } else {
            nb->setGlyph(QPixmap());
        }
    }
    // This runs last so replacement bitmaps win over the defaults just loaded.
    UpdateGlyphs();
}

void TCaptionDBNavi::UpdateGlyphs()
{
    if (!m_showGlyph) return;
    for (int i = 0; i < kCount; ++i) {
        const QPixmap& bmp = m_bmp[i];
        if (bmp.height() <= 0) continue;
        widgets::NavButton* nb = button(buttonOf(i));
        nb->setGlyph(bmp);
        // A bitmap whose width is a whole multiple of its height holds that many square frames: 64
        // × 16 gives 4, and more than 4 falls back to 1. Other widths keep the button's previous
        // frame count.
        if (bmp.width() % bmp.height() == 0) {
            const int frames = bmp.width() / bmp.height();
            nb->setNumGlyphs(frames > 4 ? 1 : frames);
        }
    }
}

void TCaptionDBNavi::paintEvent(QPaintEvent*)
{
    // Only a flat navigator draws its own background bitmap and border lines.
    if (!isFlat()) return;
    QPainter p(this);
    const int W = width();
    const int H = height();
    if (m_backBitmap.height() > 0) {
        const int w = m_backBitmap.width();
        const int h = m_backBitmap.height();
        // Tiles are drawn (W/w + 1) × (H/h + 1) times from the top left, so a partial tile covers
        // the right and bottom edges. Example: W = 451 and w = 100 give tiles at x 0, 100, 200,
        // 300 and 400.
        const int nx = W / w;
        const int ny = H / h;
        for (int i = 1; i <= nx + 1; ++i) {
            for (int j = 1; j <= ny + 1; ++j) {
                p.drawPixmap(QRect((i - 1) * w, (j - 1) * h, w, h), m_backBitmap, QRect(0, 0, w, h));
            }
        }
    }
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    auto pen = [&p](const QColor& c) { p.setPen(QPen(c, 1)); };
    switch (m_naviBorders) {
    case TNaviBorders::nbNone:
        break;
    case TNaviBorders::nbFrame:
        // The highlight outline goes one pixel down and right first, then the shadow outline at
        // the origin, so the shadow wins wherever the two overlap.
        pen(highlight);
        outline(p, 1, 1, W - 1, H - 1);
        pen(shadow);
        outline(p, 0, 0, W - 2, H - 2);
        break;
    case TNaviBorders::nbTopBottom:
        // Each pair holds a row and its colour: shadow then highlight at the top, and again at the
        // bottom. Each runs across the full width, since segment stops before W.
        for (auto [y, c] : {std::pair{0, shadow}, {1, highlight}, {H - 2, shadow}, {H - 1, highlight}}) {
            pen(c);
            segment(p, {0, y}, {W, y});
        }
        break;
    case TNaviBorders::nbLeftRight:
        for (auto [x, c] : {std::pair{0, shadow}, {1, highlight}, {W - 2, shadow}, {W - 1, highlight}}) {
            pen(c);
            segment(p, {x, 0}, {x, H});
        }
        break;
    }
}

int TCaptionDBNavi::buttonAt(const QPoint& pos) const
{
    for (int i = 0; i < kCount; ++i) {
        if (button(buttonOf(i))->geometry().contains(pos)) return i;
    }
    return -1;
}

void TCaptionDBNavi::naviButtonMouseMove(int buttonIndex, const QPoint& pos, Qt::KeyboardModifiers shift)
{
    // The highlighted button is found again from the navigator position, while the signal reports
    // buttonIndex.
    const int under = buttonAt(pos);
    for (int i = 0; i < kCount; ++i) {
        widgets::NavButton* nb = button(buttonOf(i));
        if (i == under) {
            if (nb->captionColor() != m_onMoveColor) nb->setCaptionColor(m_onMoveColor);
        } else if (nb->captionColor() != fontColor()) {
            nb->clearCaptionColor();
        }
    }
    emit naviMouseMove(shift, pos.x(), pos.y(), buttonOf(buttonIndex));
}

void TCaptionDBNavi::mouseMoveEvent(QMouseEvent* event)
{
    // A disabled button under the pointer hands its moves here; an enabled
    // one has reported them through the event filter already.
    const QPoint pos = event->position().toPoint();
    const int under = buttonAt(pos);
    if (under >= 0 && !button(buttonOf(under))->isEnabled()) emit naviMouseMove(event->modifiers(), pos.x(), pos.y(), buttonOf(under));
    widgets::DBNavigator::mouseMoveEvent(event);
}

void TCaptionDBNavi::resetCaptionColors()
{
    for (int i = 0; i < kCount; ++i) {
        widgets::NavButton* nb = button(buttonOf(i));
        if (nb->captionColor() != fontColor()) nb->clearCaptionColor();
    }
}

void TCaptionDBNavi::leaveEvent(QEvent* event)
{
    resetCaptionColors();
    widgets::DBNavigator::leaveEvent(event);
}

bool TCaptionDBNavi::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < kCount; ++i) {
        widgets::NavButton* nb = button(buttonOf(i));
        if (watched != nb) continue;
        if (event->type() == QEvent::MouseMove && nb->isEnabled()) {
            auto* me = static_cast<QMouseEvent*>(event);
            // The button-local position is mapped into navigator coordinates, which buttonAt and
            // the signal expect.
            naviButtonMouseMove(i, nb->mapTo(this, me->position().toPoint()), me->modifiers());
        } else if (event->type() == QEvent::Leave) {
            resetCaptionColors();
        }
        break;
    }
    // The event is never consumed here; the base class filter decides.
    return widgets::DBNavigator::eventFilter(watched, event);
}

void TCaptionDBNavi::buttonsLaidOut()
{
    // Runs after each layout of the buttons, so BtnWidth follows resizes.
    m_btnWidth = button(NavigateBtn::First)->width();
}

}  // namespace capnavi
