// Handlers the window's controls and menus are bound to whose features come later: each is
// completed by its own feature, in that feature's file.
#include "player/principal/Tfrorv3.h"

// skins
void Tfrorv3::Selecionarskin1Click() {}
void Tfrorv3::Desativarskin1Click() {}
void Tfrorv3::Padro2Click() {}

// window modes, tray and transparency
void Tfrorv3::btModoClick() {}
void Tfrorv3::btSmpNoTopoClick() {}
void Tfrorv3::segmacClick() {}
void Tfrorv3::menuigurlClick() {}
void Tfrorv3::menununcamudarmusicaClick() {}
void Tfrorv3::Alternarsemprenotopo1Click() {}
void Tfrorv3::Modocompacto1Click() {}
void Tfrorv3::Minimizarnabandeja1Click() {}
void Tfrorv3::Padro1Click() {}
void Tfrorv3::Muita1Click() {}
void Tfrorv3::Mdia1Click() {}
void Tfrorv3::Pouca1Click() {}
void Tfrorv3::Personalizar1Click() {}
void Tfrorv3::Semtrasparncia1Click() {}
void Tfrorv3::Mostrarjanela1Click() {}
void Tfrorv3::Desativartransparncia1Click() {}
void Tfrorv3::IrparaabaRdios1Click() {}
void Tfrorv3::bandejaClick() {}

// about and options
void Tfrorv3::btHelpClick() {}
void Tfrorv3::VdeosExperimenteoTavrinoMP1Click() {}
void Tfrorv3::Configuraesdoprograma1Click() {}
