/*
 * Resizes another widget by dragging: the press records the pointer and the height, and each move
 * computes from those two, so rounding does not add up.
 */
#include "platform/Splitter.h"

#include <QMouseEvent>

#include <algorithm>

namespace platform {

Splitter::Splitter(QWidget* parent, QWidget* below) : QWidget(parent), below_(below)
{
    setCursor(Qt::SizeVerCursor);
}

void Splitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    pressY_ = qRound(event->globalPosition().y());
    startHeight_ = below_->height();
}

void Splitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    // Up makes the control below taller; it never snaps shut.
    const int height = std::max(1, startHeight_ + pressY_ - qRound(event->globalPosition().y()));
    // Pressed at 500 with height 100, a pointer at 480 gives 120.
    below_->setFixedHeight(height);
}

void Splitter::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

}  // namespace platform
