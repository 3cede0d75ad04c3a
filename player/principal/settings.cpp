// Settings and saved lists.
#include "player/principal/Tfrorv3.h"

QString ArquivoSkin;

void Tfrorv3::CarregaConfig() {}

void Tfrorv3::SalvaConfig() {}

void Tfrorv3::SalvaListas() {}
