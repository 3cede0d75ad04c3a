// Start-up and shutdown of the main window.
#include "player/window/Tfrorv3.h"

#include "player/window/WindowLook.h"

#include "audio/Audio.h"
#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "platform/FloatingPoint.h"
#include "platform/HandOverChannel.h"
#include "platform/ListBox.h"
#include "platform/SkinEngine.h"
#include "platform/TextFile.h"
#include "player/app/ProcessState.h"
#include "player/window/SecondStarts.h"
#include "player/window/StartupHooks.h"
#include "player/lists/FolderScans.h"
#include "player/lists/Lists.h"
#include "player/playback/Playback.h"
#include "player/playback/SharedOutput.h"
#include "player/playback/UnitEQ.h"
#include "player/radio/WebRadio.h"
#include "player/search/Search.h"
#include "player/texts/Texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QComboBox>
#include <QFontDatabase>
#include <QAction>
#include <QLabel>
#include <QSystemTrayIcon>

namespace {

QString ProgramFolder() { return platform::programFolder() + QLatin1Char('/'); }

}  // namespace

Tfrorv3::Tfrorv3()
{
    windowOpened();
    setObjectName(QStringLiteral("frorv3"));
    CriaComponentes();
    CriaListas();
    sharedOutput_ = std::make_unique<SharedOutput>();
    createPlayback();
    CriaRadio();
    createLook();
    LigaListas();
    LigaBusca();
    InstalaTeclado();
    // Second starts reach the window from now on.
    secondStarts_ = std::make_unique<SecondStarts>(SecondStarts::Window{
        .owner = this,
        .AddMusica = [this](const QString& text) { return lists().AddMusica(text, 2); },
        .closing = [this] { return folderScans().SaindoDoPrograma() || Destruindo(); },
    });
    handOver_ = new platform::HandOverServer(
        [this](uint32_t tag, const std::vector<uint8_t>& block) { return WMCopyData(tag, block); },
        [this] { RestauraETrazParaFrente(); }, this);
    // Named from the program file's own bytes, as a second start names it.
    handOver_->listen(platform::handOverSocketPath(platform::encodeFileName(platform::programFile()).toStdString()));
    FormCreate();
    // The window opens with the music list holding the keyboard: the first in the focus chain
    // would be the search box, which would take the letter keys of the window as typing.
    lista->setFocus(Qt::OtherFocusReason);
}

Tfrorv3::~Tfrorv3()
{
    folderScans_->windowGone();
    webRadio_->FechaRadio();
    handOver_->close();
    FormDestroy();
    windowClosed();
}

void Tfrorv3::FormCreate()
{
    look_->takeNormalSize();
    folderScans().setSaindoDoPrograma(false);
    setWindowTitle(NomeDoPrograma);
    setAcceptDrops(true);

    NomeDoPrograma = NomeDoPrograma + QLatin1Char(' ') + GetBuildNumber() + QLatin1Char('a');
    setWindowTitle(NomeDoPrograma);
    qApp->setProperty("applicationTitle", NomeDoPrograma);

    platform::setPlayerFloatingPointMode();

    // Read here: Qt would look the font up under other bytes where the folder's name is not UTF-8.
    if (const std::optional<QByteArray> font = platform::TextFile::readAll(ProgramFolder() + QStringLiteral("LCD2U___.TTF")))
        QFontDatabase::addApplicationFontFromData(*font);
    for (QLabel* label : {segcur, secmax}) {
        QFont font = label->font();
        font.setFamily(QStringLiteral("LCD2"));
        label->setFont(font);
        label->move(label->x() - 10, label->y());
    }

    CarregaPluginsDoBass();

    if ((StartupHooks::ObtemVersaoDoAudio() >> 16) != 0x0204) {
        platform::Dialogs::instance().messageBox(nullptr, QStringLiteral("An incorrect version of the audio library was loaded"),
                                                 QString(), platform::MB_ICONERROR);
        paradoNoTesteDeVersao_ = true;
        return;
    }

    // Without a sound device the player still starts; playing fails later, where it is tried.
    (void)audio::Init(-1, 44100, 0, nullptr, nullptr);

    CarregaConfig();

    look_->createSkinEngine();

    move(112, 96);

    frmEqualizador = new TfrmEqualizador(this, sharedOutput_->effects());
    connect(frmEqualizador, &TfrmEqualizador::hidden, this, [this] { DefineNegrito(btEq, false); });

    look_->CarregaSkin(look_->ArquivoSkin());

    ProcessaLinhaDeComando(ArgumentosDoPrograma ? *ArgumentosDoPrograma : QCoreApplication::arguments().mid(1));
}

void Tfrorv3::ProcessaLinhaDeComando(const QStringList& arguments)
{
    if (arguments.size() == 1) {
        const QString& argument = arguments.first();
        if (Lists::EhPlaylist(argument))
            lists().AddPlaylist(argument, 1);
        else if (QFileInfo(argument).suffix().toUpper() == QStringLiteral("SSK"))
            look_->CarregaSkin(argument);
        else
            lists().AddMusica(argument, 1);
        return;
    }
    lists().AddMusicas(arguments, 1);
}

void Tfrorv3::CarregaPluginsDoBass()
{
    // The add-ons are shared modules beside the program; a missing one only loses its formats.
    for (const char* name : {"bass_aac.so", "bassflac.so", "basswma.so"}) {
        const QByteArray path = platform::encodeFileName(ProgramFolder() + QStringLiteral("pluginsbs/") + QLatin1String(name));
        (void)audio::PluginLoad(path.constData(), 0);
    }
}

void Tfrorv3::FormDestroy()
{
    if (paradoNoTesteDeVersao_)
        return;  // nothing was loaded, so the stored lists and settings stay as they are
    // A folder removed while the player ran is made again for the lists, as it is for the settings.
    (void)GetConfigFolder();
    // Every step runs whatever became of the one before it.
    QStringList naoGravados = lists().SalvaListas(search().suggestions());
    // A settings file that could not be read was reported at start-up and stays as it is.
    if (!lists().ListasNaoLidas().contains(GetConfigFile()) && !SalvaConfig())
        naoGravados.append(GetConfigFile());
    if (bandeja)
        bandeja->hide();
    (void)audio::Stop();
    playback_->freeStream();
    (void)audio::StreamFree(webRadio_->chanorv3());
    (void)audio::PluginFree(0);
    (void)audio::Free();
    AvisaArquivosNaoGravados(naoGravados);
}

void Tfrorv3::FormCloseQuery(bool& CanClose)
{
    if (settings_.SairAoFechar) {
        CanClose = true;
        folderScans().setSaindoDoPrograma(true);
        return;
    }
    look_->TrocaModo(2);
    CanClose = false;
}

bool Tfrorv3::FormCanResize(int&, int&) { return true; }

void Tfrorv3::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    QApplication::quit();
}

void Tfrorv3::Sair1Click()
{
    folderScans().setSaindoDoPrograma(true);
    close();
    // The loop ends whatever the close answered: quit() would ask the windows again, and a
    // window that went to the taskbar instead of the tray would refuse.
    QApplication::exit(0);
}

bool Tfrorv3::WMQueryEndSession()
{
    sessaoTerminando_ = true;
    Sair1Click();
    return true;
}

void Tfrorv3::FechaPorSinal()
{
    if (Destruindo())
        return;  // already closing
    sessaoTerminando_ = true;
    Sair1Click();
}

void Tfrorv3::FechaNaPartida()
{
    sessaoTerminando_ = true;
    folderScans().setSaindoDoPrograma(true);
}

void Tfrorv3::sairnoxmenuClick()
{
    settings_.SairAoFechar = !settings_.SairAoFechar;
    if (sairnoxmenu)
        sairnoxmenu->setChecked(settings_.SairAoFechar);
}
