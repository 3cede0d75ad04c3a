/*
 * Leaves painting to the stock tab bar until the none-selected flag is set, then draws each tab
 * itself with the selected state cleared; the current index does not change.
 */
#include "platform/PageControl.h"

#include <QStyleOptionTab>
#include <QStylePainter>

namespace platform {

void PageTabBar::setNoneSelected(bool none)
{
    if (noneSelected_ == none)
        return;
    noneSelected_ = none;
    update();
}

void PageTabBar::paintEvent(QPaintEvent* event)
{
    if (!noneSelected_) {
        QTabBar::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        option.state &= ~QStyle::State_Selected;
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
}

PageControl::PageControl(QWidget* parent) : QTabWidget(parent), tabs_(new PageTabBar(this))
{
    // Qt wants a custom bar in place before the first tab is added.
    setTabBar(tabs_);
}

}  // namespace platform
