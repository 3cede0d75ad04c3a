#pragma once
// The main window: its handlers and operations over its components (WindowComponents.h). One
// class; its methods live in files by concern (startup, layout, menus, settings, lists, playback,
// ...). The public part is what other rooms call; whatever only the window's own files reach is
// private. State of a concern of its own lives in an object the window owns (player/README.md).

#include <QMainWindow>
#include <QStringList>

#include "player/settings/Settings.h"
#include "player/window/TrayBalloon.h"
#include "player/window/WindowComponents.h"

#include <memory>
#include <optional>
#include <cstdint>
#include <vector>

class QPainter;
class QUrl;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class FolderScans;
class Lists;
class Playback;
class Search;
class SharedOutput;
class SecondStarts;
class WebRadio;
class WindowLook;

namespace platform {
class HandOverServer;
}

class Tfrorv3 : public QMainWindow, private WindowComponents {
    Q_OBJECT
public:
    Tfrorv3();
    ~Tfrorv3() override;

    // ---- the objects that keep each concern's state ----
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    Playback& playback() { return *playback_; }
    WebRadio& webRadio() { return *webRadio_; }
    SharedOutput& sharedOutput() { return *sharedOutput_; }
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
    // Start-up stopped at the audio library's version test: nothing was loaded, nothing may be saved.
    bool ParouNoTesteDeVersao() const { return paradoNoTesteDeVersao_; }
    void FormCloseQuery(bool& CanClose);
    bool WMQueryEndSession();
    // SIGTERM, SIGHUP or SIGINT: closes as "Sair" does.
    void FechaPorSinal();
    // The same signal while the window was still being created: it is never shown, and closing
    // runs as "Sair" runs it.
    void FechaNaPartida();
    bool Destruindo() const;

    // ---- hand-over from a second start (player/window/SecondStarts.h) ----
    uint32_t WMCopyData(uint32_t dwData, const std::vector<uint8_t>& block);
    // Texts handed over are still waiting to be added (they are added from the event loop).
    bool EntregasPendentes() const;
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

    // ---- what the desktop delivers ----
    void WMDropFiles(const QStringList& paths);
    // Media keys, numbered as the desktop's application commands; answers 1 when handled.
    static constexpr int APPCOMMAND_MEDIA_NEXTTRACK = 11;
    static constexpr int APPCOMMAND_MEDIA_PREVIOUSTRACK = 12;
    static constexpr int APPCOMMAND_MEDIA_STOP = 13;
    static constexpr int APPCOMMAND_MEDIA_PLAY_PAUSE = 14;
    int WMAppCommand(int command);

    // ---- the program's surroundings ----
    // The program's folder with a trailing "/": "default.ssk", the "skins" folder and the
    // association tool are there. Tests set PastaDoProgramaDeTeste to use another one.
    static QString PastaDoPrograma();
    static inline QString PastaDoProgramaDeTeste;
    // Whether the desktop has a notification area to hide in; tests stand in for it.
    static inline bool (*TemBandejaDoSistema)() = nullptr;

    // ---- the window's pop-up menu, the error list, the tray balloon ----
    // The right button and the main menu's shortcuts act through it; null takes it away (the
    // menu image still opens the main menu).
    void DefinePopupMenu(QMenu* menu);
    QMenu* PopupMenu() const { return popupMenu_; }
    // Where the main menu opens for a click on the menu image: just under the image.
    QPoint PosicaoDoMenuPrincipal() const;
    void Loga(const QString& text);
    // The tray balloon on show, empty once cleared.
    using Balao = TrayBalloon::Balao;
    const Balao& BalaoAtual() const { return balloon_->BalaoAtual(); }

    // ---- language ----
    // The English text of each component: its caption or its hint.
    enum class Propriedade { Caption, Hint };
    struct TextoDeComponente {
        QObject* componente;
        Propriedade propriedade;
        QString ingles;
    };
    std::vector<TextoDeComponente> TextosEmIngles() const;
    QString TextoDe(QObject* component, Propriedade property) const;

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
    // A recording runs: all but the record button locked, no pop-up menu, the button red.
    void lockWhileRecording(bool recording);
    // The look is given the widgets a mode change shows and hides: it is made once they exist.
    void createLook();
    // The window's own widgets in the skin's colours (true) or the built-in ones (false).
    void colourWidgets(bool skin);
    void ApplicationEvents1Exception();
    void Sair1Click();
    void sairnoxmenuClick();

    // ---- settings ----
    void CarregaConfig();
    // False when the settings file could not be written.
    bool SalvaConfig();
    // One message box at closing naming the files that could not be written (on standard error
    // while the desktop session ends, when no window may wait for an answer).
    void AvisaArquivosNaoGravados(const QStringList& arquivos);
    // Nobody may be there to answer at closing: the desktop session ends, or a signal to end came.
    bool SessaoTerminando() const { return sessaoTerminando_; }
    void DefineSempreNoTopo(bool on);
    void MostraConfigNosBotoes();

    // ---- lists: adding, editing, presentation, the pointer ----
    void btAddMusicClick();
    void AdicionarUR1Click();
    void btUrlClick();
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void Adicionaraosfavoritos2Click();
    void Adicionaraosfavoritos3Click();
    void Adicionaraqueesttocando1Click();
    void Adicionartodososfavoritosnaplaylist1Click();
    // Editing.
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
    // Presentation and the pointer.
    void LigaListas();
    void DesenhaLinha(platform::ListBox* list, QPainter& painter, int row, const QRect& rect);
    void ProcessaBtDireitoNaLista(platform::ListBox* list, int x, int y);
    void TeclaNaLista(platform::ListBox* list, int key);
    void TocaEntradaDe(platform::ListBox* source);
    // An address played from a list: selected in the radio list (added when missing) and played.
    void playOnRadio(const QString& address);
    void listaDblClick();
    void listaFavoritosDblClick();
    void listaTocadasDblClick();
    QPoint PontoInicioArraste;
    void SoltaNaLista(platform::ListBox* list, const QPoint& point);

    // ---- search ----
    void Pesquisarnaplaylistprincipal1Click();
    void Limparlistadesugestesdebusca1Click();
    void Copiarresultadosdabusca1Click();
    void jClick();

    // ---- playlists ----
    void Abrirplaylist1Click();
    void Salvarplaylist1Click();
    void Carregarmsicasdaplaylist1Click();
    void Salvarplaylist2Click();
    void ExportarplaylistemHTMLcomcaminhos1Click();
    void Salvarlistadefavoritos1Click();
    void Carregarlistadefavoritos1Click();
    void Salvarcomoplaylist1Click();
    // Writes a list to a playlist chosen in the save dialog; a failed write says so.
    void SalvaListaComo(platform::ListBox* list, const QString& filter, const QString& defaultExt);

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
    void chkMonitorarPastasClick();
    void TimerVaiCarregarPastasTimer();

    // ---- playback and keys ----
    void btPlayClick();
    void btPauseClick();
    void btStopClick();
    void btPrevClick();
    void btNextClick();
    void btRepetirTudoClick();
    void btRepetirClick();
    void btAleatorioClick();
    void kivTracker1ChangedValue(TkivTracker* sender, int value);
    void barraVolumeChange();
    // Repaints a list before returning, so a moved playing mark shows at once.
    void RepintaAgora(platform::ListBox* list);
    void DefineTituloDaAplicacao(const QString& title);
    // A toggle button shows its on state with a bold caption.
    static void DefineNegrito(QAbstractButton* button, bool on);
    void FormKeyDown(int key);
    static int ComandoDeMidia(int qtKey);
    void InstalaTeclado();

    // ---- web radio, its recording, and the effects ----
    void btEqClick();
    void listaRadiosDblClick();
    void btPararRadioClick();
    void btRadioPrevClick();
    void btRadioNextClick();
    void cbDirectConnectionClick();
    void chkNuncaPararGravaClick();
    void btGravarRadioClick();

    // ---- menus, skins, modes, tray and transparency ----
    void btMenuClick();
    void menuzinpopPopup();
    void menupopPopup();
    void menuTocadasPopup();
    // Which handler each menu item runs.
    struct LigacaoDeMenu {
        QAction* Tfrorv3::*item;
        void (Tfrorv3::*handler)();
    };
    static const std::vector<LigacaoDeMenu>& LigacoesDosMenus();
    // Shows again every item with a shortcut, and the submenus holding one; true when any is there.
    bool MostraItensComAtalho(QMenu* menu);
    void Selecionarskin1Click();
    void Desativarskin1Click();
    void Padro2Click();
    void btModoClick();
    void btSmpNoTopoClick();
    void Modocompacto1Click();
    void Minimizarnabandeja1Click();
    bool BandejaDisponivel() const;
    void bandejaClick();
    void TimerLimpaBandejaTimer();
    void segmacClick();
    void menuigurlClick();
    void menununcamudarmusicaClick();
    void Alternarsemprenotopo1Click();
    void Padro1Click();
    void Muita1Click();
    void Mdia1Click();
    void Pouca1Click();
    void Personalizar1Click();
    void Semtrasparncia1Click();
    void Mostrarjanela1Click();
    void Desativartransparncia1Click();
    void IrparaabaRdios1Click();

    // ---- language, error list, about, options ----
    // Applies every English text (the interface is English: `Ingles`, player/texts/Texts.h).
    void CarregaLinguagemX();
    void DefineTexto(QObject* component, Propriedade property, const QString& text);
    // Qt's own texts (standard buttons, file dialogs) in the language `Ingles` names.
    void AplicaIdiomaDoQt();
    void English1Click();
    void Portugus1Click();
    void Suggestabettertranslation1Click();
    void Copiarmensagemdeerro1Click();
    void Fecharpaineldeerros1Click();
    void Fecharquadrodeerros1Click();
    void btHelpClick();
    void VdeosExperimenteoTavrinoMP1Click();
    void Configuraesdoprograma1Click();
    static QString TextoSobre();
    static QUrl PaginaDoPlayerDeVideo();

    // ---- state ----
    Settings settings_;
    // Declared first, so gone last: the lists' models outlive everything that reads them.
    std::unique_ptr<Lists> lists_;
    // Made before the two sources that share it, and gone after them.
    std::unique_ptr<SharedOutput> sharedOutput_;
    std::unique_ptr<Playback> playback_;
    std::unique_ptr<WebRadio> webRadio_;
    std::unique_ptr<FolderScans> folderScans_;
    std::unique_ptr<Search> search_;
    std::unique_ptr<WindowLook> look_;
    std::unique_ptr<SecondStarts> secondStarts_;
    std::unique_ptr<TrayBalloon> balloon_;  // made with the tray icon
    platform::HandOverServer* handOver_ = nullptr;
    QMenu* popupMenu_ = nullptr;  // set through DefinePopupMenu
    // The configuration folder that could not be created, reported once at start-up.
    QString PastaDeConfigQueFalhou;
    // The error panel's text with every entry whole (the panel shows long lines shortened).
    QString TextoCompletoDoLog;
    bool sessaoTerminando_ = false;  // set only by the ways of closing that nobody may answer
    bool paradoNoTesteDeVersao_ = false;
};
