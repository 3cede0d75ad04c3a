#include "player/playback/kivTracker.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

int kivNearest(double x)
{
    const double below = std::floor(x);
    const double rest = x - below;
    if (rest > 0.5)
        return int(below) + 1;
    if (rest < 0.5)
        return int(below);
    return std::fmod(below, 2.0) == 0.0 ? int(below) : int(below) + 1;
}

QColor kivTrackPaintColor(const QColor& trackColor, bool trackPositionColor, int value, int minimum, int maximum)
{
    if (!trackPositionColor)
        return trackColor;
    // The fraction is taken of the value itself, not of its distance from Minimum; each byte keeps
    // only its low eight bits after the cut toward zero.
    const double f = double(value) / double(maximum - minimum);
    auto scale = [f](int byte) { return int(static_cast<long long>(std::trunc(byte * f)) & 0xFF); };
    return QColor(scale(trackColor.red()), scale(trackColor.green()), scale(trackColor.blue()));
}

namespace {

QRect toQRect(const TkivRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

// A one-pixel frame on the rectangle's outermost pixels: `first` up the left and along the top,
// `second` down the right and back along the bottom.
void drawFrame(QPainter& painter, const TkivRect& r, const QColor& first, const QColor& second)
{
    const int w = r.Right - r.Left;
    const int h = r.Bottom - r.Top;
    if (w <= 0 || h <= 0)
        return;
    painter.fillRect(QRect(r.Left, r.Top, 1, h), first);
    painter.fillRect(QRect(r.Left, r.Top, w, 1), first);
    painter.fillRect(QRect(r.Right - 1, r.Top, 1, h), second);
    painter.fillRect(QRect(r.Left + 1, r.Bottom - 1, w - 1, 1), second);
}

}  // namespace

void kivPaint(QPainter& painter, const TkivPicture& p)
{
    if (p.drawBackground)
        painter.fillRect(QRect(QPoint(0, 0), p.size), p.backColor);

    painter.fillRect(toQRect(p.trackRect), p.trackColor);
    if (p.trackBorder)
        drawFrame(painter, p.trackRect, Qt::black, p.highlight);

    painter.fillRect(toQRect(p.thumbRect), p.thumbColor);
    drawFrame(painter, p.thumbRect, p.highlight, Qt::black);

    if (p.showCaption) {
        const QRect inside = toQRect(p.thumbRect).adjusted(1, 1, -1, -1);
        painter.setFont(p.font);
        painter.setPen(p.captionColor);
        const QString text = painter.fontMetrics().elidedText(p.caption, Qt::ElideRight, inside.width());
        painter.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
}

QImage kivRender(const TkivPicture& p)
{
    QImage image(p.size * p.devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(p.devicePixelRatio);
    // What a background bitmap leaves undrawn stays see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    kivPaint(painter, p);
    return image;
}

TkivTracker::TkivTracker(QWidget* parent) : QWidget(parent)
{
    // The control paints every pixel itself: no background is erased before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(150, 24);
}

void TkivTracker::setMinimum(int value)
{
    if (value >= maximum_)
        return;
    minimum_ = value;
    if (value_ < value)
        value_ = value;
    PosFromValue();
}

void TkivTracker::setMaximum(int value)
{
    if (value <= minimum_)
        return;
    maximum_ = value;
    if (value < value_)
        value_ = value;
    PosFromValue();
}

void TkivTracker::setValue(int value)
{
    if (value < minimum_ || value > maximum_)
        return;
    value_ = value;
    PosFromValue();
    update();
}

void TkivTracker::setOrientation(TktbOrientation value)
{
    // Only a form designer swaps the size; at run time it stays.
    orientation_ = value;
    update();
}

void TkivTracker::setBackBitmap(const QPixmap& picture)
{
    backBitmap_ = picture;
    setAttribute(Qt::WA_OpaquePaintEvent, backBitmap_.isNull());
    update();
}

void TkivTracker::recalcAfterThumbChange()
{
    CalcTrackEnds();
    CalcThumbRect();
    CalcTrackRect();
    update();
}

void TkivTracker::setThumbWidth(int value)
{
    thumbWidth_ = value;
    recalcAfterThumbChange();
}

void TkivTracker::setThumbHeight(int value)
{
    if (value >= height())
        return;
    thumbHeight_ = value;
    recalcAfterThumbChange();
}

void TkivTracker::setTrackHeight(int value)
{
    const int thickness = orientation_ == ktbHorizontal ? height() : width();
    if (value >= thickness)
        return;
    trackHeight_ = value;
    CalcTrackRect();
    update();
}

void TkivTracker::CalcTrackEnds()
{
    if (orientation_ == ktbHorizontal) {
        trackStart_ = thumbWidth_ / 2 + 5;
        trackEnd_ = width() - trackStart_;
    } else {
        trackStart_ = thumbHeight_ / 2 + 5;
        trackEnd_ = height() - trackStart_;
    }
}

void TkivTracker::CalcTrackRect()
{
    if (orientation_ == ktbHorizontal) {
        const int m = (height() - trackHeight_) / 2;
        trackRect_ = {trackStart_, m, trackEnd_, height() - m};
        const int grow = (thumbHeight_ - trackHeight_) / 2;
        hitRect_ = {trackRect_.Left, trackRect_.Top - grow, trackRect_.Right, trackRect_.Bottom + grow};
    } else {
        const int m = (width() - trackHeight_) / 2;
        trackRect_ = {m, trackStart_, width() - m, trackEnd_};
        const int grow = (thumbWidth_ - trackHeight_) / 2;
        hitRect_ = {trackRect_.Left - grow, trackRect_.Top, trackRect_.Right + grow, trackRect_.Bottom};
    }
}

void TkivTracker::CalcThumbRect()
{
    if (orientation_ == ktbHorizontal) {
        const int h = thumbWidth_ / 2;
        const int m = (height() - thumbHeight_) / 2;
        thumbRect_ = {pos_ - h, m, pos_ + h, height() - m};
    } else {
        const int h = thumbHeight_ / 2;
        const int m = (width() - thumbWidth_) / 2;
        thumbRect_ = {m, pos_ - h, width() - m, pos_ + h};
    }
}

void TkivTracker::ValueFromPos()
{
    if (trackEnd_ == trackStart_)
        return;  // no track to measure along
    const double fraction = double(pos_ - trackStart_) / double(trackEnd_ - trackStart_);
    value_ = kivNearest(fraction * double(maximum_ - minimum_) + double(minimum_));
}

void TkivTracker::PosFromValue()
{
    const double fraction = double(value_ - minimum_) / double(maximum_ - minimum_);
    pos_ = trackStart_ + kivNearest(fraction * double(trackEnd_ - trackStart_));
    update();
}

void TkivTracker::DoChangedValue() { emit onChangedValue(this, value_); }

int TkivTracker::alongAxis(const QPointF& point) const
{
    return orientation_ == ktbHorizontal ? qFloor(point.x()) : qFloor(point.y());
}

void TkivTracker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    CalcTrackEnds();
    CalcTrackRect();
    PosFromValue();
}

void TkivTracker::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !hitRect_.contains(at.x(), at.y()))
        return;
    dragging_ = true;
    pos_ = alongAxis(event->position());
    ValueFromPos();
    CalcThumbRect();
    update();
    DoChangedValue();
}

void TkivTracker::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    pos_ = std::clamp(alongAxis(event->position()), std::min(trackStart_, trackEnd_), std::max(trackStart_, trackEnd_));
    ValueFromPos();
    CalcThumbRect();
    update();
    DoChangedValue();
}

void TkivTracker::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

TkivPicture TkivTracker::Picture()
{
    CalcTrackEnds();
    CalcThumbRect();
    CalcTrackRect();
    TkivPicture picture;
    picture.size = size();
    picture.devicePixelRatio = devicePixelRatioF();
    picture.drawBackground = backBitmap_.width() == 0 || backBitmap_.height() == 0;
    picture.backColor = backColor_;
    picture.trackRect = trackRect_;
    picture.trackColor = kivTrackPaintColor(trackColor_, trackPositionColor_, value_, minimum_, maximum_);
    picture.trackBorder = trackBorder_;
    picture.thumbRect = thumbRect_;
    picture.thumbColor = thumbColor_;
    picture.highlight = palette().color(QPalette::Light);
    picture.showCaption = showCaption_;
    picture.caption = QString::number(value_);
    picture.captionColor = captionColor_;
    picture.font = font();
    picture.font.setBold(captionBold_);
    return picture;
}

QImage TkivTracker::Render() { return kivRender(Picture()); }

void TkivTracker::paintEvent(QPaintEvent*)
{
    // Straight onto the window's backing store: what the control leaves undrawn shows its
    // parent, as the see-through image would.
    QPainter painter(this);
    kivPaint(painter, Picture());
}
