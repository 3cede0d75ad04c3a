#pragma once
// A tab widget that can show no page at all: its tab bar then draws every tab unselected, as
// the blank page area says.

#include <QTabBar>
#include <QTabWidget>

namespace platform {

class PageTabBar : public QTabBar {
    Q_OBJECT
public:
    using QTabBar::QTabBar;

    void setNoneSelected(bool none);
    bool noneSelected() const { return noneSelected_; }
    // Whether the tab at `index` is drawn as the selected one.
    bool drawsAsSelected(int index) const { return !noneSelected_ && index == currentIndex(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool noneSelected_ = false;
};

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    PageTabBar* pageTabBar() const { return tabs_; }

private:
    PageTabBar* tabs_;
};

}  // namespace platform
