#pragma once
// The tray icon's balloon: the one on show, and its clearing ten seconds after the last one. The
// icon and the clearing timer are the window's components; this object keeps what shows.
//
// User-interface thread only.

#include <QString>

class QSystemTrayIcon;
class QTimer;

class TrayBalloon {
public:
    // The balloon on show, empty once cleared; flags 0 none, 1 information, 2 warning, 3 error.
    struct Balao {
        QString titulo;
        QString texto;
        int flags = 0;
    };

    // `clearing` is the window's timer whose time-out calls TimerLimpaBandejaTimer.
    TrayBalloon(QSystemTrayIcon* icon, QTimer* clearing);
    TrayBalloon(const TrayBalloon&) = delete;
    TrayBalloon& operator=(const TrayBalloon&) = delete;

    // Shows a balloon from the tray icon; each one starts the ten seconds again. Without a system
    // tray nothing shows, and the balloon is kept and cleared all the same.
    void MostraMsg(const QString& title, const QString& text, int flags);
    void TimerLimpaBandejaTimer();
    const Balao& BalaoAtual() const { return atual_; }

private:
    QSystemTrayIcon* icon_;
    QTimer* clearing_;
    Balao atual_;
};
