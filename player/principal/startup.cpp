// Start-up and shutdown of the main window.
#include "player/principal/Tfrorv3.h"

#include "audio/Audio.h"
#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/FloatingPoint.h"
#include "platform/HandOverChannel.h"
#include "platform/ListBox.h"
#include "platform/SkinEngine.h"
#include "player/Texts.h"
#include "player/UnitEQ.h"
#include "player/kivTracker.h"
#include "player/principal/StartupHooks.h"
#include "player/radio/WebRadio.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QAction>
#include <QLabel>
#include <QSystemTrayIcon>

TkivTracker* kivTracker1 = nullptr;
int AlturaNormal = 0;
int LarguraNormal = 0;
bool SairAoFechar = false;
QWidget* HandlePrincipal = nullptr;
Tfrorv3* frorv3 = nullptr;

uint32_t (*ObtemVersaoDoAudio)() = [] { return audio::GetVersion(); };

namespace {

QString ProgramFolder() { return QCoreApplication::applicationDirPath() + QLatin1Char('/'); }

}  // namespace

Tfrorv3::Tfrorv3()
{
    frorv3 = this;
    setObjectName(QStringLiteral("frorv3"));
    CriaComponentes();
    CriaRadio();
    LigaListas();
    LigaBusca();
    InstalaTeclado();
    // Second starts reach the window from now on.
    handOver_ = new platform::HandOverServer(
        [this](uint32_t tag, const std::vector<uint8_t>& block) { return WMCopyData(tag, block); },
        [this] { RestauraETrazParaFrente(); }, this);
    handOver_->listen(platform::handOverSocketPath(QCoreApplication::applicationFilePath().toStdString()));
    FormCreate();
    // The window opens with the music list holding the keyboard: the first in the focus chain
    // would be the search box, which would take the letter keys of the window as typing.
    lista->setFocus(Qt::OtherFocusReason);
}

Tfrorv3::~Tfrorv3()
{
    webRadio_->FechaRadio();
    scanHandOver_->windowGone();
    handOver_->close();
    FormDestroy();
    if (frorv3 == this)
        frorv3 = nullptr;
    HandlePrincipal = nullptr;
}

void Tfrorv3::FormCreate()
{
    AlturaNormal = height();
    LarguraNormal = width();
    SaindoDoPrograma = false;
    HandlePrincipal = this;
    setWindowTitle(NomeDoPrograma);
    setAcceptDrops(true);

    NomeDoPrograma = NomeDoPrograma + QLatin1Char(' ') + GetBuildNumber() + QLatin1Char('a');
    setWindowTitle(NomeDoPrograma);
    qApp->setProperty("applicationTitle", NomeDoPrograma);

    platform::setPlayerFloatingPointMode();

    QFontDatabase::addApplicationFont(ProgramFolder() + QStringLiteral("LCD2U___.TTF"));
    for (QLabel* label : {segcur, secmax}) {
        QFont font = label->font();
        font.setFamily(QStringLiteral("LCD2"));
        label->setFont(font);
        label->move(label->x() - 10, label->y());
    }

    kivTracker1 = new TkivTracker(panelMusicas);
    kivTracker1->setGeometry(8, 35, 416, 17);
    kivTracker1->setProperty("anchors", QStringLiteral("left,top,right"));
    kivTracker1->setVisible(true);
    kivTracker1->setOrientation(ktbHorizontal);
    kivTracker1->setBackColor(palette().color(QPalette::Button));
    kivTracker1->setBackBorder(false);
    kivTracker1->setTrackColor(QColor(0x80, 0x80, 0x80));
    kivTracker1->setTrackPositionColor(false);
    kivTracker1->setTrackBorder(true);
    kivTracker1->setBorderColor(QColor(0, 0, 0));
    kivTracker1->setThumbColor(QColor(0xC0, 0xC0, 0xC0));
    kivTracker1->setThumbBorder(false);
    kivTracker1->setThumbWidth(20);
    kivTracker1->setThumbHeight(10);
    kivTracker1->setTrackHeight(6);
    kivTracker1->setShowCaption(false);
    kivTracker1->setCaptionColor(QColor(0, 0, 0));
    kivTracker1->setCaptionBold(false);
    connect(kivTracker1, &TkivTracker::onChangedValue, this,
            [this](TkivTracker* sender, int value) { kivTracker1ChangedValue(sender, value); });

    CarregaPluginsDoBass();

    if ((ObtemVersaoDoAudio() >> 16) != 0x0204) {
        platform::Dialogs::instance().messageBox(nullptr, QStringLiteral("An incorrect version of BASS.DLL was loaded"),
                                                 QString(), platform::MB_ICONERROR);
        paradoNoTesteDeVersao_ = true;
        return;
    }

    // Without a sound device the player still starts; playing fails later, where it is tried.
    audio::Init(-1, 44100, 0, nullptr, nullptr);

    CarregaConfig();

    MotorSkin = new platform::SkinEngine(this);
    MotorSkin->setObjectName(QStringLiteral("MotorSkin"));
    MotorSkin->setActive(false);
    MotorSkin->ResSysMenuMin = TxtMenuMinimizar;
    MotorSkin->ResSysMenuMax = TxtMenuMaximizar;
    MotorSkin->ResSysMenuClose = TxtMenuFechar;
    // The error panel carries this tag and keeps its own look under every skin.
    MotorSkin->setDisabledTag(9999);
    MotorSkin->setDrawScrollBar(true);
    MotorSkin->setSkinDialogs(true);
    MotorSkin->setSkinAllForms(true);
    MotorSkin->setNoChangeButtonsFontColor(false);
    MotorSkin->setNoChangeLabelFontColor(false);

    move(112, 96);

    frmEqualizador = new TfrmEqualizador(this, webRadio_->efeitos());
    connect(frmEqualizador, &TfrmEqualizador::hidden, this, [this] { DefineNegrito(btEq, false); });

    CarregaSkin(ArquivoSkin);

    ProcessaLinhaDeComando(ArgumentosDoPrograma ? *ArgumentosDoPrograma : QCoreApplication::arguments().mid(1));
}

void Tfrorv3::ProcessaLinhaDeComando(const QStringList& arguments)
{
    if (arguments.size() == 1) {
        const QString& argument = arguments.first();
        if (EhPlaylist(argument))
            AddPlaylist(argument, 1);
        else if (QFileInfo(argument).suffix().toUpper() == QStringLiteral("SSK"))
            CarregaSkin(argument);
        else
            AddMusica(argument, 1);
        return;
    }
    for (const QString& argument : arguments)
        if (!AddMusica(argument, 1))
            return;
}

void Tfrorv3::CarregaPluginsDoBass()
{
    // The add-ons are shared modules beside the program; a missing one only loses its formats.
    for (const char* name : {"bass_aac.so", "bassflac.so", "basswma.so"}) {
        const QByteArray path = (ProgramFolder() + QStringLiteral("pluginsbs/") + QLatin1String(name)).toLocal8Bit();
        audio::PluginLoad(path.constData(), 0);
    }
}

void Tfrorv3::FormDestroy()
{
    if (paradoNoTesteDeVersao_)
        return;  // nothing was loaded, so the stored lists and settings stay as they are
    // Every step runs whatever became of the one before it.
    QStringList naoGravados = SalvaListas();
    // A settings file that could not be read was reported at start-up and stays as it is.
    if (!ListasNaoLidas.contains(GetConfigFile()) && !SalvaConfig())
        naoGravados.append(GetConfigFile());
    if (bandeja)
        bandeja->hide();
    audio::Stop();
    audio::StreamFree(ChannelMP3);
    audio::MusicFree(ChannelMP3);
    audio::StreamFree(webRadio_->chanorv3());
    audio::PluginFree(0);
    audio::Free();
    AvisaArquivosNaoGravados(naoGravados);
}

void Tfrorv3::FormCloseQuery(bool& CanClose)
{
    if (SairAoFechar) {
        CanClose = true;
        SaindoDoPrograma = true;
        return;
    }
    TrocaModo(2);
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
    SaindoDoPrograma = true;
    close();
    // The loop ends whatever the close answered: quit() would ask the windows again, and a
    // window that went to the taskbar instead of the tray would refuse.
    QApplication::exit(0);
}

bool Tfrorv3::WMQueryEndSession()
{
    SessaoTerminando = true;
    Sair1Click();
    return true;
}

void Tfrorv3::FechaPorSinal()
{
    if (Destruindo())
        return;  // already closing
    SessaoTerminando = true;
    Sair1Click();
}

void Tfrorv3::FechaNaPartida()
{
    SessaoTerminando = true;
    SaindoDoPrograma = true;
}

void Tfrorv3::sairnoxmenuClick()
{
    SairAoFechar = !SairAoFechar;
    if (sairnoxmenu)
        sairnoxmenu->setChecked(SairAoFechar);
}
