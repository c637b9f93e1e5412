/*
 * Keeps child widgets at fixed distances from their parent's right and bottom edges across
 * resizes. setAnchors finds or creates the one AnchorKeeper per parent, tagged by object name, and
 * registers the widget with its geometry at that moment. The keeper filters the parent's Resize
 * events and recomputes each registered child from its recorded rectangle and the parent's growth
 * since the keeper was made.
 */
#include "platform/widgets/Anchors.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace widgets {

namespace {

// Watches one parent and moves its anchored children when it is resized.
class AnchorKeeper : public QObject {
public:
    explicit AnchorKeeper(QWidget* parent) : QObject(parent), m_parent(parent), m_size(parent->size())
    {
        setObjectName(QStringLiteral("AnchorKeeper"));
        parent->installEventFilter(this);
    }

    void add(QWidget* widget, Anchors anchors)
    {
        m_children.push_back({widget, anchors, widget->geometry()});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_parent && event->type() == QEvent::Resize) {
            // Growth is measured from the size when the keeper was created, not from the last
            // resize: a parent made 400 wide and now 500 gives dw 100.
            const int dw = m_parent->width() - m_size.width();
            const int dh = m_parent->height() - m_size.height();
            for (const Child& c : m_children) {
                if (!c.widget) continue;
                QRect r = c.designed;
                if (c.anchors.testFlag(Anchor::Right)) {
                    // Left and right: a width of 200 becomes 300. Right only: the left edge moves
                    // by 100. Shrinking clamps the width at 0.
                    if (c.anchors.testFlag(Anchor::Left)) r.setWidth(std::max(r.width() + dw, 0));
                    else r.moveLeft(r.left() + dw);
                }
                if (c.anchors.testFlag(Anchor::Bottom)) {
                    if (c.anchors.testFlag(Anchor::Top)) r.setHeight(std::max(r.height() + dh, 0));
                    else r.moveTop(r.top() + dh);
                }
                c.widget->setGeometry(r);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Child {
        QPointer<QWidget> widget;
        Anchors anchors;
        QRect designed;
    };

    QWidget* m_parent;
    QSize m_size;
    std::vector<Child> m_children;
};

}  // namespace

void setAnchors(QWidget* widget, Anchors anchors)
{
    QWidget* parent = widget->parentWidget();
    if (!parent) return;
    auto* keeper = parent->findChild<AnchorKeeper*>(QStringLiteral("AnchorKeeper"), Qt::FindDirectChildrenOnly);
    if (!keeper) keeper = new AnchorKeeper(parent);
    keeper->add(widget, anchors);
}

}  // namespace widgets
