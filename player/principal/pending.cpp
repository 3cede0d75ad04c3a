// Handlers the window's controls and menus are bound to whose features come later: each is
// completed by its own feature, in that feature's file.
#include "player/principal/Tfrorv3.h"

// web radio and recording
void Tfrorv3::btPararRadioClick() {}
void Tfrorv3::btRadioPrevClick() {}
void Tfrorv3::btRadioNextClick() {}
void Tfrorv3::cbDirectConnectionClick() {}
void Tfrorv3::retentaTocarTimerTimer() {}
void Tfrorv3::btGravarRadioClick() {}
void Tfrorv3::chkNuncaPararGravaClick() {}
void Tfrorv3::TimerTaGravandoTimer() {}

// search
void Tfrorv3::procuraChange() {}
void Tfrorv3::VaiPraBusca() {}
void Tfrorv3::difmaiuscnabuscasClick() {}
void Tfrorv3::abasChange() {}
void Tfrorv3::Pesquisarnaplaylistprincipal1Click() {}
void Tfrorv3::Limparlistadesugestesdebusca1Click() {}
void Tfrorv3::resultadoBuscaClick() {}
void Tfrorv3::resultadoBuscaDblClick() {}
void Tfrorv3::Copiarresultadosdabusca1Click() {}
void Tfrorv3::jClick() {}
void Tfrorv3::timerBuscaTimer() {}

// list editing
void Tfrorv3::Limparlista1Click() {}
void Tfrorv3::Abrirpastapai1Click() {}
void Tfrorv3::Copiarnomedamsica1Click() {}
void Tfrorv3::Copiarcaminhocompleto1Click() {}
void Tfrorv3::Removeritensduplicados1Click() {}
void Tfrorv3::Removerarquivosinvlidos1Click() {}
void Tfrorv3::Irparaposio1Click() {}
void Tfrorv3::Reordenarlista1Click() {}
void Tfrorv3::menuShuffleClick() {}
void Tfrorv3::Reordenarlistaderdiosordemalfabtica1Click() {}
void Tfrorv3::Removeritensduplicadosdalistaderdios1Click() {}
void Tfrorv3::AbrirnoWindowsExplorer1Click() {}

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
