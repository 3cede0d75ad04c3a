/*
 * Draws a small button by hand, with a vector glyph or else its caption, and no help from the
 * desktop's style. The setters and the pointer events only store state and ask for a repaint;
 * paintEvent works out the look from that state and from the base class's down, checked and
 * enabled flags. Colours come from the palette.
 */
#include "platform/SpeedButton.h"

#include <QPainter>

namespace platform {

SpeedButton::SpeedButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus from the lists
    resize(sizeHint());
}

void SpeedButton::setGlyph(Glyph glyph)
{
    glyph_ = std::move(glyph);
    update();
}

void SpeedButton::setFlat(bool flat)
{
    flat_ = flat;
    update();
}

void SpeedButton::setBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    update();
}

void SpeedButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SpeedButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    const bool sunken = isDown() || isChecked();
    // A flat button gets its frame only while hovered, held down or checked.
    if (!flat_ || hovered_ || sunken) {
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        const QColor first = sunken ? dark : light;
        const QColor second = sunken ? light : dark;
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), first);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), first);
        // Drawn after the first two edges, so the top right and bottom left corners take the
        // second colour.
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), second);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), second);
    }
    const QColor ink = isEnabled() ? palette().color(QPalette::ButtonText)
                                   : palette().color(QPalette::Disabled, QPalette::ButtonText);
    QRectF inside = QRectF(r).adjusted(4, 4, -4, -4);
    // The picture moves one pixel with the press, as the caption does below.
    if (sunken)
        inside.translate(1, 1);
    painter.setRenderHint(QPainter::Antialiasing);
    if (glyph_) {
        glyph_(painter, inside, ink);
        return;
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(sunken ? r.translated(1, 1) : r, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

}  // namespace platform
