// The window's side of the web radio: it builds the WebRadio over its own components, and its
// buttons and boxes call it.
#include "player/principal/Tfrorv3.h"

#include "platform/ListBox.h"
#include "player/UnitEQ.h"
#include "player/playback/Playback.h"
#include "player/playback/SharedOutput.h"
#include "player/radio/WebRadio.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

void Tfrorv3::CriaRadio()
{
    WebRadio::Window radio;
    radio.listaRadios = listaRadios;
    radio.Label3 = Label3;
    radio.Label4 = Label4;
    radio.Label5 = Label5;
    radio.status = status;
    radio.ed_ProxyServer = ed_ProxyServer;
    radio.cbDirectConnection = cbDirectConnection;
    radio.showRadioPage = [this] { abas->setCurrentWidget(abaradio); };
    radio.repaintStations = [this] { RepintaAgora(listaRadios); };
    radio.setTitles = [this](const QString& window, const QString& application) {
        setWindowTitle(window);
        DefineTituloDaAplicacao(application);
    };
    radio.log = [this](const QString& text) { Loga(text); };

    RadioRecording::Window recording;
    recording.owner = this;
    recording.listaRadios = listaRadios;
    recording.btGravarRadio = btGravarRadio;
    recording.labelGravando = labelGravando;
    recording.lockedControls = {
        listaRadios,       btRadioPlay,   btRadioPrev,    btRadioNext,          btRadioAdd,
        btPararRadio,      abamusica,     abaFavoritos,   abaTocadas,           chkNuncaPararGrava,
        procura,           difmaiuscnabuscas, btMenuImg,  ed_ProxyServer,       cbDirectConnection,
        resultadoBusca,    separadorbusca, abaPastas,     chkMonitorarPastas,   btCarregarPastaAgora,
        btAddPastaPorCaminho, btProcuraPastaMonitorada, listaPastas,
    };
    recording.lockedItems = {PlaylistdeRdios1 ? PlaylistdeRdios1->menuAction() : nullptr,
                             PausarContinuar1, Tocar1, Parar1, Msicaanterior1, Prximamsica1};
    recording.lockMenu = [this](bool recording) { DefinePopupMenu(recording ? nullptr : menuzinpop); };

    webRadio_ = std::make_unique<WebRadio>(std::move(radio), std::move(recording), *sharedOutput_);
    connect(sharedOutput_.get(), &SharedOutput::stopRequested, this, [this](SharedOutput::Source source) {
        if (source == SharedOutput::Source::Radio)
            webRadio_->ParaRadio();
    });
}

bool Tfrorv3::Destruindo() const { return webRadio_->Destruindo(); }

void Tfrorv3::listaRadiosDblClick() { webRadio_->TocaRadioSelecionada(); }

void Tfrorv3::btPararRadioClick() { webRadio_->ParaRadio(); }

void Tfrorv3::btRadioPrevClick() { webRadio_->stepStation(-1); }

void Tfrorv3::btRadioNextClick() { webRadio_->stepStation(1); }

void Tfrorv3::cbDirectConnectionClick() { webRadio_->applyProxy(); }

void Tfrorv3::btGravarRadioClick() { webRadio_->recording().toggle(webRadio_->RadioQTaTocando(), settings_.NuncaPararGrava); }

void Tfrorv3::chkNuncaPararGravaClick() { settings_.NuncaPararGrava = chkNuncaPararGrava->isChecked(); }
