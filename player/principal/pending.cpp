// Handlers the window's controls and menus are bound to whose features come later: each is
// completed by its own feature, in that feature's file.
#include "player/principal/Tfrorv3.h"

// playlist files
void Tfrorv3::Abrirplaylist1Click() {}
void Tfrorv3::Salvarplaylist1Click() {}
void Tfrorv3::Carregarmsicasdaplaylist1Click() {}
void Tfrorv3::ExportarplaylistemHTMLcomcaminhos1Click() {}
void Tfrorv3::Salvarplaylist2Click() {}
void Tfrorv3::Salvarlistadefavoritos1Click() {}
void Tfrorv3::Carregarlistadefavoritos1Click() {}
void Tfrorv3::Salvarcomoplaylist1Click() {}

// folder scans
void Tfrorv3::Adicionarpastacomsubpastas1Click() {}
void Tfrorv3::Adicionartodasasmsicasdapastadele1Click() {}
void Tfrorv3::Adicionartodasasmsicasdapastadeleincluindosubpastas1Click() {}
void Tfrorv3::Adicionarocaminhodelenalistadepastas1Click() {}
void Tfrorv3::chkMonitorarPastasClick() {}
void Tfrorv3::btCarregarPastaAgoraClick() {}
void Tfrorv3::btAddPastaPorCaminhoClick() {}
void Tfrorv3::btProcuraPastaMonitoradaClick() {}
void Tfrorv3::listaPastasDblClick() {}
void Tfrorv3::Carregarmsicasdessapasta1Click() {}
void Tfrorv3::TimerVaiCarregarPastasTimer() {}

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
