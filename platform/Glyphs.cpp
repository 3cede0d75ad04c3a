#include "platform/Glyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace platform::glyphs {

namespace {

// Every picture is designed on a 10 by 10 grid centred in the rectangle it gets.
QRectF square(const QRectF& r, qreal size = 10)
{
    const qreal side = std::min(r.width(), r.height());
    const qreal unit = side / size;
    return QRectF(r.center().x() - side / 2, r.center().y() - side / 2, unit * size, unit * size);
}

QPointF at(const QRectF& s, qreal x, qreal y) { return {s.left() + s.width() * x / 10, s.top() + s.height() * y / 10}; }

void fillPolygon(QPainter& p, const QRectF& s, const QColor& ink, std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        const QPointF mapped = at(s, point.x(), point.y());
        if (first)
            path.moveTo(mapped);
        else
            path.lineTo(mapped);
        first = false;
    }
    path.closeSubpath();
    p.fillPath(path, ink);
}

void fillBox(QPainter& p, const QRectF& s, const QColor& ink, qreal x, qreal y, qreal w, qreal h)
{
    p.fillRect(QRectF(at(s, x, y), at(s, x + w, y + h)), ink);
}

}  // namespace

Glyph play()
{
    return [](QPainter& p, const QRectF& r, const QColor& ink) {
        fillPolygon(p, square(r), ink, {{2.5, 1}, {8.5, 5}, {2.5, 9}});
    };
}

Glyph pause()
{
    return [](QPainter& p, const QRectF& r, const QColor& ink) {
        const QRectF s = square(r);
        fillBox(p, s, ink, 2, 1.5, 2.2, 7);
        fillBox(p, s, ink, 5.8, 1.5, 2.2, 7);
    };
}

Glyph stop()
{
    return [](QPainter& p, const QRectF& r, const QColor& ink) { fillBox(p, square(r), ink, 2, 2, 6, 6); };
}

Glyph previous()
{
    return [](QPainter& p, const QRectF& r, const QColor& ink) {
        const QRectF s = square(r);
        fillBox(p, s, ink, 1.5, 1.5, 1.5, 7);
        fillPolygon(p, s, ink, {{8.5, 1.5}, {3, 5}, {8.5, 8.5}});
    };
}

Glyph next()
{
    return [](QPainter& p, const QRectF& r, const QColor& ink) {
        const QRectF s = square(r);
        fillPolygon(p, s, ink, {{1.5, 1.5}, {7, 5}, {1.5, 8.5}});
        fillBox(p, s, ink, 7, 1.5, 1.5, 7);
    };
}

Glyph alwaysOnTop()
{
    // A push pin: head, body and point.
    return [](QPainter& p, const QRectF& r, const QColor& ink) {
        const QRectF s = square(r);
        fillBox(p, s, ink, 3, 0.5, 4, 1.2);
        fillPolygon(p, s, ink, {{3.8, 1.7}, {6.2, 1.7}, {6.6, 5}, {3.4, 5}});
        fillBox(p, s, ink, 2, 5, 6, 1.1);
        fillPolygon(p, s, ink, {{4.6, 6.1}, {5.4, 6.1}, {5, 9.8}});
    };
}

Glyph record()
{
    return [](QPainter& p, const QRectF& r, const QColor& ink) {
        const QRectF s = square(r);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC8, 0x10, 0x10));
        p.drawEllipse(QRectF(at(s, 1.5, 1.5), at(s, 8.5, 8.5)));
        p.setBrush(Qt::NoBrush);
        Q_UNUSED(ink);
    };
}

Glyph menu()
{
    return [](QPainter& p, const QRectF& r, const QColor&) {
        const QRectF s = square(r).adjusted(1, 1, -1, -1);
        QLinearGradient fill(s.topLeft(), s.bottomLeft());
        fill.setColorAt(0, QColor(0x3C, 0x8C, 0xE6));
        fill.setColorAt(1, QColor(0x14, 0x4A, 0x9C));
        p.setPen(QPen(QColor(0x0E, 0x33, 0x6E), s.width() / 30));
        p.setBrush(fill);
        p.drawRoundedRect(s, s.width() * 0.22, s.height() * 0.22);
        // A note on the badge.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(at(s, 2.2, 6.0), at(s, 4.6, 8.0)));
        p.fillRect(QRectF(at(s, 4.0, 2.0), at(s, 4.6, 7.0)), Qt::white);
        QPainterPath flag;
        flag.moveTo(at(s, 4.6, 2.0));
        flag.lineTo(at(s, 6.6, 3.0));
        flag.lineTo(at(s, 6.6, 4.0));
        flag.lineTo(at(s, 4.6, 3.2));
        flag.closeSubpath();
        p.fillPath(flag, Qt::white);
        // The menu mark: three short lines at the lower right.
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(at(s, 6.6, 5.6 + i * 1.1), at(s, 8.6, 6.1 + i * 1.1)), QColor(0xFF, 0xD2, 0x4A));
        p.setBrush(Qt::NoBrush);
    };
}

namespace {

// An icon that draws its glyph at the size asked for when asked, instead of holding a pixmap of
// every size for as long as the window and the tray show it.
class GlyphIconEngine : public QIconEngine {
public:
    explicit GlyphIconEngine(Glyph glyph) : glyph_(std::move(glyph)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        glyph_(*painter, QRectF(rect), Qt::black);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : {16, 22, 24, 32, 48, 64, 128})
            sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine* clone() const override { return new GlyphIconEngine(glyph_); }
    QString key() const override { return QStringLiteral("tavrino-glyph"); }

private:
    Glyph glyph_;
};

}  // namespace

QIcon programIcon() { return QIcon(new GlyphIconEngine(menu())); }

}  // namespace platform::glyphs
