// The tray icon: its balloon and the way back from the tray.
#include "player/window/Tfrorv3.h"

#include "player/window/WindowLook.h"

#include <QTabWidget>

void Tfrorv3::TimerLimpaBandejaTimer() { balloon_->TimerLimpaBandejaTimer(); }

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
