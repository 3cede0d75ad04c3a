// Operations the lists and settings call whose features are not built yet.
#include "player/principal/Tfrorv3.h"

void Tfrorv3::AddPastaComTodasMusicas(const QString&, bool) {}  // the folder scan
