// The tray icon: its balloon and the way back from the tray.
#include "player/principal/Tfrorv3.h"

#include "player/look/WindowLook.h"

#include <QSystemTrayIcon>
#include <QTabWidget>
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

void Tfrorv3::MostraMsg(const QString& title, const QString& text, int flags)
{
    if (!TimerLimpaBandeja) {
        TimerLimpaBandeja = new QTimer(this);
        TimerLimpaBandeja->setObjectName(QStringLiteral("TimerLimpaBandeja"));
        TimerLimpaBandeja->setSingleShot(true);
        TimerLimpaBandeja->setInterval(TempoDoBalao);
        connect(TimerLimpaBandeja, &QTimer::timeout, this, &Tfrorv3::TimerLimpaBandejaTimer);
    }
    BalaoAtual = {title, text, flags};
    // Without a notification area there is nowhere to show it; the program runs on.
    if (bandeja && QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages())
        bandeja->showMessage(title, text, IconeDoBalao(flags), TempoDoBalao);
    TimerLimpaBandeja->start();  // each balloon restarts the ten seconds
}

void Tfrorv3::TimerLimpaBandejaTimer()
{
    if (TimerLimpaBandeja)
        TimerLimpaBandeja->stop();
    BalaoAtual = {};
    // The desktop removes the balloon itself at the end of the time it was shown for; there is
    // no call that takes a shown balloon back.
}

void Tfrorv3::bandejaClick()
{
    look_->restoreFromTray();
}

void Tfrorv3::Mostrarjanela1Click() { bandejaClick(); }

void Tfrorv3::IrparaabaRdios1Click()
{
    bandejaClick();
    if (AbaMostrada() != abas->indexOf(abaradio))
        MostraAba(abas->indexOf(abaradio));
}
