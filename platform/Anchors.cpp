/*
 * Moves or stretches a panel's anchored children as the panel's width changes. followAnchors
 * installs an event filter that turns each resize into the difference from the last width seen and
 * applies it to the children.
 */
#include "platform/Anchors.h"

#include <QEvent>
#include <QResizeEvent>
#include <QVariant>
#include <QWidget>

namespace platform {

namespace {

class AnchorFollower : public QObject {
public:
    AnchorFollower(QWidget* panel, int designWidth) : QObject(panel), lastWidth_(designWidth) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Resize)
            return false;
        auto* panel = static_cast<QWidget*>(watched);
        const int width = static_cast<QResizeEvent*>(event)->size().width();
        const int delta = width - lastWidth_;
        // Updated on each resize so that the steps add up: from a design width of 300, going to
        // 340 and then 320 gives +40, then -20.
        lastWidth_ = width;
        if (delta == 0)
            return false;
        // Children read the property each time, so controls added later follow as well.
        for (QObject* object : panel->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // Child windows such as dialogs have positions of their own on the screen.
            if (!child || child->isWindow())
                continue;
            const QString anchors = child->property("anchors").toString();
            if (!anchors.contains(QLatin1String("right")))
                continue;
            if (anchors.contains(QLatin1String("left")))
                child->resize(child->width() + delta, child->height());
            else
                child->move(child->x() + delta, child->y());
        }
        return false;
    }

private:
    int lastWidth_;
};

}  // namespace

void followAnchors(QWidget* panel, int designWidth)
{
    // The panel owns the filter as its parent. A second call would add another filter and apply
    // each change twice.
    panel->installEventFilter(new AnchorFollower(panel, designWidth));
}

void setAnchors(QWidget* child, const char* anchors) { child->setProperty("anchors", QString::fromLatin1(anchors)); }

}  // namespace platform
