#pragma once
// The main window: its components, its handlers and operations. One class; its methods live in
// files by concern (startup, layout, menus, settings, lists, playback, ...).

#include <QMainWindow>
#include <QStringList>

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
class QTimer;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class TkivTracker;
class TfrmEqualizador;

namespace platform {
class ListBox;
class HandOverServer;
}

// Unit-level state shared by the main window's files.
extern TkivTracker* kivTracker1;
extern int AlturaNormal;
extern int LarguraNormal;
extern bool SairAoFechar;
extern QWidget* HandlePrincipal;
extern uint32_t ChannelMP3;  // the music stream
extern uint32_t chanorv3;    // the radio stream
extern QString ArquivoSkin;  // the skin file chosen in the settings

// Settings (see settings.cpp)
extern int MusicaQTaTocando;  // row of the loaded track in the music list, -1 when none
extern int RadioQTaTocando;   // row of the playing station in the radio list, -1 when none
extern QString ArquivoPlaylist;   // the saved music list
extern QString ArquivoRadios;     // the saved radio list
extern QString ArquivoFavoritos;  // the saved favourites
extern QString ArquivoPastas;     // the saved monitored folders
extern QString ArquivoProcura;    // the saved search suggestions
extern bool Ingles;
extern bool NuncaMudarDeMusica;
extern bool Aleatorio;
extern bool RepetirTudo;
extern bool RepetirSelecionada;
extern bool IgnorarURLs;
extern bool SegundoAtual;
extern bool NuncaPararGrava;
extern bool MonitorarPastas;
extern int ModoJanela;  // 0 normal, 1 compact
extern int ValorEq1;
extern int ValorEq2;
extern int ValorEq3;
extern int ValorEq4;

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
    void sairnoxmenuClick();
    void CarregaPluginsDoBass();
    void ProcessaLinhaDeComando(const QStringList& arguments);
    // True when start-up stopped at the audio library's version test: nothing was loaded, so
    // nothing may be saved.
    bool ParouNoTesteDeVersao() const { return paradoNoTesteDeVersao_; }

    // ---- hand-over from a second start ----
    uint32_t WMCopyData(uint32_t dwData, const std::vector<uint8_t>& block);
    void RestauraETrazParaFrente();

    // ---- components (layout) ----
    QFrame* paneltopo = nullptr;
    QTabWidget* abas = nullptr;
    QWidget* abamusica = nullptr;
    QWidget* abaradio = nullptr;
    QWidget* abaFavoritos = nullptr;
    QWidget* abaPastas = nullptr;
    QWidget* abaTocadas = nullptr;
    QFrame* panelMusicas = nullptr;
    QLabel* segcur = nullptr;
    QLabel* secmax = nullptr;
    QComboBox* procura = nullptr;
    platform::ListBox* lista = nullptr;
    platform::ListBox* listaRadios = nullptr;
    platform::ListBox* listaFavoritos = nullptr;
    platform::ListBox* listaPastas = nullptr;
    platform::ListBox* listaTocadas = nullptr;
    platform::ListBox* resultadoBusca = nullptr;
    QPlainTextEdit* memolog = nullptr;
    QStatusBar* status = nullptr;
    QSystemTrayIcon* bandeja = nullptr;
    QMenu* menuzinpop = nullptr;
    QMenu* menupop = nullptr;
    QAction* sairnoxmenu = nullptr;
    QAction* Sair1 = nullptr;
    QAction* Sair2 = nullptr;
    void CriaComponentes();

    // ---- settings and saved lists ----
    void CarregaConfig();
    void SalvaConfig();
    // Saves the kept lists in order; the first failure ends it (false). A list whose file could
    // not be read at start-up is not written, so the user's file is not replaced.
    bool SalvaListas();
    // The window's alpha blending ("transparencia"): on exactly when the value is below 255.
    bool AlphaBlend = false;
    int AlphaBlendValue = 255;
    void DefineTransparencia(int value);
    // The shown page of `abas`, -1 when none is (a saved page number outside the pages).
    int AbaMostrada() const;
    void MostraAba(int index);
    // Saved lists that exist but could not be read in this run.
    QStringList ListasNaoLidas;
    // Components of other features that the settings read and set; each is found by its object
    // name, and the value read is kept here while the component does not exist.
    int PosicaoVolume() const;
    void DefinePosicaoVolume(int position);
    int IntervaloBusca() const;
    void DefineIntervaloBusca(int milliseconds);
    bool SempreNoTopo() const;
    void DefineSempreNoTopo(bool on);
    void MostraConfigNosBotoes();
    void CarregaLinguagemX();

    // ---- lists and the add routine ----
    bool EvitaRepetidos = false;
    bool JaTemNaLista(platform::ListBox* list, const QString& text) const;
    bool AddSoSeNaoTiver(platform::ListBox* list, const QString& text);
    void AddMusica(const QString& path, int mode);
    void AddRadio(const QString& address);
    void AddFavoritos(const QString& entry);
    void btAddMusicClick();
    void AdicionarUR1Click();
    void btUrlClick();
    void WMDropFiles(const QStringList& paths);
    void Adicionaraosfavoritos2Click();
    void Adicionaraosfavoritos3Click();
    void Adicionaraqueesttocando1Click();
    void Adicionartodososfavoritosnaplaylist1Click();
    void AddPastaComTodasMusicas(const QString& folder, bool withSubfolders);
    // Files dropped on the window.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
Q_SIGNALS:
    // Where the add routine sent a path that another feature takes over (observers such as tests).
    void folderScanRequested(const QString& folder);
    void playlistRequested(const QString& path, int mode);
    void skinRequested(const QString& path);
public:

    // ---- playback ----
    void kivTracker1ChangedValue(TkivTracker* sender, int value);

    // ---- playlists ----
    bool EhPlaylist(const QString& path) const;
    void AddPlaylist(const QString& path, int mode);

    // ---- skins ----
    void CarregaSkin(const QString& file);

    // ---- window modes and tray ----
    void TrocaModo(int mode);

    // ---- state ----
    bool SaindoDoPrograma = false;
    QObject* MotorSkin = nullptr;
    TfrmEqualizador* frmEqualizador = nullptr;

    // ---- tray balloon ----
    // Shows a balloon from the tray icon; flags 0 none, 1 information, 2 warning, 3 error. The
    // balloon is cleared 10 seconds after the last one. Without a system tray nothing shows.
    void MostraMsg(const QString& title, const QString& text, int flags);
    void TimerLimpaBandejaTimer();
    QTimer* TimerLimpaBandeja = nullptr;
    struct Balao {
        QString titulo;
        QString texto;
        int flags = 0;
    };
    // The balloon on show, empty once cleared.
    Balao BalaoAtual;

signals:
    // Every path handed to the add routine, before it is routed (observers such as tests).
    void addMusicaRequested(const QString& path, int mode);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool paradoNoTesteDeVersao_ = false;
    platform::HandOverServer* handOver_ = nullptr;
};

// The main window of this run, once created.
extern Tfrorv3* frorv3;
