// Skins and colours.
#include "player/principal/Tfrorv3.h"

void Tfrorv3::CarregaSkin(const QString&) {}
