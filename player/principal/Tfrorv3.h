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
    void SalvaListas();

    // ---- lists and the add routine ----
    void AddMusica(const QString& path, int mode);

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
