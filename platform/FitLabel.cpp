#include "platform/FitLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace platform {

namespace {

constexpr int smallestPixelSize = 6;

int basePixelSize(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
}

}  // namespace

const QStaticText& FitLabel::glyph(int pixelSize, QChar character) const
{
    Glyphs& glyphs = glyphs_[pixelSize];
    auto found = glyphs.find(character);
    if (found == glyphs.end()) {
        QFont sized = font();
        sized.setPixelSize(pixelSize);
        QStaticText laidOut{QString(character)};
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut.prepare(QTransform(), sized);
        found = glyphs.insert(character, laidOut);
    }
    return *found;
}

qreal FitLabel::textWidth(int pixelSize) const
{
    qreal width = 0;
    for (const QChar character : text())
        width += glyph(pixelSize, character).size().width();
    return width;
}

int FitLabel::fittedPixelSize() const
{
    const int room = contentsRect().width();
    int pixels = basePixelSize(font());
    while (pixels > smallestPixelSize && textWidth(pixels) > room)
        --pixels;
    return pixels;
}

QFont FitLabel::fittedFont() const
{
    QFont fitted = font();
    fitted.setPixelSize(fittedPixelSize());
    return fitted;
}

void FitLabel::paintEvent(QPaintEvent*)
{
    const int pixels = fittedPixelSize();
    const QRect room = contentsRect();
    const qreal width = textWidth(pixels);
    QFont sized = font();
    sized.setPixelSize(pixels);
    const qreal height = QFontMetricsF(sized).height();

    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    qreal x = room.left();
    if (align & Qt::AlignRight)
        x = room.right() + 1 - width;
    else if (align & Qt::AlignHCenter)
        x = room.left() + (room.width() - width) / 2;
    qreal y = room.top();
    if (align & Qt::AlignBottom)
        y = room.bottom() + 1 - height;
    else if (align & Qt::AlignVCenter)
        y = room.top() + (room.height() - height) / 2;

    QPainter painter(this);
    painter.setFont(sized);
    painter.setPen(palette().color(foregroundRole()));
    painter.setClipRect(room);
    for (const QChar character : text()) {
        const QStaticText& laidOut = glyph(pixels, character);
        painter.drawStaticText(QPointF(x, y), laidOut);
        x += laidOut.size().width();
    }
}

void FitLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        glyphs_.clear();
    QLabel::changeEvent(event);
}

}  // namespace platform
