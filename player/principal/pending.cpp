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
