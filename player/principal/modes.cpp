// Window modes, tray icon and transparency.
#include "player/principal/Tfrorv3.h"

void Tfrorv3::TrocaModo(int mode)
{
    if (mode == 2)
        hide();  // to the tray
}
