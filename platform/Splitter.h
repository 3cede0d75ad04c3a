#pragma once
// A thin bar that resizes the control below it when dragged up or down.

#include <QWidget>

namespace platform {

class Splitter : public QWidget {
    Q_OBJECT
public:
    Splitter(QWidget* parent, QWidget* below);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* below_;
    int pressY_ = 0;
    int startHeight_ = 0;
    bool dragging_ = false;
};

}  // namespace platform
