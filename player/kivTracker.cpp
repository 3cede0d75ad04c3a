/*
 * Paints by filling the widget's whole area with the back colour.
 */
#include "player/kivTracker.h"

#include <QPainter>

TkivTracker::TkivTracker(QWidget* parent) : QWidget(parent) {}

void TkivTracker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backColor_);
}
