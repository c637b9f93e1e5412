#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

namespace widgets {

// Where a window kept at `wanted` (its outer bounds) is shown again on the
// screens there are now (their available areas): where it was while its top
// edge, by which it is dragged, lies on one of them; otherwise in the middle
// of the first, as after a screen was taken away. Never larger than the
// screen it lands on, unless its least size is.
QRect fitOnScreens(const QRect& wanted, const QList<QRect>& screens, const QSize& least);

// The same over the screens of this session.
QRect fitOnScreens(const QRect& wanted, const QSize& least);

// Puts `window` in the middle of the primary screen's available area; a
// dialog then stays there instead of following its parent.
void centreOnScreen(QWidget& window);

}  // namespace widgets
