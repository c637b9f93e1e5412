#pragma once

#include "platform/report/ReportLayout.h"

#include <QWidget>

#include <functional>
#include <set>

class QRubberBand;

namespace report {

// The layout drawn to scale: the sheet with its margins, the bands one under
// another with their names, the objects in their places and fonts, a grid.
// Objects are chosen by click (Ctrl adds) or by dragging a frame round them,
// moved by mouse or arrow keys, resized by the handle at their lower right
// (or Shift with the arrows); a band's height by dragging its lower edge.
// Each finished change is handed to `changed` with the layout before it.
class DesignerCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignerCanvas(QWidget* parent = nullptr);

    struct Item {
        int band = -1;
        int object = -1;
        auto operator<=>(const Item&) const = default;
    };

    void setLayout(ReportLayout* layout);
    ReportLayout* reportLayout() const { return m_layout; }
    // Pixels per millimetre.
    void setScale(double scale);
    double scale() const { return m_scale; }
    void setSnap(bool on) { m_snap = on; }
    bool snap() const { return m_snap; }
    static constexpr double kGrid = 1.0;

    const std::set<Item>& selection() const { return m_selection; }
    void select(const std::set<Item>& items);
    // The layout changed under the canvas (undo, the property panel): drop choices that went.
    void layoutReplaced();

    // Where a band's area and an object lie on the canvas, in millimetres from the sheet's corner.
    QRectF bandArea(int band) const;
    QRectF objectRect(const Item& item) const;
    QPointF toCanvas(const QPointF& mm) const;

    // Called with the layout as it was before each finished change.
    std::function<void(const ReportLayout& before, const QString& what)> changed;

    QSize sizeHint() const override;

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight, Frame };
    QPointF toMm(const QPointF& px) const;
    double snapped(double mm) const;
    std::optional<Item> itemAt(const QPointF& mm) const;
    int bandEdgeAt(const QPointF& mm) const;
    ReportObject& object(const Item& item) const;

    ReportLayout* m_layout = nullptr;
    double m_scale = 4;
    bool m_snap = true;
    std::set<Item> m_selection;
    Drag m_drag = Drag::None;
    QPointF m_pressMm;
    ReportLayout m_before;
    int m_dragBand = -1;
    QRubberBand* m_rubber = nullptr;
    QPoint m_rubberOrigin;
};

}  // namespace report
