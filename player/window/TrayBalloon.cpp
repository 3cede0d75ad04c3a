#include "player/window/TrayBalloon.h"

#include <QSystemTrayIcon>
#include <QTimer>

namespace {

constexpr int TempoDoBalao = 10000;  // ms after the last balloon

QSystemTrayIcon::MessageIcon IconeDoBalao(int flags)
{
    switch (flags) {
    case 1:
        return QSystemTrayIcon::Information;
    case 2:
        return QSystemTrayIcon::Warning;
    case 3:
        return QSystemTrayIcon::Critical;
    default:
        return QSystemTrayIcon::NoIcon;
    }
}

}  // namespace

TrayBalloon::TrayBalloon(QSystemTrayIcon* icon, QTimer* clearing) : icon_(icon), clearing_(clearing) {}

void TrayBalloon::MostraMsg(const QString& title, const QString& text, int flags)
{
    atual_ = {title, text, flags};
    // Without a notification area there is nowhere to show it; the program runs on.
    if (icon_ && QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages())
        icon_->showMessage(title, text, IconeDoBalao(flags), TempoDoBalao);
    clearing_->start();  // each balloon restarts the ten seconds
}

void TrayBalloon::TimerLimpaBandejaTimer()
{
    clearing_->stop();
    atual_ = {};
    // The desktop removes the balloon itself at the end of the time it was shown for; there is
    // no call that takes a shown balloon back.
}
