#pragma once
// The main window: its components, its handlers and operations. One class; its methods live in
// files by concern (startup, layout, menus, settings, lists, playback, ...).

#include <QColor>
#include <QMainWindow>
#include <QStringList>

#include "player/settings/Settings.h"

#include <atomic>
#include <deque>
#include <memory>
#include <optional>

#include <cstdint>
#include <vector>

class QLabel;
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

    // ---- start-up and shutdown ----
    void FormCreate();
    void FormDestroy();
    void FormCloseQuery(bool& CanClose);
    bool FormCanResize(int& newWidth, int& newHeight);
    void Sair1Click();
    bool WMQueryEndSession();
    // SIGTERM, SIGHUP or SIGINT: closes as "Sair" does.
    void FechaPorSinal();
    // The same signal while the window was still being created: it is never shown, and closing
    // runs as "Sair" runs it.
    void FechaNaPartida();
    void sairnoxmenuClick();
    void CarregaPluginsDoBass();
    void ProcessaLinhaDeComando(const QStringList& arguments);
    // The program's arguments as the program block read them (file names kept byte for byte);
    // unset, start-up takes the application's own list.
    static inline std::optional<QStringList> ArgumentosDoPrograma;
    // True when start-up stopped at the audio library's version test: nothing was loaded, so
    // nothing may be saved.
    bool ParouNoTesteDeVersao() const { return paradoNoTesteDeVersao_; }

    // ---- hand-over from a second start ----
    // Takes the texts a second start handed over and answers at once (1, or 0 for a wrong tag);
    // they are added afterwards by AdicionaEntregas, so the second start never waits for a
    // question the adding may ask.
    uint32_t WMCopyData(uint32_t dwData, const std::vector<uint8_t>& block);
    // Adds what second starts handed over, one start after the other in the order they came; while
    // one start's question is open, the later ones wait.
    void AdicionaEntregas();
    void RestauraETrazParaFrente();

    // ---- components (layout) ----
    // Top panel.
    QFrame* paneltopo = nullptr;
    QWidget* btMenuImg = nullptr;  // a clickable picture
    QComboBox* procura = nullptr;
    class QCheckBox* difmaiuscnabuscas = nullptr;
    class QSlider* barraVolume = nullptr;
    // Pages.
    QTabWidget* abas = nullptr;
    QWidget* abamusica = nullptr;
    QWidget* abaradio = nullptr;
    QWidget* abaFavoritos = nullptr;
    QWidget* abaPastas = nullptr;
    QWidget* abaTocadas = nullptr;
    // Music page.
    QFrame* panelMusicas = nullptr;
    class QAbstractButton* btPlay = nullptr;
    class QAbstractButton* btPause = nullptr;
    class QAbstractButton* btStop = nullptr;
    class QAbstractButton* btPrev = nullptr;
    class QAbstractButton* btNext = nullptr;
    class QAbstractButton* btAdd = nullptr;
    class QAbstractButton* btRepetirTudo = nullptr;
    class QAbstractButton* btRepetir = nullptr;
    class QAbstractButton* btAleatorio = nullptr;
    class QAbstractButton* btEq = nullptr;
    class QAbstractButton* btModo = nullptr;
    class QAbstractButton* btSmpNoTopo = nullptr;
    QLabel* segcur = nullptr;
    QLabel* secmax = nullptr;
    QLabel* panelWait = nullptr;
    TkivTracker* kivTracker1 = nullptr;  // the seek bar
    // Radio page.
    QFrame* painelRadioTopo = nullptr;
    class QAbstractButton* btRadioPlay = nullptr;
    class QAbstractButton* btPararRadio = nullptr;
    class QAbstractButton* btRadioPrev = nullptr;
    class QAbstractButton* btRadioNext = nullptr;
    class QAbstractButton* btRadioAdd = nullptr;
    class QAbstractButton* btGravarRadio = nullptr;
    QLabel* labelGravando = nullptr;
    class QCheckBox* chkNuncaPararGrava = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QFrame* painelRadio = nullptr;
    QLabel* labelservproxy = nullptr;
    class QLineEdit* ed_ProxyServer = nullptr;
    QLabel* Label6 = nullptr;
    class QCheckBox* cbDirectConnection = nullptr;
    // Monitored-folders page.
    QFrame* panelPastas = nullptr;
    class QCheckBox* chkMonitorarPastas = nullptr;
    class QPushButton* btCarregarPastaAgora = nullptr;
    class QPushButton* btAddPastaPorCaminho = nullptr;
    class QPushButton* btProcuraPastaMonitorada = nullptr;
    // Lists.
    platform::ListBox* lista = nullptr;
    platform::ListBox* listaRadios = nullptr;
    platform::ListBox* listaFavoritos = nullptr;
    platform::ListBox* listaPastas = nullptr;
    platform::ListBox* listaTocadas = nullptr;
    platform::ListBox* resultadoBusca = nullptr;
    // Bottom stack.
    QWidget* separadorbusca = nullptr;
    QPlainTextEdit* memolog = nullptr;
    QStatusBar* status = nullptr;
    // Timers (all disabled at creation).
    class QTimer* TimerLimpaBandeja = nullptr;
    class QTimer* TimerVaiCarregarPastas = nullptr;
    // Tray icon; its balloons stay this long (ms).
    QSystemTrayIcon* bandeja = nullptr;
    static constexpr int TempoDoBalaoDaBandeja = 5000;
    // Main menu and its submenus.
    QMenu* menuzinpop = nullptr;
    QMenu* Msicaatual1 = nullptr;
    QMenu* Playlistdemsicas1 = nullptr;
    QMenu* PlaylistdeRdios1 = nullptr;
    QMenu* Favoritos1 = nullptr;
    QMenu* Maisopes1 = nullptr;
    QMenu* Language1 = nullptr;
    QMenu* SkinMenu = nullptr;
    QMenu* Modo1 = nullptr;
    QMenu* ransparncia1 = nullptr;
    QAction *Adicionarmsicas1 = nullptr, *Adicionarpastacomsubpastas1 = nullptr, *Abrirplaylist1 = nullptr,
            *sepmusatual = nullptr, *Limparlista1 = nullptr, *N11 = nullptr, *N2 = nullptr, *Sobre1 = nullptr,
            *VdeosExperimenteoTavrinoMP1 = nullptr, *Suggestabettertranslation1 = nullptr,
            *Fecharquadrodeerros1 = nullptr, *Sair2 = nullptr;
    QAction *Adicionaraosfavoritos1 = nullptr, *Abrirpastapai1 = nullptr, *Removerdalista1 = nullptr, *N12 = nullptr,
            *Adicionartodasasmsicasdapastadele1 = nullptr,
            *Adicionartodasasmsicasdapastadeleincluindosubpastas1 = nullptr,
            *Adicionarocaminhodelenalistadepastas1 = nullptr, *N10 = nullptr, *Copiarnomedamsica1 = nullptr,
            *Copiarcaminhocompleto1 = nullptr;
    QAction *Salvarplaylist1 = nullptr, *Carregarmsicasdaplaylist1 = nullptr, *Removeritensduplicados1 = nullptr,
            *ExportarplaylistemHTMLcomcaminhos1 = nullptr, *Removerarquivosinvlidos1 = nullptr,
            *Irparaposio1 = nullptr, *Reordenarlista1 = nullptr, *menuShuffle = nullptr, *menuigurl = nullptr,
            *Pesquisarnaplaylistprincipal1 = nullptr;
    QAction *Salvarplaylist2 = nullptr, *AdicionarUR1 = nullptr, *Reordenarlistaderdiosordemalfabtica1 = nullptr,
            *Removeritensduplicadosdalistaderdios1 = nullptr;
    QAction *Adicionaraosfavoritos2 = nullptr, *Adicionaraqueesttocando1 = nullptr,
            *Salvarlistadefavoritos1 = nullptr, *Carregarlistadefavoritos1 = nullptr,
            *Adicionartodososfavoritosnaplaylist1 = nullptr;
    QAction *Configuraesdoprograma1 = nullptr, *N9 = nullptr, *menununcamudarmusica = nullptr,
            *Limparlistadesugestesdebusca1 = nullptr, *sairnoxmenu = nullptr, *Alternarsemprenotopo1 = nullptr;
    QAction *English1 = nullptr, *Portugus1 = nullptr;
    QAction *Selecionarskin1 = nullptr, *Desativarskin1 = nullptr, *Padro2 = nullptr;
    QAction *Modocompacto1 = nullptr, *Minimizarnabandeja1 = nullptr;
    QAction *Padro1 = nullptr, *N8 = nullptr, *Muita1 = nullptr, *Mdia1 = nullptr, *Pouca1 = nullptr,
            *Personalizar1 = nullptr, *N6 = nullptr, *Semtrasparncia1 = nullptr;
    // Tray menu.
    QMenu* menupop = nullptr;
    QAction *Mostrarjanela1 = nullptr, *N5 = nullptr, *Desativartransparncia1 = nullptr,
            *sepTransparencia = nullptr, *PausarContinuar1 = nullptr, *Parar1 = nullptr, *Tocar1 = nullptr,
            *Msicaanterior1 = nullptr, *Prximamsica1 = nullptr, *N3 = nullptr, *IrparaabaRdios1 = nullptr,
            *N4 = nullptr, *Sair1 = nullptr;
    // Menus of single components.
    QMenu* popFavoritos = nullptr;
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
    void CriaComponentes();

    // ---- settings and saved lists ----
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    void CarregaConfig();
    // False when the settings file could not be written.
    bool SalvaConfig();
    // One message box at closing naming the files that could not be written (on standard error
    // while the desktop session ends, when no window may wait for an answer).
    void AvisaArquivosNaoGravados(const QStringList& arquivos);
    // Nobody may be there to answer a window at closing: the session manager's end-of-session
    // request, or a signal to end, came.
    bool SessaoTerminando() const { return sessaoTerminando_; }
    // The configuration folder that could not be created, reported once at start-up.
    QString PastaDeConfigQueFalhou;
    // The shown page of `abas`, -1 when none is (a saved page number outside the pages).
    int AbaMostrada() const;
    void MostraAba(int index);
    // Values the settings keep in components of other features.
    int PosicaoVolume() const;
    void DefinePosicaoVolume(int position);
    int IntervaloBusca() const;
    void DefineIntervaloBusca(int milliseconds);
    bool SempreNoTopo() const;
    void DefineSempreNoTopo(bool on);
    void MostraConfigNosBotoes();

    // ---- lists and the add routine ----
    Lists& lists() { return *lists_; }
    void btAddMusicClick();
    void AdicionarUR1Click();
    void btUrlClick();
    void WMDropFiles(const QStringList& paths);
    void Adicionaraosfavoritos2Click();
    void Adicionaraosfavoritos3Click();
    void Adicionaraqueesttocando1Click();
    void Adicionartodososfavoritosnaplaylist1Click();
    // Files dropped on the window.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // ---- folder scans and monitored folders ----
    FolderScans& folderScans() { return *folderScans_; }
    void Adicionarpastacomsubpastas1Click();
    void Adicionartodasasmsicasdapastadele1Click();
    void Adicionartodasasmsicasdapastadeleincluindosubpastas1Click();
    void Adicionarocaminhodelenalistadepastas1Click();
    void chkMonitorarPastasClick();
    void btCarregarPastaAgoraClick();
    void btAddPastaPorCaminhoClick();
    void btProcuraPastaMonitoradaClick();
    void listaPastasDblClick();
    void Carregarmsicasdessapasta1Click();
    void TimerVaiCarregarPastasTimer();

    // ---- list editing ----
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

    // ---- playback ----
    // The music stream, its row, the clock (player/playback/); the buttons below call it.
    Playback& playback() { return *playback_; }
    void kivTracker1ChangedValue(TkivTracker* sender, int value);
    void btPlayClick();
    void btPauseClick();
    void btStopClick();
    void btPrevClick();
    void btNextClick();
    void btRepetirTudoClick();
    void btRepetirClick();
    void btAleatorioClick();
    void barraVolumeChange();
    void FormKeyDown(int key);
    // Media keys, numbered as the desktop's application commands; answers 1 when handled.
    static constexpr int APPCOMMAND_MEDIA_NEXTTRACK = 11;
    static constexpr int APPCOMMAND_MEDIA_PREVIOUSTRACK = 12;
    static constexpr int APPCOMMAND_MEDIA_STOP = 13;
    static constexpr int APPCOMMAND_MEDIA_PLAY_PAUSE = 14;
    static int ComandoDeMidia(int qtKey);
    int WMAppCommand(int command);
    void InstalaTeclado();
    // Repaints a list before returning, so a moved playing mark shows at once.
    void RepintaAgora(platform::ListBox* list);
    void DefineTituloDaAplicacao(const QString& title);

    // ---- web radio, its recording, and the effects ----
    WebRadio& webRadio() { return *webRadio_; }
    // The window is being destroyed.
    bool Destruindo() const;
    void btEqClick();
    void listaRadiosDblClick();
    void btPararRadioClick();
    void btRadioPrevClick();
    void btRadioNextClick();
    void cbDirectConnectionClick();
    void btGravarRadioClick();
    void chkNuncaPararGravaClick();

    // ---- list presentation ----
    QPoint PontoInicioArraste;
    void LigaListas();
    void DesenhaLinha(platform::ListBox* list, QPainter& painter, int row, const QRect& rect);
    void ProcessaBtDireitoNaLista(platform::ListBox* list, int x, int y);
    void TeclaNaLista(platform::ListBox* list, int key);
    void SoltaNaLista(platform::ListBox* list, const QPoint& point);
    void TocaEntradaDe(platform::ListBox* source);
    void DeletaSelecionado(platform::ListBox* list);
    void Removerdalista1Click();
    void listaDblClick();
    void listaFavoritosDblClick();
    void listaTocadasDblClick();
    void menuzinpopPopup();
    void menupopPopup();
    void menuTocadasPopup();
    // A toggle button shows its on state with a bold caption.
    static void DefineNegrito(QAbstractButton* button, bool on);

    // ---- search ----
    Search& search() { return *search_; }
    const Search& search() const { return *search_; }
    void Pesquisarnaplaylistprincipal1Click();
    void Limparlistadesugestesdebusca1Click();
    void Copiarresultadosdabusca1Click();
    void jClick();

    // ---- playlists ----
    // Writes a list to a playlist chosen in the save dialog; a failed write says so.
    void SalvaListaComo(platform::ListBox* list, const QString& filter, const QString& defaultExt);
    void Abrirplaylist1Click();
    void Salvarplaylist1Click();
    void Carregarmsicasdaplaylist1Click();
    void ExportarplaylistemHTMLcomcaminhos1Click();
    void Salvarplaylist2Click();
    void Salvarlistadefavoritos1Click();
    void Carregarlistadefavoritos1Click();
    void Salvarcomoplaylist1Click();

    // ---- skins, window modes, tray and transparency ----
    WindowLook& look() { return *look_; }
    const WindowLook& look() const { return *look_; }
    // The program's folder with a trailing "/": "default.ssk", the "skins" folder and the
    // association tool are there. Tests set PastaDoProgramaDeTeste to use another one.
    static QString PastaDoPrograma();
    static inline QString PastaDoProgramaDeTeste;
    // Whether the desktop has a notification area to hide in; tests stand in for it.
    static inline bool (*TemBandejaDoSistema)() = nullptr;
    bool BandejaDisponivel() const;
    // their commands
    void Selecionarskin1Click();
    void Desativarskin1Click();
    void Padro2Click();
    void btModoClick();
    void btSmpNoTopoClick();
    void segmacClick();
    void menuigurlClick();
    void menununcamudarmusicaClick();
    void Alternarsemprenotopo1Click();
    void Modocompacto1Click();
    void Minimizarnabandeja1Click();
    void Padro1Click();
    void Muita1Click();
    void Mdia1Click();
    void Pouca1Click();
    void Personalizar1Click();
    void Semtrasparncia1Click();
    void Mostrarjanela1Click();
    void Desativartransparncia1Click();
    void IrparaabaRdios1Click();
    void bandejaClick();

    // ---- state ----
    TfrmEqualizador* frmEqualizador = nullptr;

    // ---- tray balloon ----
    // Shows a balloon from the tray icon; flags 0 none, 1 information, 2 warning, 3 error. The
    // balloon is cleared 10 seconds after the last one. Without a system tray nothing shows.
    void MostraMsg(const QString& title, const QString& text, int flags);
    void TimerLimpaBandejaTimer();
    struct Balao {
        QString titulo;
        QString texto;
        int flags = 0;
    };
    // The balloon on show, empty once cleared.
    Balao BalaoAtual;

    // ---- main window look ----
    // Where the main menu opens for a click on the menu image: just under the image.
    QPoint PosicaoDoMenuPrincipal() const;
    void btMenuClick();
    void CriaTemporizadores();
    // Binds the controls' events to their handlers.
    void LigaComponentes();
    void NomeiaComponentes();

    // ---- menus ----
    // The window's own pop-up menu: the right button and the main menu's shortcuts act through
    // it; null takes it away (the menu image still opens the main menu).
    void DefinePopupMenu(QMenu* menu);
    QMenu* PopupMenu() const { return popupMenu_; }
    void CriaMenus();
    // Shows again every item with a shortcut, and the submenus holding one; true when any is there.
    bool MostraItensComAtalho(QMenu* menu);
    QMenu* popupMenu_ = nullptr;  // set through DefinePopupMenu
    // Which handler each menu item runs.
    struct LigacaoDeMenu {
        QAction* Tfrorv3::*item;
        void (Tfrorv3::*handler)();
    };
    static const std::vector<LigacaoDeMenu>& LigacoesDosMenus();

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
    void DefineTexto(QObject* component, Propriedade property, const QString& text);
    void English1Click();
    void Portugus1Click();
    void Suggestabettertranslation1Click();

    // ---- error list ----
    void Loga(const QString& text);
    // The panel's text with every entry whole (the panel shows long lines shortened).
    QString TextoCompletoDoLog;
    void Copiarmensagemdeerro1Click();
    void Fecharpaineldeerros1Click();
    void Fecharquadrodeerros1Click();
    void ApplicationEvents1Exception();

    // ---- about and options ----
    static QString TextoSobre();  // the About box's text
    static QUrl PaginaDoPlayerDeVideo();
    void btHelpClick();
    void VdeosExperimenteoTavrinoMP1Click();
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
    // Makes the objects that keep the lists, once the list components exist.
    void CriaListas();
    void createPlayback();
    // An address played from a list: it is selected in the radio list (added when missing) and
    // the radio plays it.
    void playOnRadio(const QString& address);
    // Creates the search over the controls and pages laid out.
    void LigaBusca();
    void CriaRadio();
    // The look is given the widgets a mode change shows and hides: it is made once they exist.
    void createLook();
    // The window's own widgets in the skin's colours (true) or the built-in ones (false).
    void colourWidgets(bool skin);

    Settings settings_;
    std::unique_ptr<Playback> playback_;
    std::unique_ptr<WebRadio> webRadio_;
    std::unique_ptr<FolderScans> folderScans_;
    std::unique_ptr<Lists> lists_;
    std::unique_ptr<Search> search_;
    std::unique_ptr<WindowLook> look_;
    bool sessaoTerminando_ = false;  // set only by the ways of closing that nobody may answer
    bool paradoNoTesteDeVersao_ = false;
    platform::HandOverServer* handOver_ = nullptr;
    // The texts of each start handed over and not added yet, oldest first.
    std::deque<QStringList> entregasPendentes_;
    qsizetype textosPendentes_ = 0;
    static constexpr qsizetype MaxTextosPendentes = 100000;
    bool adicionandoEntregas_ = false;
};

