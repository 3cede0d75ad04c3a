#pragma once
// A picture that acts on a click, like a clickable image: drawn as vectors so it stays sharp
// on high-density screens.

#include "platform/SpeedButton.h"

#include <QWidget>

namespace platform {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr) : QWidget(parent) {}
    void setGlyph(Glyph glyph)
    {
        glyph_ = std::move(glyph);
        update();
    }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Glyph glyph_;
    bool pressed_ = false;
};

}  // namespace platform
