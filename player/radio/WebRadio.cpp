#include "player/radio/WebRadio.h"

#include "audio/Audio.h"
#include "common/OrvUtil3.h"
#include "platform/ListBox.h"
#include "platform/UiThread.h"
#include "player/RadioText.h"
#include "player/Texts.h"
#include "player/radio/RadioConnection.h"
#include "player/playback/SharedOutput.h"
#include "player/radio/RadioShared.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

WebRadio::WebRadio(Window window, RadioRecording::Window recordingWindow, SharedOutput& output)
    : window_(std::move(window)), output_(output), shared_(std::make_shared<RadioShared>(this, output.sharedEffects())), retentaTocarTimer_(new QTimer(this)),
      recording_(std::make_unique<RadioRecording>(shared_, std::move(recordingWindow))),
      RadioQTaTocando_(window_.listaRadios->Items())
{
    retentaTocarTimer_->setObjectName(QStringLiteral("retentaTocarTimer"));
    retentaTocarTimer_->setInterval(1500);
    connect(retentaTocarTimer_, &QTimer::timeout, this, [this] { RetentaTocarRadio(); });
}

WebRadio::~WebRadio() { FechaRadio(); }

QString WebRadio::GetCTypeString(uint32_t ctype, uint32_t plugin)
{
    return NomeDoFormato(ctype, plugin ? audio::PluginGetInfo(plugin) : nullptr);
}

void WebRadio::TocaRadio()
{
    output_.take(SharedOutput::Source::Radio);
    ParaRadio();
    // The retry armed for the station being replaced would stop this one while it connects.
    retentaTocarTimer_->stop();
    window_.showRadioPage();
    platform::ListBox* lista = window_.listaRadios;
    const int row = lista->ItemIndex();
    if (row < 0 || row >= lista->Count())
        return;
    UrlRadio = lista->Items().at(row);
    RadioQTaTocando_.set(row);
    window_.repaintStations();

    (void)audio::Start();
    (void)audio::SetConfig(audio::CONFIG_NET_PLAYLIST, 1);
    (void)audio::SetConfig(audio::CONFIG_NET_PREBUF, 0);
    applyProxy();

    // A connection still being made was given up by the stop above: it winds down on its own,
    // and the station chosen last is the one that connects.
    ++shared_->ThreadConexao;
    auto attempt = std::make_shared<RadioAttempt>();
    attempt->opening = audio::OpeningCreate();
    std::shared_ptr<UiHandOver> handOver;
    {
        const auto state = shared_->state.lock();
        if (!state->handOver || state->handOver->closed())
            state->handOver = std::make_shared<UiHandOver>(this);
        handOver = state->handOver;
        state->attempt = attempt;
    }
    startRadioConnection(shared_, attempt, handOver, UrlRadio.toUtf8());

    if (!audio::Start()) {
        window_.log(QString(TxtFalhaURL)
                        .replace(QStringLiteral("%s"), QStringLiteral("\r\n") + UrlRadio + QStringLiteral("\r\n")));
    }
}

void WebRadio::TocaRadioSelecionada()
{
    emit radioRequested(window_.listaRadios->ItemIndex());
    if (window_.listaRadios->ItemIndex() >= 0)
        TocaRadio();
}

namespace {

// The row previous or next selects, from the selected one; -1 on an empty list.
int PassoNaLista(int selected, int count, int step)
{
    if (count == 0)
        return -1;
    if (selected < 0 || selected >= count)
        return 0;
    return (selected + step + count) % count;
}

// The connect thread's attempt reports and plays nothing more; its opening returns at once.
void GiveUp(RadioAttempt* attempt)
{
    if (!attempt)
        return;
    attempt->givenUp = true;
    (void)audio::OpeningAbandon(attempt->opening);
}

}  // namespace

void WebRadio::stepStation(int step)
{
    platform::ListBox* lista = window_.listaRadios;
    const int row = PassoNaLista(lista->ItemIndex(), lista->Count(), step);
    if (row < 0)
        return;
    lista->SetItemIndex(row);
    TocaRadioSelecionada();
}

void WebRadio::ParaRadio()
{
    window_.status->showMessage(TxtVersaoDev);
    window_.Label3->clear();
    window_.Label4->setText(TxtParado);
    window_.Label5->clear();
    (void)audio::Stop();

    audio::HSTREAM stream = 0;
    std::shared_ptr<RadioAttempt> attempt;
    std::shared_ptr<UiHandOver> handOver;
    {
        const auto state = shared_->state.lock();
        state->ExtensaoGravacao.clear();
        stream = state->chanorv3;
        state->chanorv3 = 0;
        attempt = std::move(state->attempt);
        handOver = state->handOver;
    }
    GiveUp(attempt.get());
    // A callback of this stream waiting for the window would hold up the freeing below.
    if (handOver)
        handOver->releaseWaiting();
    (void)audio::ChannelStop(stream);
    (void)audio::MusicFree(stream);
    (void)audio::StreamFree(stream);

    window_.setTitles(NomeDoPrograma, NomeDoPrograma);
    RadioQTaTocando_.set(-1);
    window_.repaintStations();
}

void WebRadio::FechaRadio()
{
    shared_->Destruindo = true;
    std::shared_ptr<RadioAttempt> attempt;
    std::shared_ptr<UiHandOver> handOver;
    audio::HSTREAM stream = 0;
    {
        const auto state = shared_->state.lock();
        attempt = std::move(state->attempt);
        handOver = std::move(state->handOver);
        state->ExtensaoGravacao.clear();
        state->recorder.stop();
        stream = state->chanorv3;
        state->chanorv3 = 0;
    }
    GiveUp(attempt.get());
    // Workers waiting for the window are let go first, so the stream's freeing need not wait.
    if (handOver)
        handOver->close();
    (void)audio::StreamFree(stream);
}

bool WebRadio::Destruindo() const { return shared_->Destruindo; }

void WebRadio::WMRadioStatus(int codigo, qint64 numero, const QString& texto)
{
    platform::requireUiThread("WMRadioStatus");
    QLabel* const Label4 = window_.Label4;
    const auto titulosDoLabel4 = [&] {
        window_.setTitles(NomeDoPrograma + QStringLiteral(" - ") + Label4->text(),
                          Label4->text() + QStringLiteral(" - ") + NomeDoPrograma);
    };
    switch (codigo) {
    case RS_CONECTANDO:
        Label4->setText(TxtConectando);
        titulosDoLabel4();
        window_.Label3->clear();
        window_.Label5->clear();
        break;
    case RS_FALHOU:
        Label4->setText(TxtParado);
        window_.setTitles(NomeDoPrograma, NomeDoPrograma);
        break;
    case RS_BUFFER:
        Label4->setText(QString(TxtBuffer)
                            .replace(QStringLiteral("%d"), QString::number(numero))
                            .replace(QStringLiteral("%%"), QStringLiteral("%")));
        titulosDoLabel4();
        break;
    case RS_NOME:
        Label4->setText(texto);
        titulosDoLabel4();
        break;
    case RS_BITRATE:
    case RS_STATUS: window_.Label5->setText(texto); break;
    case RS_TITULO: window_.Label3->setText(texto); break;
    default: break;
    }
    emit radioStatusHandled(codigo, codigo == RS_BUFFER ? Label4->text() : texto);
}

void WebRadio::armRetry()
{
    platform::requireUiThread("armRetry");
    if (!retentaTocarTimer_->isActive())
        retentaTocarTimer_->start();
}

void WebRadio::showChannelType(const QString& nome)
{
    platform::requireUiThread("showChannelType");
    window_.status->showMessage(QStringLiteral("Tipo do canal: ") + nome);
}

void WebRadio::log(const QStringList& linhas)
{
    platform::requireUiThread("log");
    for (const QString& linha : linhas)
        window_.log(linha);
}

void WebRadio::RetentaTocarRadio()
{
    retentaTocarTimer_->stop();
    if (RadioQTaTocando() >= 0)
        TocaRadio();
}

void WebRadio::applyProxy()
{
    BufferProxy = window_.ed_ProxyServer->text();
    const QByteArray proxy = BufferProxy.toUtf8();
    (void)audio::SetConfigPtr(audio::CONFIG_NET_PROXY, window_.cbDirectConnection->isChecked() ? nullptr : proxy.constData());
}

uint32_t WebRadio::chanorv3() const { return shared_->state.lock()->chanorv3; }

QString WebRadio::ExtensaoGravacao() const { return shared_->state.lock()->ExtensaoGravacao; }

bool WebRadio::ThreadConexao() const { return shared_->ThreadConexao > 0; }

int WebRadio::connectThreadsRunning() { return radioConnectionsRunning(); }
