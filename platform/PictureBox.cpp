#include "platform/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

void PictureBox::paintEvent(QPaintEvent*)
{
    if (!glyph_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    glyph_(painter, QRectF(rect()), palette().color(QPalette::WindowText));
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and a release of the left button over the picture.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click)
        emit clicked();
}

}  // namespace platform
