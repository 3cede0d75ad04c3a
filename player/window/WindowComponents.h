/*
 * Gathers the main window's component pointers in a plain struct that Tfrorv3 inherits privately,
 * so its methods name a component directly while other classes cannot reach it through the window.
 * Each pointer starts null and is of use only after the creation steps have filled it, so code
 * that can run earlier, such as an event during start-up, has to allow for null. The struct has no
 * behaviour of its own: handlers, menu bindings and texts are attached to these members by the
 * window's methods.
 */
#pragma once
// The main window's components: every widget, menu, item and timer it creates, as the window's
// layout and menus build them (layout.cpp, menus.cpp), grouped as they show. Only pointers: the
// window owns the objects through Qt's parent tree.

class QAbstractButton;
// Declarations are enough for pointers and spare each includer the Qt headers; a source file that
// calls a component's methods must include its full type.
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QStatusBar;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QWidget;
class TfrmEqualizador;
class TkivTracker;

namespace platform {
// Declared inside its namespace so that it names the same class as platform/ListBox.h; a global
// declaration would be a different type.
class ListBox;
}

// As a base class it is destroyed after the window's own members and before QMainWindow, whose
// destructor deletes the child widgets. These are raw pointers that do not notice a deletion: a
// component deleted early must have its pointer reset by hand.
struct WindowComponents {
    // ---- widgets ----
    // Top panel.
    QFrame* paneltopo = nullptr;
    // A plain QWidget has no clicked signal, so the click has to be caught from its mouse events.
    // PosicaoDoMenuPrincipal places the main menu under it.
    QWidget* btMenuImg = nullptr;  // a clickable picture
    QComboBox* procura = nullptr;
    QCheckBox* difmaiuscnabuscas = nullptr;
    QSlider* barraVolume = nullptr;
    // Pages.
    QTabWidget* abas = nullptr;
    // The saved page is a number, so what counts for it is the order in which the pages are put
    // into the tab widget, not the order of these pointers.
    QWidget *abamusica = nullptr, *abaradio = nullptr, *abaFavoritos = nullptr, *abaPastas = nullptr,
            *abaTocadas = nullptr;
    // Music page.
    QFrame* panelMusicas = nullptr;
    // Held as the common base class, which is also what DefineNegrito takes, so code using these
    // members does not depend on the concrete kind of button. In such lists every name needs its
    // own star.
    QAbstractButton *btPlay = nullptr, *btPause = nullptr, *btStop = nullptr, *btPrev = nullptr, *btNext = nullptr,
                    *btAdd = nullptr, *btRepetirTudo = nullptr, *btRepetir = nullptr, *btAleatorio = nullptr,
                    *btEq = nullptr, *btModo = nullptr, *btSmpNoTopo = nullptr;
    QLabel *segcur = nullptr, *secmax = nullptr, *panelWait = nullptr;
    TkivTracker* kivTracker1 = nullptr;  // the seek bar
    // Radio page: transport and recording, station name and title; the proxy below the list.
    QFrame* painelRadioTopo = nullptr;
    QAbstractButton *btRadioPlay = nullptr, *btPararRadio = nullptr, *btRadioPrev = nullptr, *btRadioNext = nullptr,
                    *btRadioAdd = nullptr, *btGravarRadio = nullptr;
    QLabel* labelGravando = nullptr;
    QCheckBox* chkNuncaPararGrava = nullptr;
    QLabel *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QFrame* painelRadio = nullptr;
    QLabel *labelservproxy = nullptr, *Label6 = nullptr;
    QLineEdit* ed_ProxyServer = nullptr;
    QCheckBox* cbDirectConnection = nullptr;
    // Monitored-folders page.
    QFrame* panelPastas = nullptr;
    QCheckBox* chkMonitorarPastas = nullptr;
    QPushButton *btCarregarPastaAgora = nullptr, *btAddPastaPorCaminho = nullptr,
                *btProcuraPastaMonitorada = nullptr;
    // Lists.
    platform::ListBox *lista = nullptr, *listaRadios = nullptr, *listaFavoritos = nullptr, *listaPastas = nullptr,
                      *listaTocadas = nullptr, *resultadoBusca = nullptr;
    // Bottom stack.
    QWidget* separadorbusca = nullptr;
    QPlainTextEdit* memolog = nullptr;
    QStatusBar* status = nullptr;
    // Timers (all disabled at creation).
    QTimer *TimerLimpaBandeja = nullptr, *TimerVaiCarregarPastas = nullptr;
    // TrayBalloon checks its icon for null before showing a message but uses its clearing timer
    // unchecked, so that timer must exist before the first balloon.
    QSystemTrayIcon* bandeja = nullptr;
    TfrmEqualizador* frmEqualizador = nullptr;

    // ---- main menu, in the order it shows ----
    QMenu* menuzinpop = nullptr;
    // The selected file.
    QMenu* Msicaatual1 = nullptr;
    // LigacoesDosMenus refers to items by pointer to member (QAction* Tfrorv3::*), which lets its
    // table be written before the actions exist. An item bound there must therefore stay a
    // separate QAction* member; a container element or a QMenu* would not fit.
    QAction *Adicionaraosfavoritos1 = nullptr, *Abrirpastapai1 = nullptr, *Removerdalista1 = nullptr, *N12 = nullptr,
            *Adicionartodasasmsicasdapastadele1 = nullptr,
            *Adicionartodasasmsicasdapastadeleincluindosubpastas1 = nullptr,
            *Adicionarocaminhodelenalistadepastas1 = nullptr, *N10 = nullptr, *Copiarnomedamsica1 = nullptr,
            *Copiarcaminhocompleto1 = nullptr;
    // Qt switches off the shortcut of a hidden action, so hiding an item also takes its key away
    // until it is shown again, as MostraItensComAtalho does.
    QAction *Adicionarmsicas1 = nullptr, *Adicionarpastacomsubpastas1 = nullptr, *Abrirplaylist1 = nullptr,
            *sepmusatual = nullptr;
    // Music playlist.
    QMenu* Playlistdemsicas1 = nullptr;
    QAction *Salvarplaylist1 = nullptr, *Carregarmsicasdaplaylist1 = nullptr, *Removeritensduplicados1 = nullptr,
            *ExportarplaylistemHTMLcomcaminhos1 = nullptr, *Removerarquivosinvlidos1 = nullptr,
            *Irparaposio1 = nullptr, *Reordenarlista1 = nullptr, *menuShuffle = nullptr, *menuigurl = nullptr,
            *Pesquisarnaplaylistprincipal1 = nullptr;
    // Radio playlist.
    QMenu* PlaylistdeRdios1 = nullptr;
    QAction *Salvarplaylist2 = nullptr, *AdicionarUR1 = nullptr, *Reordenarlistaderdiosordemalfabtica1 = nullptr,
            *Removeritensduplicadosdalistaderdios1 = nullptr;
    // Favourites.
    QMenu* Favoritos1 = nullptr;
    QAction *Adicionaraosfavoritos2 = nullptr, *Adicionaraqueesttocando1 = nullptr,
            *Salvarlistadefavoritos1 = nullptr, *Carregarlistadefavoritos1 = nullptr,
            *Adicionartodososfavoritosnaplaylist1 = nullptr;
    QAction *Limparlista1 = nullptr, *N11 = nullptr;
    // More options.
    QMenu* Maisopes1 = nullptr;
    QAction *Configuraesdoprograma1 = nullptr, *N9 = nullptr, *menununcamudarmusica = nullptr,
            *Limparlistadesugestesdebusca1 = nullptr, *sairnoxmenu = nullptr, *Alternarsemprenotopo1 = nullptr;
    // Language, skin, mode, transparency.
    QMenu *Language1 = nullptr, *SkinMenu = nullptr, *Modo1 = nullptr, *ransparncia1 = nullptr;
    QAction *English1 = nullptr, *Portugus1 = nullptr;
    QAction *Selecionarskin1 = nullptr, *Desativarskin1 = nullptr, *Padro2 = nullptr;
    QAction *Modocompacto1 = nullptr, *Minimizarnabandeja1 = nullptr;
    QAction *Padro1 = nullptr, *N8 = nullptr, *Muita1 = nullptr, *Mdia1 = nullptr, *Pouca1 = nullptr,
            *Personalizar1 = nullptr, *N6 = nullptr, *Semtrasparncia1 = nullptr;
    // Sobre1 and Sair2 have no handler of the same name in Tfrorv3. Look up what an item runs in
    // LigacoesDosMenus rather than inferring it from the name.
    QAction *N2 = nullptr, *Sobre1 = nullptr, *VdeosExperimenteoTavrinoMP1 = nullptr,
            *Suggestabettertranslation1 = nullptr, *Fecharquadrodeerros1 = nullptr, *Sair2 = nullptr;

    // ---- tray menu ----
    QMenu* menupop = nullptr;
    // The transport items here have no handlers of their own names either, so renaming one means
    // changing its binding, not a matching method.
    QAction *Mostrarjanela1 = nullptr, *N5 = nullptr, *Desativartransparncia1 = nullptr,
            *sepTransparencia = nullptr, *PausarContinuar1 = nullptr, *Parar1 = nullptr, *Tocar1 = nullptr,
            *Msicaanterior1 = nullptr, *Prximamsica1 = nullptr, *N3 = nullptr, *IrparaabaRdios1 = nullptr,
            *N4 = nullptr, *Sair1 = nullptr;

    // ---- menus of single components ----
    QMenu* popFavoritos = nullptr;
    // Kept apart from the main menu's Salvarlistadefavoritos1: with two actions, a caption,
    // visibility or enabled state set on one does not reach the other.
    QAction *ocar1 = nullptr, *Salvarlistadefavoritos2 = nullptr;
    QMenu* menuTocadas = nullptr;
    QAction *Tocarselecionada1 = nullptr, *Adicionaraosfavoritos3 = nullptr, *Salvarcomoplaylist1 = nullptr;
    QMenu* menuPastas = nullptr;
    QAction *Carregarmsicasdessapasta1 = nullptr, *AbrirnoWindowsExplorer1 = nullptr, *N7 = nullptr,
            *Adicionarpastaporcaminho1 = nullptr, *Adicionarpasta1 = nullptr;
    QMenu* menuResultadoBusca = nullptr;
    QAction *Copiarresultadosdabusca1 = nullptr, *j = nullptr;
    QMenu* poppainelerro = nullptr;
    QAction *Copiarmensagemdeerro1 = nullptr, *Fecharpaineldeerros1 = nullptr;
};
