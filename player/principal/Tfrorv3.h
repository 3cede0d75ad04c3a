#pragma once
// The main window: its components, its handlers and operations. One class; its methods live in
// files by concern (startup, layout, menus, settings, lists, playback, ...). The public part is
// what other rooms and the tests call; whatever only the window's own files reach is private.

#include <QMainWindow>
#include <QStringList>

#include "player/settings/Settings.h"

#include <deque>
#include <memory>
#include <optional>
#include <cstdint>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QMenu;
class QAction;
class QSystemTrayIcon;
class QTabWidget;
class QComboBox;
class QPlainTextEdit;
class QStatusBar;
class QFrame;
class QAbstractButton;
class QPainter;
class QTimer;
class QUrl;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class TkivTracker;
class TfrmEqualizador;
class FolderScans;
class Lists;
class Playback;
class Search;
class WebRadio;
class WindowLook;

namespace platform {
class ListBox;
class HandOverServer;
}

class Tfrorv3 : public QMainWindow {
    Q_OBJECT
public:
    Tfrorv3();
    ~Tfrorv3() override;

    // ---- the objects that keep each concern's state ----
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    // The music stream, its row, the clock (player/playback/); the buttons call it.
    Playback& playback() { return *playback_; }
    WebRadio& webRadio() { return *webRadio_; }
    Lists& lists() { return *lists_; }
    FolderScans& folderScans() { return *folderScans_; }
    Search& search() { return *search_; }
    const Search& search() const { return *search_; }
    WindowLook& look() { return *look_; }
    const WindowLook& look() const { return *look_; }

    // ---- start-up and shutdown ----
    // The program's arguments as the program block read them (file names kept byte for byte);
    // unset, start-up takes the application's own list.
    static inline std::optional<QStringList> ArgumentosDoPrograma;
    void ProcessaLinhaDeComando(const QStringList& arguments);
    // True when start-up stopped at the audio library's version test: nothing was loaded, so
    // nothing may be saved.
    bool ParouNoTesteDeVersao() const { return paradoNoTesteDeVersao_; }
    void FormCloseQuery(bool& CanClose);
    void Sair1Click();
    void sairnoxmenuClick();
    bool WMQueryEndSession();
    // SIGTERM, SIGHUP or SIGINT: closes as "Sair" does.
    void FechaPorSinal();
    // The same signal while the window was still being created: it is never shown, and closing
    // runs as "Sair" runs it.
    void FechaNaPartida();
    bool Destruindo() const;

    // ---- hand-over from a second start ----
    // Takes the texts a second start handed over and answers at once (1, or 0 for a wrong tag);
    // they are added afterwards by AdicionaEntregas, so the second start never waits for a
    // question the adding may ask.
    uint32_t WMCopyData(uint32_t dwData, const std::vector<uint8_t>& block);
    // Adds what second starts handed over, one start after the other in the order they came; while
    // one start's question is open, the later ones wait.
    void AdicionaEntregas();
    void RestauraETrazParaFrente();

    // ---- values the settings keep in components ----
    // The shown page of `abas`, -1 when none is (a saved page number outside the pages).
    int AbaMostrada() const;
    void MostraAba(int index);
    int PosicaoVolume() const;
    void DefinePosicaoVolume(int position);
    int IntervaloBusca() const;
    void DefineIntervaloBusca(int milliseconds);
    bool SempreNoTopo() const;

    // ---- components ----
    // Top panel.
    QFrame* paneltopo = nullptr;
    QWidget* btMenuImg = nullptr;  // a clickable picture
    QComboBox* procura = nullptr;
    QCheckBox* difmaiuscnabuscas = nullptr;
    QSlider* barraVolume = nullptr;
    // Pages.
    QTabWidget* abas = nullptr;
    QWidget *abamusica = nullptr, *abaradio = nullptr, *abaFavoritos = nullptr, *abaPastas = nullptr,
            *abaTocadas = nullptr;
    // Music page.
    QFrame* panelMusicas = nullptr;
    QAbstractButton *btPlay = nullptr, *btPause = nullptr, *btRepetirTudo = nullptr, *btRepetir = nullptr,
                    *btAleatorio = nullptr, *btEq = nullptr, *btModo = nullptr, *btSmpNoTopo = nullptr;
    QLabel *segcur = nullptr, *secmax = nullptr, *panelWait = nullptr;
    TkivTracker* kivTracker1 = nullptr;  // the seek bar
    // Radio page.
    QAbstractButton *btRadioPlay = nullptr, *btPararRadio = nullptr, *btRadioNext = nullptr,
                    *btGravarRadio = nullptr;
    QLabel* labelGravando = nullptr;
    QCheckBox* chkNuncaPararGrava = nullptr;
    QLabel *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QFrame* painelRadio = nullptr;
    QLineEdit* ed_ProxyServer = nullptr;
    QCheckBox* cbDirectConnection = nullptr;
    // Monitored-folders page.
    QFrame* panelPastas = nullptr;
    QCheckBox* chkMonitorarPastas = nullptr;
    QPushButton* btCarregarPastaAgora = nullptr;
    // Lists.
    platform::ListBox *lista = nullptr, *listaRadios = nullptr, *listaFavoritos = nullptr, *listaPastas = nullptr,
                      *listaTocadas = nullptr, *resultadoBusca = nullptr;
    // Bottom stack.
    QWidget* separadorbusca = nullptr;
    QPlainTextEdit* memolog = nullptr;
    QStatusBar* status = nullptr;
    // Timers (all disabled at creation).
    QTimer *TimerLimpaBandeja = nullptr, *TimerVaiCarregarPastas = nullptr;
    QSystemTrayIcon* bandeja = nullptr;
    TfrmEqualizador* frmEqualizador = nullptr;

    // ---- menus and their items ----
    // Main menu and its submenus.
    QMenu *menuzinpop = nullptr, *Msicaatual1 = nullptr, *PlaylistdeRdios1 = nullptr, *Language1 = nullptr,
          *SkinMenu = nullptr;
    QAction *Adicionarmsicas1 = nullptr, *Abrirplaylist1 = nullptr, *sepmusatual = nullptr, *Limparlista1 = nullptr,
            *Sobre1 = nullptr, *VdeosExperimenteoTavrinoMP1 = nullptr, *Suggestabettertranslation1 = nullptr,
            *Fecharquadrodeerros1 = nullptr, *Sair2 = nullptr;
    QAction *Abrirpastapai1 = nullptr, *Copiarnomedamsica1 = nullptr;
    QAction *Salvarplaylist1 = nullptr, *Carregarmsicasdaplaylist1 = nullptr, *Irparaposio1 = nullptr,
            *menuShuffle = nullptr, *menuigurl = nullptr, *Pesquisarnaplaylistprincipal1 = nullptr;
    QAction *Salvarplaylist2 = nullptr;
    QAction* Adicionaraosfavoritos2 = nullptr;
    QAction *Configuraesdoprograma1 = nullptr, *menununcamudarmusica = nullptr,
            *Limparlistadesugestesdebusca1 = nullptr, *Alternarsemprenotopo1 = nullptr;
    QAction *Selecionarskin1 = nullptr, *Desativarskin1 = nullptr, *Padro2 = nullptr;
    QAction *Modocompacto1 = nullptr, *Minimizarnabandeja1 = nullptr;
    QAction *Padro1 = nullptr, *Muita1 = nullptr, *Mdia1 = nullptr, *Pouca1 = nullptr, *Personalizar1 = nullptr,
            *Semtrasparncia1 = nullptr;
    // Tray menu.
    QMenu* menupop = nullptr;
    QAction *Mostrarjanela1 = nullptr, *Desativartransparncia1 = nullptr, *sepTransparencia = nullptr,
            *Tocar1 = nullptr, *IrparaabaRdios1 = nullptr;
    // Menus of single components.
    QMenu* popFavoritos = nullptr;
    QAction *ocar1 = nullptr, *Salvarlistadefavoritos2 = nullptr;
    QMenu* menuTocadas = nullptr;
    QAction *Tocarselecionada1 = nullptr, *Adicionaraosfavoritos3 = nullptr, *Salvarcomoplaylist1 = nullptr;
    QMenu* menuPastas = nullptr;
    QAction *Carregarmsicasdessapasta1 = nullptr, *AbrirnoWindowsExplorer1 = nullptr,
            *Adicionarpastaporcaminho1 = nullptr, *Adicionarpasta1 = nullptr;
    QMenu* menuResultadoBusca = nullptr;
    QAction* j = nullptr;
    QMenu* poppainelerro = nullptr;
    QAction *Copiarmensagemdeerro1 = nullptr, *Fecharpaineldeerros1 = nullptr;
    // The window's own pop-up menu: the right button and the main menu's shortcuts act through
    // it; null takes it away (the menu image still opens the main menu).
    void DefinePopupMenu(QMenu* menu);
    QMenu* PopupMenu() const { return popupMenu_; }
    // Where the main menu opens for a click on the menu image: just under the image.
    QPoint PosicaoDoMenuPrincipal() const;
    void btMenuClick();
    void menuzinpopPopup();
    // Which handler each menu item runs.
    struct LigacaoDeMenu {
        QAction* Tfrorv3::*item;
        void (Tfrorv3::*handler)();
    };
    static const std::vector<LigacaoDeMenu>& LigacoesDosMenus();

    // ---- lists and the add routine ----
    void btAddMusicClick();
    void AdicionarUR1Click();
    void btUrlClick();
    void WMDropFiles(const QStringList& paths);
    void dropEvent(QDropEvent* event) override;
    void Adicionaraosfavoritos2Click();
    void Adicionaraqueesttocando1Click();
    void Adicionartodososfavoritosnaplaylist1Click();

    // ---- folder scans and monitored folders ----
    void Adicionarpastacomsubpastas1Click();
    void Adicionartodasasmsicasdapastadele1Click();
    void Adicionartodasasmsicasdapastadeleincluindosubpastas1Click();
    void Adicionarocaminhodelenalistadepastas1Click();
    void btCarregarPastaAgoraClick();
    void btAddPastaPorCaminhoClick();
    void btProcuraPastaMonitoradaClick();
    void listaPastasDblClick();
    void Carregarmsicasdessapasta1Click();

    // ---- list editing and presentation ----
    void Limparlista1Click();
    void Abrirpastapai1Click();
    void Copiarnomedamsica1Click();
    void Copiarcaminhocompleto1Click();
    void Removeritensduplicados1Click();
    void Removerarquivosinvlidos1Click();
    void Irparaposio1Click();
    void Reordenarlista1Click();
    void menuShuffleClick();
    void Reordenarlistaderdiosordemalfabtica1Click();
    void Removeritensduplicadosdalistaderdios1Click();
    void AbrirnoWindowsExplorer1Click();
    void Removerdalista1Click();
    void DeletaSelecionado(platform::ListBox* list);
    QPoint PontoInicioArraste;
    void SoltaNaLista(platform::ListBox* list, const QPoint& point);

    // ---- playback ----
    void kivTracker1ChangedValue(TkivTracker* sender, int value);
    void btStopClick();
    void btRepetirTudoClick();
    void btRepetirClick();
    void btAleatorioClick();
    // Media keys, numbered as the desktop's application commands; answers 1 when handled.
    static constexpr int APPCOMMAND_MEDIA_NEXTTRACK = 11;
    static constexpr int APPCOMMAND_MEDIA_PREVIOUSTRACK = 12;
    static constexpr int APPCOMMAND_MEDIA_STOP = 13;
    static constexpr int APPCOMMAND_MEDIA_PLAY_PAUSE = 14;
    int WMAppCommand(int command);

    // ---- web radio, its recording, and the effects ----
    void btEqClick();
    void listaRadiosDblClick();
    void btPararRadioClick();
    void btRadioPrevClick();
    void btRadioNextClick();
    void cbDirectConnectionClick();
    void chkNuncaPararGravaClick();

    // ---- search ----
    void Pesquisarnaplaylistprincipal1Click();
    void Limparlistadesugestesdebusca1Click();
    void Copiarresultadosdabusca1Click();
    void jClick();

    // ---- playlists ----
    void Abrirplaylist1Click();
    void Salvarplaylist1Click();
    void Carregarmsicasdaplaylist1Click();
    void ExportarplaylistemHTMLcomcaminhos1Click();
    void Salvarplaylist2Click();
    void Salvarlistadefavoritos1Click();
    void Carregarlistadefavoritos1Click();
    void Salvarcomoplaylist1Click();

    // ---- skins, window modes, tray and transparency ----
    // The program's folder with a trailing "/": "default.ssk", the "skins" folder and the
    // association tool are there. Tests set PastaDoProgramaDeTeste to use another one.
    static QString PastaDoPrograma();
    static inline QString PastaDoProgramaDeTeste;
    // Whether the desktop has a notification area to hide in; tests stand in for it.
    static inline bool (*TemBandejaDoSistema)() = nullptr;
    bool BandejaDisponivel() const;
    void btSmpNoTopoClick();
    void Modocompacto1Click();
    void Minimizarnabandeja1Click();
    void Personalizar1Click();
    void bandejaClick();
    // The tray balloon on show, empty once cleared; flags 0 none, 1 information, 2 warning,
    // 3 error.
    struct Balao {
        QString titulo;
        QString texto;
        int flags = 0;
    };
    Balao BalaoAtual;
    void TimerLimpaBandejaTimer();

    // ---- language ----
    // Applies every English text (the interface is English: `Ingles`, player/Texts.h).
    void CarregaLinguagemX();
    // The English text of each component: its caption or its hint.
    enum class Propriedade { Caption, Hint };
    struct TextoDeComponente {
        QObject* componente;
        Propriedade propriedade;
        QString ingles;
    };
    std::vector<TextoDeComponente> TextosEmIngles() const;
    QString TextoDe(QObject* component, Propriedade property) const;
    void English1Click();
    void Portugus1Click();

    // ---- error list, about and options ----
    void Loga(const QString& text);
    void Configuraesdoprograma1Click();

signals:
    // The selected station was asked to play.
    void radioRequested(int row);
    // A station start was refused with a beep: a connection was still being made.
    void radioBeeped();
    // A radio worker's status report was handled (observers such as tests).
    void radioStatusHandled(int codigo, const QString& texto);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // ---- start-up and shutdown ----
    void FormCreate();
    void FormDestroy();
    bool FormCanResize(int& newWidth, int& newHeight);
    void CarregaPluginsDoBass();
    void CriaComponentes();
    void CriaMenus();
    void CriaTemporizadores();
    // Binds the controls' events to their handlers.
    void LigaComponentes();
    void NomeiaComponentes();
    // Makes the objects that keep the lists, once the list components exist.
    void CriaListas();
    void createPlayback();
    // Creates the search over the controls and pages laid out.
    void LigaBusca();
    void CriaRadio();
    // The look is given the widgets a mode change shows and hides: it is made once they exist.
    void createLook();
    // The window's own widgets in the skin's colours (true) or the built-in ones (false).
    void colourWidgets(bool skin);

    // ---- settings ----
    void CarregaConfig();
    // False when the settings file could not be written.
    bool SalvaConfig();
    // One message box at closing naming the files that could not be written (on standard error
    // while the desktop session ends, when no window may wait for an answer).
    void AvisaArquivosNaoGravados(const QStringList& arquivos);
    // Nobody may be there to answer a window at closing: the session manager's end-of-session
    // request, or a signal to end, came.
    bool SessaoTerminando() const { return sessaoTerminando_; }
    void DefineSempreNoTopo(bool on);
    void MostraConfigNosBotoes();

    // ---- components only the window's own files reach ----
    QAbstractButton *btStop = nullptr, *btPrev = nullptr, *btNext = nullptr, *btAdd = nullptr;
    QFrame* painelRadioTopo = nullptr;
    QAbstractButton *btRadioPrev = nullptr, *btRadioAdd = nullptr;
    QLabel *labelservproxy = nullptr, *Label6 = nullptr;
    QPushButton *btAddPastaPorCaminho = nullptr, *btProcuraPastaMonitorada = nullptr;
    // Tray balloons stay this long (ms).
    static constexpr int TempoDoBalaoDaBandeja = 5000;
    QMenu *Playlistdemsicas1 = nullptr, *Favoritos1 = nullptr, *Maisopes1 = nullptr, *Modo1 = nullptr,
          *ransparncia1 = nullptr;
    QAction *Adicionarpastacomsubpastas1 = nullptr, *N11 = nullptr, *N2 = nullptr;
    QAction *Adicionaraosfavoritos1 = nullptr, *Removerdalista1 = nullptr, *N12 = nullptr,
            *Adicionartodasasmsicasdapastadele1 = nullptr,
            *Adicionartodasasmsicasdapastadeleincluindosubpastas1 = nullptr,
            *Adicionarocaminhodelenalistadepastas1 = nullptr, *N10 = nullptr, *Copiarcaminhocompleto1 = nullptr;
    QAction *Removeritensduplicados1 = nullptr, *ExportarplaylistemHTMLcomcaminhos1 = nullptr,
            *Removerarquivosinvlidos1 = nullptr, *Reordenarlista1 = nullptr;
    QAction *AdicionarUR1 = nullptr, *Reordenarlistaderdiosordemalfabtica1 = nullptr,
            *Removeritensduplicadosdalistaderdios1 = nullptr;
    QAction *Adicionaraqueesttocando1 = nullptr, *Salvarlistadefavoritos1 = nullptr,
            *Carregarlistadefavoritos1 = nullptr, *Adicionartodososfavoritosnaplaylist1 = nullptr;
    QAction *N9 = nullptr, *sairnoxmenu = nullptr;
    QAction *English1 = nullptr, *Portugus1 = nullptr;
    QAction *N8 = nullptr, *N6 = nullptr;
    QAction *N5 = nullptr, *PausarContinuar1 = nullptr, *Parar1 = nullptr, *Msicaanterior1 = nullptr,
            *Prximamsica1 = nullptr, *N3 = nullptr, *N4 = nullptr, *Sair1 = nullptr;
    QAction* N7 = nullptr;
    QAction* Copiarresultadosdabusca1 = nullptr;

    // ---- handlers wired only inside the window ----
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void Adicionaraosfavoritos3Click();
    void chkMonitorarPastasClick();
    void TimerVaiCarregarPastasTimer();
    void btPlayClick();
    void btPauseClick();
    void btPrevClick();
    void btNextClick();
    void barraVolumeChange();
    void btGravarRadioClick();
    void Selecionarskin1Click();
    void Desativarskin1Click();
    void Padro2Click();
    void btModoClick();
    void segmacClick();
    void menuigurlClick();
    void menununcamudarmusicaClick();
    void Alternarsemprenotopo1Click();
    void Padro1Click();
    void Muita1Click();
    void Mdia1Click();
    void Pouca1Click();
    void Semtrasparncia1Click();
    void Mostrarjanela1Click();
    void Desativartransparncia1Click();
    void IrparaabaRdios1Click();
    void Suggestabettertranslation1Click();
    void Copiarmensagemdeerro1Click();
    void Fecharpaineldeerros1Click();
    void Fecharquadrodeerros1Click();
    void ApplicationEvents1Exception();
    void btHelpClick();
    void VdeosExperimenteoTavrinoMP1Click();

    // ---- keys ----
    void FormKeyDown(int key);
    static int ComandoDeMidia(int qtKey);
    void InstalaTeclado();
    // Repaints a list before returning, so a moved playing mark shows at once.
    void RepintaAgora(platform::ListBox* list);
    void DefineTituloDaAplicacao(const QString& title);

    // ---- list presentation ----
    void LigaListas();
    void DesenhaLinha(platform::ListBox* list, QPainter& painter, int row, const QRect& rect);
    void ProcessaBtDireitoNaLista(platform::ListBox* list, int x, int y);
    void TeclaNaLista(platform::ListBox* list, int key);
    void TocaEntradaDe(platform::ListBox* source);
    // An address played from a list: it is selected in the radio list (added when missing) and
    // the radio plays it.
    void playOnRadio(const QString& address);
    void listaDblClick();
    void listaFavoritosDblClick();
    void listaTocadasDblClick();
    void menupopPopup();
    void menuTocadasPopup();
    // A toggle button shows its on state with a bold caption.
    static void DefineNegrito(QAbstractButton* button, bool on);
    // Writes a list to a playlist chosen in the save dialog; a failed write says so.
    void SalvaListaComo(platform::ListBox* list, const QString& filter, const QString& defaultExt);

    // ---- menus, language, tray, about ----
    // Shows again every item with a shortcut, and the submenus holding one; true when any is there.
    bool MostraItensComAtalho(QMenu* menu);
    void DefineTexto(QObject* component, Propriedade property, const QString& text);
    // Shows a balloon from the tray icon (flags as in Balao). The balloon is cleared 10 seconds
    // after the last one. Without a system tray nothing shows.
    void MostraMsg(const QString& title, const QString& text, int flags);
    static QString TextoSobre();
    static QUrl PaginaDoPlayerDeVideo();

    // ---- state ----
    Settings settings_;
    std::unique_ptr<Playback> playback_;
    std::unique_ptr<WebRadio> webRadio_;
    std::unique_ptr<FolderScans> folderScans_;
    std::unique_ptr<Lists> lists_;
    std::unique_ptr<Search> search_;
    std::unique_ptr<WindowLook> look_;
    QMenu* popupMenu_ = nullptr;  // set through DefinePopupMenu
    // The configuration folder that could not be created, reported once at start-up.
    QString PastaDeConfigQueFalhou;
    // The error panel's text with every entry whole (the panel shows long lines shortened).
    QString TextoCompletoDoLog;
    bool sessaoTerminando_ = false;  // set only by the ways of closing that nobody may answer
    bool paradoNoTesteDeVersao_ = false;
    platform::HandOverServer* handOver_ = nullptr;
    // The texts of each start handed over and not added yet, oldest first.
    std::deque<QStringList> entregasPendentes_;
    qsizetype textosPendentes_ = 0;
    static constexpr qsizetype MaxTextosPendentes = 100000;
    bool adicionandoEntregas_ = false;
};
