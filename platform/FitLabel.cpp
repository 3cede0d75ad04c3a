#include "platform/FitLabel.h"

#include <QFontMetrics>
#include <QPainter>

namespace platform {

QFont FitLabel::fittedFont() const
{
    QFont fitted = font();
    const int room = contentsRect().width();
    int pixels = fitted.pixelSize() > 0 ? fitted.pixelSize() : QFontMetrics(fitted).height();
    fitted.setPixelSize(pixels);
    while (pixels > 6 && QFontMetrics(fitted).horizontalAdvance(text()) > room)
        fitted.setPixelSize(--pixels);
    return fitted;
}

void FitLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(fittedFont());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, text());
}

}  // namespace platform
