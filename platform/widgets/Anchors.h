#pragma once

#include <QFlags>

class QWidget;

namespace widgets {

enum class Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

// Keeps `widget` at its distances from the named edges of its parent when the
// parent is resized: anchored left and right it stretches, right only it
// moves. Call once the widget has its designed geometry inside a parent of its
// designed size.
void setAnchors(QWidget* widget, Anchors anchors);

}  // namespace widgets
