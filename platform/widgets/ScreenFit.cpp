/*
 * Places a saved window rectangle on the screens there are now. The screen showing the widest part
 * of the window's top strip is its home. If that part is wide enough, the rectangle keeps its
 * place, clamped inside that screen; otherwise it is centred on the first screen in the list. The
 * session overload lists the primary screen first, so that fallback is the primary screen.
 */
#include "platform/widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace widgets {

namespace {
// The strip along a window's top that must show for it to be dragged.
constexpr int kGripHeight = 30;
// The least width of the top strip that must lie on one screen, or the window's whole width when
// it is narrower.
constexpr int kGripWidth = 100;
}  // namespace

QRect fitOnScreens(const QRect& wanted, const QList<QRect>& screens, const QSize& least)
{
    if (screens.isEmpty()) return wanted;
    const QRect grip(wanted.left(), wanted.top(), wanted.width(), kGripHeight);
    const QRect* home = nullptr;
    int shown = 0;
    for (const QRect& screen : screens) {
        // Only a strictly wider overlap replaces the home, so on a tie the earlier screen wins.
        const int width = grip.intersected(screen).width();
        if (width > shown) {
            shown = width;
            home = &screen;
        }
    }
    // Example: an 800-wide window with 60 pixels of its strip on a screen is unreachable because
    // 60 < 100, while an 80-wide window needs only 80.
    const bool reachable = home && shown >= std::min(kGripWidth, wanted.width());
    const QRect& screen = reachable ? *home : screens.front();
    // Each side is capped at the screen's and then raised to the least size: a wanted width of
    // 2000 on a 1920 screen with least 400 gives 1920.
    QRect placed(wanted.topLeft(), QSize(std::max(least.width(), std::min(wanted.width(), screen.width())),
                                         std::max(least.height(), std::min(wanted.height(), screen.height()))));
    if (!reachable) {
        placed.moveCenter(screen.center());
        // A window taller than the screen because of its least size is pushed down so its top edge
        // is not above the screen.
        placed.moveTop(std::max(placed.top(), screen.top()));
        return placed;
    }
    // On its screen, whole where it fits and with its top edge in any case.
    if (placed.right() > screen.right()) placed.moveRight(screen.right());
    if (placed.bottom() > screen.bottom()) placed.moveBottom(screen.bottom());
    if (placed.left() < screen.left()) placed.moveLeft(screen.left());
    // Top is corrected last, so when the window is still taller than the screen the top edge wins
    // over the bottom.
    if (placed.top() < screen.top()) placed.moveTop(screen.top());
    return placed;
}

QRect fitOnScreens(const QRect& wanted, const QSize& least)
{
    QList<QRect> screens;
    // The primary screen goes first so the fallback in the other overload lands on it.
    if (const QScreen* primary = QGuiApplication::primaryScreen()) screens << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) screens << screen->availableGeometry();
    }
    return fitOnScreens(wanted, screens, least);
}

void centreOnScreen(QWidget& window)
{
    // Aligns the widget's own rectangle centre with the centre of the available area; nothing
    // moves when there is no primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

}  // namespace widgets
