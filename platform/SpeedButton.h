#pragma once
// A flat tool button in the old desktop manner: no frame until the pointer is over it, a caption
// or a picture drawn as vectors (sharp at any pixel density), and a bold caption that toggle
// buttons use to show their on state.

#include <QAbstractButton>

#include <functional>

class QPainter;

namespace platform {

// Draws a picture into a rectangle, in the given ink.
using Glyph = std::function<void(QPainter&, const QRectF&, const QColor&)>;

class SpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget* parent = nullptr);

    void setGlyph(Glyph glyph);
    bool hasGlyph() const { return bool(glyph_); }
    void setFlat(bool flat);
    bool isFlat() const { return flat_; }
    // The on state of a toggle: the caption is bold.
    void setBold(bool bold);
    bool isBold() const { return font().bold(); }

    QSize sizeHint() const override { return {23, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Glyph glyph_;
    bool flat_ = true;
    bool hovered_ = false;
};

}  // namespace platform
