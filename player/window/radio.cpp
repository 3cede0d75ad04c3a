// The window's side of the web radio: it builds the WebRadio over the radio list's models, shows
// what the radio and its recording say, and its buttons and boxes call them.
#include "player/window/Tfrorv3.h"

#include "platform/BrowseFunc.h"
#include "platform/ListBox.h"
#include "player/lists/Lists.h"
#include "player/playback/SharedOutput.h"
#include "player/radio/WebRadio.h"
#include "player/texts/Texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>

namespace {

// The colour the radio list takes while a recording locks it: the desktop's workspace grey.
const QColor WorkspaceGrey(0xAB, 0xAB, 0xAB);

// Creates the WebRadio and turns its signals into changes of the labels, the titles, the shown
// page and the log, while the small handlers at the end pass the user's clicks the other way.
// CriaRadio has to run before those handlers, which use webRadio_ without a test, and it needs
// sharedOutput_ to exist already. A recording makes a round trip: it asks for a file, the dialog's
// answer starts it, and its change signal locks or frees the controls.
void setTextColour(QAbstractButton* button, const QColor& color)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
}

}  // namespace

void Tfrorv3::CriaRadio()
{
    // The radio gets the model and selection that Lists keeps for the stations, so it can find the
    // selected station without asking the window.
    webRadio_ = std::make_unique<WebRadio>(lists().model(Lists::ListId::Radios), lists().selection(Lists::ListId::Radios),
                                           *sharedOutput_);
    WebRadio* const radio = webRadio_.get();

    connect(radio, &WebRadio::stationStatusChanged, Label4, &QLabel::setText);
    connect(radio, &WebRadio::titleChanged, Label3, &QLabel::setText);
    connect(radio, &WebRadio::serverLineChanged, Label5, &QLabel::setText);
    connect(radio, &WebRadio::statusMessage, this, [this](const QString& text) { status->showMessage(text); });
    connect(radio, &WebRadio::titlesChanged, this, [this](const QString& window, const QString& application) {
        setWindowTitle(window);
        DefineTituloDaAplicacao(application);
    });
    connect(radio, &WebRadio::playingRowChanged, this, [this] { RepintaAgora(listaRadios); });
    connect(radio, &WebRadio::radioPageWanted, this, [this] { abas->setCurrentWidget(abaradio); });
    connect(radio, &WebRadio::logLines, this, [this](const QStringList& lines) {
        for (const QString& line : lines)
            Loga(line);
    });

    // The proxy acts at the next start; the box and the switch are not saved.
    const auto proxyChanged = [this] { webRadio_->setProxy(ed_ProxyServer->text(), cbDirectConnection->isChecked()); };
    connect(ed_ProxyServer, &QLineEdit::textChanged, this, proxyChanged);
    connect(cbDirectConnection, &QCheckBox::toggled, this, proxyChanged);
    // The signals come only with a change, so the starting values are handed over once by hand.
    proxyChanged();

    RadioRecording* const recording = &radio->recording();
    // The suggested name comes by value, because the dialog writes the chosen one over it. A
    // cancelled dialog starts no recording.
    connect(recording, &RadioRecording::recordingFileWanted, this, [this](QString arquivo, const QString& extensao) {
        if (ShowSaveDialog(TxtSalvarGravacao, arquivo, QString(), TxtFiltroGravacao, extensao, this))
            webRadio_->recording().IniciaGravacao(arquivo, settings_.NuncaPararGrava);
    });
    connect(recording, &RadioRecording::recordingLabelShown, labelGravando, &QLabel::setVisible);
    connect(recording, &RadioRecording::recordingChanged, this, [this](bool gravando) { lockWhileRecording(gravando); });
}

// Called at both ends of a recording with the same set of controls. The end enables them all,
// whatever state they had before the start, so a control that is disabled for another reason must
// be disabled again afterwards.
void Tfrorv3::lockWhileRecording(bool gravando)
{
    // What a recording disables: only the record button stops it.
    QWidget* const controles[] = {
        listaRadios,       btRadioPlay,   btRadioPrev,    btRadioNext,          btRadioAdd,
        btPararRadio,      abamusica,     abaFavoritos,   abaTocadas,           chkNuncaPararGrava,
        procura,           difmaiuscnabuscas, btMenuImg,  ed_ProxyServer,       cbDirectConnection,
        resultadoBusca,    separadorbusca, abaPastas,     chkMonitorarPastas,   btCarregarPastaAgora,
        btAddPastaPorCaminho, btProcuraPastaMonitorada, listaPastas,
    };
    for (QWidget* controle : controles) {
        if (controle)
            controle->setEnabled(!gravando);
    }
    // A submenu is switched through its menuAction, the entry that the parent menu shows.
    QAction* const itens[] = {PlaylistdeRdios1 ? PlaylistdeRdios1->menuAction() : nullptr,
                              PausarContinuar1, Tocar1, Parar1, Msicaanterior1, Prximamsica1};
    for (QAction* item : itens) {
        if (item)
            item->setEnabled(!gravando);
    }

    QPalette cores = listaRadios->palette();
    // The normal colour is asked from the application each time, so none has to be remembered from
    // before the lock.
    cores.setColor(QPalette::Base, gravando ? WorkspaceGrey : QApplication::palette().color(QPalette::Base));
    // The list is disabled while locked and is then drawn with the Disabled group, so that group
    // must hold the same background.
    cores.setColor(QPalette::Disabled, QPalette::Base, cores.color(QPalette::Active, QPalette::Base));
    listaRadios->setPalette(cores);
    // With no pop-up menu its commands are out of reach until the recording ends.
    DefinePopupMenu(gravando ? nullptr : menuzinpop);
    setTextColour(btGravarRadio, gravando ? QColor(Qt::red) : QApplication::palette().color(QPalette::ButtonText));
}

bool Tfrorv3::Destruindo() const { return webRadio_->Destruindo(); }

void Tfrorv3::listaRadiosDblClick() { webRadio_->TocaRadioSelecionada(); }

void Tfrorv3::btPararRadioClick() { webRadio_->ParaRadio(); }

void Tfrorv3::btRadioPrevClick() { webRadio_->stepStation(-1); }

void Tfrorv3::btRadioNextClick() { webRadio_->stepStation(1); }

// The values themselves reach the radio through proxyChanged; this only asks for them to be
// applied.
void Tfrorv3::cbDirectConnectionClick() { webRadio_->applyProxy(); }

// Passes the playing row, which need not be the selected one.
void Tfrorv3::btGravarRadioClick() { webRadio_->recording().toggle(webRadio_->RadioQTaTocando()); }

// The value is read when a recording file has been chosen, so it counts from the next recording
// on.
void Tfrorv3::chkNuncaPararGravaClick() { settings_.NuncaPararGrava = chkNuncaPararGrava->isChecked(); }
