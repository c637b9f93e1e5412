/*
 * Draws a ReportLayout to scale and edits it in place through the layout pointer it is given. All
 * geometry is in millimetres from the sheet's corner; toCanvas and toMm convert to and from widget
 * pixels through kDesk and m_scale. A mouse press copies the whole layout into m_before and picks
 * a Drag mode. Each move then sets the chosen rects or band height from that copy plus the total
 * offset since the press. Release hands the copy to `changed`. Arrow keys edit directly and report
 * a copy taken just before.
 */
#include "platform/report/designer/DesignerCanvas.h"

#include "platform/report/TextLines.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include <cmath>

namespace report {

namespace {

// The strip above each band that carries its name, and the desk round the sheet.
constexpr double kStrip = 5;
// The desk is kDesk mm on every side; toCanvas shifts by it so that the rulers, drawn at negative
// millimetres, land on the desk.
constexpr double kDesk = 8;
// How near the handle or a band's lower edge a press must be.
constexpr double kGrip = 1.5;

}  // namespace

DesignerCanvas::DesignerCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DesignerCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_rubber = new QRubberBand(QRubberBand::Rectangle, this);
}

// Items index into the layout's bands and objects, so a new layout drops the old selection.
void DesignerCanvas::setLayout(ReportLayout* layout)
{
    m_layout = layout;
    m_selection.clear();
    resize(sizeHint());
    update();
    emit selectionChanged();
}

void DesignerCanvas::setScale(double scale)
{
    // The scale is held to 1 to 20 pixels per mm; the widget is resized because sizeHint grows
    // with it.
    m_scale = std::clamp(scale, 1.0, 20.0);
    resize(sizeHint());
    update();
}

void DesignerCanvas::select(const std::set<Item>& items)
{
    m_selection = items;
    update();
    emit selectionChanged();
}

void DesignerCanvas::layoutReplaced()
{
    std::set<Item> kept;
    // Keeps an item only if its band and object indices still exist: after undo removes the only
    // object of band 2, the item {2, 0} is dropped.
    for (const Item& i : m_selection) {
        if (i.band < static_cast<int>(m_layout->bands.size())
            && i.object < static_cast<int>(m_layout->bands[static_cast<size_t>(i.band)].objects.size())) {
            kept.insert(i);
        }
    }
    m_selection = kept;
    resize(sizeHint());
    update();
    emit selectionChanged();
}

QRectF DesignerCanvas::bandArea(int band) const
{
    const PageSetup& page = m_layout->page;
    // Bands stack down from the top margin, each below a kStrip label strip. With a 10 mm margin
    // and heights 20 and 30, band 0 spans 15 to 35 and band 1 spans 40 to 70. A band index out of
    // range gives an empty rect.
    double y = page.margins.top();
    for (int b = 0; b < static_cast<int>(m_layout->bands.size()); ++b) {
        const double height = m_layout->bands[static_cast<size_t>(b)].height;
        if (b == band) {
            return {page.margins.left(), y + kStrip, page.size().width() - page.margins.left() - page.margins.right(), height};
        }
        y += kStrip + height;
    }
    return {};
}

QRectF DesignerCanvas::objectRect(const Item& item) const
{
    // Object rects are stored relative to their band's top left.
    return object(item).rect.translated(bandArea(item.band).topLeft());
}

ReportObject& DesignerCanvas::object(const Item& item) const
{
    return m_layout->bands[static_cast<size_t>(item.band)].objects[static_cast<size_t>(item.object)];
}

QPointF DesignerCanvas::toCanvas(const QPointF& mm) const
{
    // At scale 4, the sheet corner (0, 0) mm lands at (32, 32) px.
    return (mm + QPointF(kDesk, kDesk)) * m_scale;
}

QPointF DesignerCanvas::toMm(const QPointF& px) const
{
    return px / m_scale - QPointF(kDesk, kDesk);
}

double DesignerCanvas::snapped(double mm) const
{
    // With snap on, values round to kGrid, otherwise to 0.1 mm: 12.46 gives 12 or 12.5.
    return m_snap ? std::round(mm / kGrid) * kGrid : std::round(mm * 10) / 10;
}

QSize DesignerCanvas::sizeHint() const
{
    if (!m_layout) return {200, 200};
    double height = m_layout->page.size().height();
    // Bands reaching below the page make the canvas taller, with 20 mm to spare under the last
    // band.
    if (!m_layout->bands.empty()) height = std::max(height, bandArea(static_cast<int>(m_layout->bands.size()) - 1).bottom() + 20);
    return QSize(static_cast<int>((m_layout->page.size().width() + 2 * kDesk) * m_scale),
                 static_cast<int>((height + 2 * kDesk) * m_scale));
}

std::optional<DesignerCanvas::Item> DesignerCanvas::itemAt(const QPointF& mm) const
{
    // Searching from the last band and last object picks the object drawn last, on top, where
    // rects overlap.
    for (int b = static_cast<int>(m_layout->bands.size()) - 1; b >= 0; --b) {
        const auto& objects = m_layout->bands[static_cast<size_t>(b)].objects;
        for (int o = static_cast<int>(objects.size()) - 1; o >= 0; --o) {
            if (objectRect({b, o}).contains(mm)) return Item{b, o};
        }
    }
    return std::nullopt;
}

int DesignerCanvas::bandEdgeAt(const QPointF& mm) const
{
    for (int b = 0; b < static_cast<int>(m_layout->bands.size()); ++b) {
        const QRectF area = bandArea(b);
        // A press counts as on the edge within 0.75 mm (kGrip / 2) of a band's bottom and inside
        // its width.
        if (mm.x() >= area.left() && mm.x() <= area.right() && std::abs(mm.y() - area.bottom()) <= kGrip / 2) return b;
    }
    return -1;
}

void DesignerCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(150, 150, 150));
    if (!m_layout) return;
    const PageSetup& page = m_layout->page;
    const QSizeF sheet = page.size();
    const double s = m_scale;
    const auto px = [&](const QRectF& mm) { return QRectF(toCanvas(mm.topLeft()), mm.size() * s); };
    // The white sheet is at least 10 mm taller than the last band.
    const double sheetHeight = std::max(sheet.height(), m_layout->bands.empty() ? 0.0 : bandArea(static_cast<int>(m_layout->bands.size()) - 1).bottom() + 10);
    p.fillRect(px({0, 0, sheet.width(), sheetHeight}), Qt::white);
    // Rulers along the top and the left, in millimetres from the sheet's edge.
    p.setPen(QColor(40, 40, 40));
    QFont digits = font();
    digits.setPixelSize(std::max(8, static_cast<int>(2.2 * s)));
    p.setFont(digits);
    for (int mm = 0; mm <= static_cast<int>(std::max(sheet.width(), sheetHeight)); ++mm) {
        // Ticks are 3 mm long every 10 mm, 2 mm every 5 and 1 mm otherwise.
        const double tick = mm % 10 == 0 ? 3 : mm % 5 == 0 ? 2 : 1;
        if (mm <= sheet.width()) {
            p.drawLine(toCanvas({double(mm), -tick}), toCanvas({double(mm), 0}));
            if (mm % 10 == 0) p.drawText(toCanvas({mm + 0.4, -3.2}), QString::number(mm));
        }
        if (mm <= sheetHeight) {
            p.drawLine(toCanvas({-tick, double(mm)}), toCanvas({0, double(mm)}));
            if (mm % 10 == 0) p.drawText(toCanvas({-kDesk + 0.3, mm - 0.4}), QString::number(mm));
        }
    }
    // The margins and a 5 mm grid inside them.
    p.setPen(QPen(QColor(120, 160, 220), 1, Qt::DashLine));
    p.drawRect(px({page.margins.left(), page.margins.top(), sheet.width() - page.margins.left() - page.margins.right(),
                   sheet.height() - page.margins.top() - page.margins.bottom()}));
    for (int b = 0; b < static_cast<int>(m_layout->bands.size()); ++b) {
        const Band& band = m_layout->bands[static_cast<size_t>(b)];
        const QRectF area = bandArea(b);
        const QRectF strip(area.left(), area.top() - kStrip, area.width(), kStrip);
        p.fillRect(px(strip), QColor(225, 230, 240));
        p.setPen(QColor(60, 60, 90));
        QFont label = font();
        label.setPixelSize(std::max(9, static_cast<int>(kStrip * s * 0.6)));
        p.setFont(label);
        QString name = bandKindCaption(band.kind) + QStringLiteral(": ") + band.name;
        if (!band.dataSet.isEmpty()) name += QStringLiteral(" (") + band.dataSet + QLatin1Char(')');
        p.drawText(px(strip).adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
        p.setPen(QPen(QColor(230, 230, 230), 1, Qt::DotLine));
        for (double x = area.left() + 5; x < area.right(); x += 5) p.drawLine(toCanvas({x, area.top()}), toCanvas({x, area.bottom()}));
        for (double y = area.top() + 5; y < area.bottom(); y += 5) p.drawLine(toCanvas({area.left(), y}), toCanvas({area.right(), y}));
        p.setPen(QPen(QColor(120, 120, 160), 1));
        p.drawLine(toCanvas(area.bottomLeft()), toCanvas(area.bottomRight()));
        for (int o = 0; o < static_cast<int>(band.objects.size()); ++o) {
            const ReportObject& object = band.objects[static_cast<size_t>(o)];
            const QRectF r = px(objectRect({b, o}));
            p.save();
            // Clipping to the rect plus a pixel keeps wrapped text out of neighbouring objects.
            p.setClipRect(r.adjusted(-1, -1, 1, 1));
            if (object.kind == ReportObject::Kind::Picture) {
                p.fillRect(r, QColor(240, 245, 255));
                p.setPen(QColor(90, 90, 140));
                p.drawText(r, Qt::AlignCenter, QStringLiteral("画像\n") + object.dataField);
            } else {
                const FontStyle style = object.ownFont ? object.font : page.font;
                QFont f = TextLines::font(style);
                // The font at this scale: its reference size is 720 dpi.
                f.setPixelSize(std::max(1, static_cast<int>(style.pointSize / 72.0 * 25.4 * s)));
                p.setFont(f);
                p.setPen(Qt::black);
                const Qt::Alignment across = object.alignment & (Qt::AlignRight | Qt::AlignHCenter);
                // Only the horizontal alignment is kept; text starts at the top, wraps, is inset
                // by gapX on both sides and by gapY at the top.
                const int flags = Qt::AlignTop | Qt::TextWordWrap | static_cast<int>(across ? across : Qt::AlignLeft);
                p.drawText(r.adjusted(object.gapX * s, object.gapY * s, -object.gapX * s, 0), flags, object.text);
            }
            p.restore();
            // Framed objects show their frame's style; unframed ones a light dotted outline.
            p.setPen(object.frame.any() ? QPen(Qt::black, 1, object.frame.style) : QPen(QColor(190, 190, 190), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            if (m_selection.count({b, o})) {
                p.setPen(QPen(QColor(0, 100, 230), 2));
                p.drawRect(r.adjusted(-1, -1, 1, 1));
                p.fillRect(QRectF(r.bottomRight() - QPointF(kGrip * s, kGrip * s), QSizeF(kGrip * s, kGrip * s)), QColor(0, 100, 230));
            }
        }
    }
}

void DesignerCanvas::mousePressEvent(QMouseEvent* event)
{
    if (!m_layout || event->button() != Qt::LeftButton) return;
    setFocus();
    const QPointF mm = toMm(event->position());
    m_pressMm = mm;
    // Moves are computed from this copy, and release compares against it to skip unchanged drags.
    m_before = *m_layout;
    if (m_selection.size() == 1) {
        const QRectF r = objectRect(*m_selection.begin());
        // The resize handle is offered only with one object chosen, within kGrip mm of its lower
        // right corner.
        if (std::abs(mm.x() - r.right()) <= kGrip && std::abs(mm.y() - r.bottom()) <= kGrip) {
            m_drag = Drag::Resize;
            return;
        }
    }
    if (const auto item = itemAt(mm)) {
        if (event->modifiers() & Qt::ControlModifier) {
            std::set<Item> s = m_selection;
            if (!s.erase(*item)) s.insert(*item);
            select(s);
            m_drag = Drag::None;
            return;
        }
        // Pressing an object that is already chosen keeps the whole selection, so all of it moves
        // together.
        if (!m_selection.count(*item)) select({*item});
        m_drag = Drag::Move;
        return;
    }
    m_dragBand = bandEdgeAt(mm);
    if (m_dragBand >= 0) {
        m_drag = Drag::BandHeight;
        return;
    }
    // An empty spot starts a frame, tracked in widget pixels.
    m_drag = Drag::Frame;
    m_rubberOrigin = event->position().toPoint();
    m_rubber->setGeometry(QRect(m_rubberOrigin, QSize()));
    m_rubber->show();
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_layout) return;
    const QPointF mm = toMm(event->position());
    if (m_drag == Drag::None) {
        // With no drag, the vertical resize cursor shows over a band edge not covered by an
        // object.
        const bool edge = bandEdgeAt(mm) >= 0 && !itemAt(mm);
        setCursor(edge ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    const QPointF delta = mm - m_pressMm;
    switch (m_drag) {
    case Drag::Move:
        for (const Item& i : m_selection) {
            const QRectF was = m_before.bands[static_cast<size_t>(i.band)].objects[static_cast<size_t>(i.object)].rect;
            // Setting each rect from the copy plus the total offset keeps rounding from building
            // up over a drag: left 12.3 moved 4.6 is snapped(16.9), 17 with snap on.
            object(i).rect.moveTopLeft({snapped(was.left() + delta.x()), snapped(was.top() + delta.y())});
        }
        break;
    case Drag::Resize:
        for (const Item& i : m_selection) {
            const QRectF was = m_before.bands[static_cast<size_t>(i.band)].objects[static_cast<size_t>(i.object)].rect;
            // Width and height stay at least 1 mm.
            object(i).rect.setWidth(std::max(1.0, snapped(was.width() + delta.x())));
            object(i).rect.setHeight(std::max(1.0, snapped(was.height() + delta.y())));
        }
        break;
    case Drag::BandHeight: {
        const double was = m_before.bands[static_cast<size_t>(m_dragBand)].height;
        m_layout->bands[static_cast<size_t>(m_dragBand)].height = std::max(1.0, snapped(was + delta.y()));
        // Band heights decide the canvas height, so the widget is resized while dragging.
        resize(sizeHint());
        break;
    }
    case Drag::Frame: m_rubber->setGeometry(QRect(m_rubberOrigin, event->position().toPoint()).normalized()); break;
    case Drag::None: break;
    }
    update();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_layout || event->button() != Qt::LeftButton) return;
    // m_drag goes back to None here, so later moves only update the cursor.
    const Drag drag = std::exchange(m_drag, Drag::None);
    if (drag == Drag::Frame) {
        m_rubber->hide();
        const QRectF chosen(toMm(m_rubber->geometry().topLeft()), toMm(m_rubber->geometry().bottomRight()));
        std::set<Item> s = event->modifiers() & Qt::ControlModifier ? m_selection : std::set<Item>{};
        for (int b = 0; b < static_cast<int>(m_layout->bands.size()); ++b) {
            for (int o = 0; o < static_cast<int>(m_layout->bands[static_cast<size_t>(b)].objects.size()); ++o) {
                // Each object the frame touches is chosen; with Ctrl it is added to the earlier
                // choice.
                if (chosen.intersects(objectRect({b, o}))) s.insert({b, o});
            }
        }
        select(s);
        return;
    }
    // Nothing is reported for a click without change or when no `changed` is set.
    if (drag == Drag::None || *m_layout == m_before || !changed) return;
    // Indexed by the Drag value, so Move, Resize and BandHeight each get their own label.
    static const QString what[] = {{}, QStringLiteral("移動"), QStringLiteral("大きさ"), QStringLiteral("バンドの高さ"), {}};
    changed(m_before, what[static_cast<int>(drag)]);
    emit selectionChanged();
}

void DesignerCanvas::keyPressEvent(QKeyEvent* event)
{
    // With nothing chosen, keys go to QWidget's handling.
    if (!m_layout || m_selection.empty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    QPointF step;
    switch (event->key()) {
    case Qt::Key_Left: step = {-kGrid, 0}; break;
    case Qt::Key_Right: step = {kGrid, 0}; break;
    case Qt::Key_Up: step = {0, -kGrid}; break;
    case Qt::Key_Down: step = {0, kGrid}; break;
    default: QWidget::keyPressEvent(event); return;
    }
    // Ctrl moves by a tenth of the grid.
    if (event->modifiers() & Qt::ControlModifier) step /= 10;
    const ReportLayout before = *m_layout;
    // Shift with the arrows resizes instead of moving, keeping 1 mm at least.
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    for (const Item& i : m_selection) {
        QRectF& r = object(i).rect;
        if (resize) {
            r.setWidth(std::max(1.0, r.width() + step.x()));
            r.setHeight(std::max(1.0, r.height() + step.y()));
        } else {
            r.translate(step);
        }
        // Rounding to 0.01 mm keeps repeated tenth-of-grid steps from collecting floating-point
        // error.
        r = QRectF(std::round(r.left() * 100) / 100, std::round(r.top() * 100) / 100, std::round(r.width() * 100) / 100,
                   std::round(r.height() * 100) / 100);
    }
    update();
    // Each arrow press is reported as its own change.
    if (changed) changed(before, resize ? QStringLiteral("大きさ") : QStringLiteral("移動"));
    emit selectionChanged();
}

}  // namespace report
