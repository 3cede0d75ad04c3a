/*
 * Plays one radio station at a time for the user-interface thread and shows what its workers
 * report. TocaRadio stops the station before, stores a new attempt in the shared state and starts
 * a connect thread with it; ParaRadio takes attempt and stream back out and ends them, and
 * FechaRadio does so for good. The state's lock is held just long enough to swap these values, and
 * the slow calls follow outside it. Reports arrive in WMRadioStatus, which updates the status,
 * title and server line and passes them on as signals.
 */
#include "player/radio/WebRadio.h"

#include "audio/Audio.h"
#include "common/OrvUtil3.h"
#include "platform/RowSelection.h"
#include "platform/StringListModel.h"
#include "platform/UiThread.h"
#include "player/playback/SharedOutput.h"
#include "player/radio/RadioConnection.h"
#include "player/radio/RadioShared.h"
#include "player/radio/RadioText.h"
#include "player/texts/Texts.h"

#include <QItemSelectionModel>
#include <QTimer>

WebRadio::WebRadio(platform::StringListModel& stations, QItemSelectionModel& selection, SharedOutput& output)
    : stations_(stations), selection_(selection), output_(output),
      shared_(std::make_shared<RadioShared>(this, output.sharedEffects())), retentaTocarTimer_(new QTimer(this)),
      recording_(std::make_unique<RadioRecording>(shared_, selection)), RadioQTaTocando_(stations)
{
    retentaTocarTimer_->setObjectName(QStringLiteral("retentaTocarTimer"));
    retentaTocarTimer_->setInterval(1500);
    connect(retentaTocarTimer_, &QTimer::timeout, this, [this] { RetentaTocarRadio(); });
    connect(&output_, &SharedOutput::stopRequested, this, [this](SharedOutput::Source source) {
        if (source == SharedOutput::Source::Radio)
            ParaRadio();
    });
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
    emit radioPageWanted();
    const int row = platform::selectedRow(selection_);
    // Without a valid selection the radio stays silent, since the station before was already
    // stopped above.
    if (row < 0 || row >= stations_.count())
        return;
    UrlRadio = stations_.at(row);
    setRadioQTaTocando(row);

    (void)audio::Start();
    (void)audio::SetConfig(audio::CONFIG_NET_PLAYLIST, 1);
    (void)audio::SetConfig(audio::CONFIG_NET_PREBUF, 0);
    applyProxy();

    // A connection still being made was given up by the stop above: it winds down on its own,
    // and the station chosen last is the one that connects.
    ++shared_->ThreadConexao;
    auto attempt = std::make_shared<RadioAttempt>();
    // The opening exists before the thread does, so a stop can abandon it from the moment the
    // attempt is in the shared state. Each thread has its own attempt, so giving one up leaves the
    // next untouched.
    attempt->opening = audio::OpeningCreate();
    std::shared_ptr<platform::BlockingUiCall> uiCall;
    {
        const auto state = shared_->state.lock();
        // One blocking call serves station after station; it is made anew only for the first one
        // or after FechaRadio has closed it.
        if (!state->uiCall || state->uiCall->closed())
            state->uiCall = std::make_shared<platform::BlockingUiCall>(this);
        uiCall = state->uiCall;
        state->attempt = attempt;
    }
    startRadioConnection(shared_, attempt, uiCall, UrlRadio.toUtf8());

    if (!audio::Start()) {
        emit logLines({QString(TxtFalhaURL)
                           .replace(QStringLiteral("%s"), QStringLiteral("\r\n") + UrlRadio + QStringLiteral("\r\n"))});
    }
}

void WebRadio::TocaRadioSelecionada()
{
    const int row = platform::selectedRow(selection_);
    emit radioRequested(row);
    if (row >= 0)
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
    // Adding count keeps the sum from going negative when stepping back: of 5 stations, row 0 with
    // step -1 gives 4 % 5 = 4, and row 4 with step 1 gives 10 % 5 = 0. With nothing selected,
    // either direction starts at row 0.
    return (selected + step + count) % count;
}

// The connect thread's attempt reports and plays nothing more; its opening returns at once.
void GiveUp(RadioAttempt* attempt)
{
    if (!attempt)
        return;
    // The flag goes up before the opening is abandoned, so a thread woken by that finds its
    // attempt already given up.
    attempt->givenUp = true;
    (void)audio::OpeningAbandon(attempt->opening);
}

}  // namespace

void WebRadio::stepStation(int step)
{
    const int row = PassoNaLista(platform::selectedRow(selection_), stations_.count(), step);
    if (row < 0)
        return;
    platform::selectRow(selection_, row);
    TocaRadioSelecionada();
}

// Also runs with nothing playing, when the attempt is null and the stream 0. The recorder is not
// touched, unlike in FechaRadio, so changing or retrying a station does not by itself close the
// recording.
void WebRadio::ParaRadio()
{
    emit statusMessage(TxtVersaoDev);
    setTitle({});
    setStationStatus(TxtParado);
    setServerLine({});
    (void)audio::Stop();

    audio::HSTREAM stream = 0;
    std::shared_ptr<RadioAttempt> attempt;
    std::shared_ptr<platform::BlockingUiCall> uiCall;
    {
        // Stream and attempt are taken out under the lock and ended after it is released: the
        // download callback needs the same lock for the recorder, and a second stop finds 0
        // instead of a freed handle.
        const auto state = shared_->state.lock();
        state->ExtensaoGravacao.clear();
        stream = state->chanorv3;
        state->chanorv3 = 0;
        attempt = std::move(state->attempt);
        // Copied, not moved: the next station uses the same blocking call, so here its waiting
        // callers are released but it stays open.
        uiCall = state->uiCall;
    }
    GiveUp(attempt.get());
    // A callback of this stream waiting for the window would hold up the freeing below.
    if (uiCall)
        uiCall->releaseWaiting();
    (void)audio::ChannelStop(stream);
    (void)audio::MusicFree(stream);
    (void)audio::StreamFree(stream);

    emit titlesChanged(NomeDoPrograma, NomeDoPrograma);
    // With no playing row, a retry timer still running finds nothing to play in RetentaTocarRadio.
    setRadioQTaTocando(-1);
}

// Calling it again is harmless to the state, because the first call leaves null pointers and a
// stream of 0 behind; the destructor relies on this when the radio was closed earlier. It emits no
// signals itself, unlike ParaRadio.
void WebRadio::FechaRadio()
{
    shared_->Destruindo = true;
    std::shared_ptr<RadioAttempt> attempt;
    std::shared_ptr<platform::BlockingUiCall> uiCall;
    audio::HSTREAM stream = 0;
    {
        const auto state = shared_->state.lock();
        attempt = std::move(state->attempt);
        uiCall = std::move(state->uiCall);
        state->ExtensaoGravacao.clear();
        state->recorder.stop();
        stream = state->chanorv3;
        state->chanorv3 = 0;
    }
    GiveUp(attempt.get());
    // Workers waiting for the window are let go first, so the stream's freeing need not wait.
    if (uiCall)
        uiCall->close();
    (void)audio::StreamFree(stream);
}

bool WebRadio::Destruindo() const { return shared_->Destruindo; }

void WebRadio::WMRadioStatus(int codigo, qint64 numero, const QString& texto)
{
    platform::requireUiThread("WMRadioStatus");
    switch (codigo) {
    case RS_CONECTANDO:
        setStationStatus(TxtConectando);
        titlesFromStationStatus();
        setTitle({});
        setServerLine({});
        break;
    case RS_FALHOU:
        // The playing row is kept on a failure, so that a retry still has a station to return to.
        setStationStatus(TxtParado);
        emit titlesChanged(NomeDoPrograma, NomeDoPrograma);
        break;
    case RS_BUFFER:
        setStationStatus(QString(TxtBuffer)
                             .replace(QStringLiteral("%d"), QString::number(numero))
                             .replace(QStringLiteral("%%"), QStringLiteral("%")));
        titlesFromStationStatus();
        break;
    case RS_NOME:
        setStationStatus(texto);
        titlesFromStationStatus();
        break;
    case RS_BITRATE:
    case RS_STATUS: setServerLine(texto); break;
    case RS_TITULO: setTitle(texto); break;
    default: break;
    }
    // Sent last, when the fields already hold the new values. For RS_BUFFER the text shown was
    // built here from numero, so that one is passed on instead of texto.
    emit radioStatusHandled(codigo, codigo == RS_BUFFER ? stationStatus_ : texto);
}

void WebRadio::setStationStatus(const QString& text)
{
    stationStatus_ = text;
    emit stationStatusChanged(text);
}

void WebRadio::setTitle(const QString& title)
{
    title_ = title;
    emit titleChanged(title);
}

void WebRadio::setServerLine(const QString& text)
{
    serverLine_ = text;
    emit serverLineChanged(text);
}

// Reads stationStatus_, so setStationStatus has to come first or the titles show the status
// before.
void WebRadio::titlesFromStationStatus()
{
    emit titlesChanged(NomeDoPrograma + QStringLiteral(" - ") + stationStatus_,
                       stationStatus_ + QStringLiteral(" - ") + NomeDoPrograma);
}

void WebRadio::setRadioQTaTocando(int row)
{
    RadioQTaTocando_.set(row);
    emit playingRowChanged(RadioQTaTocando_.row());
}

void WebRadio::armRetry()
{
    platform::requireUiThread("armRetry");
    // Starting a running QTimer begins its interval again, so without this test repeated calls
    // would keep pushing the retry back.
    if (!retentaTocarTimer_->isActive())
        retentaTocarTimer_->start();
}

void WebRadio::showChannelType(const QString& nome)
{
    platform::requireUiThread("showChannelType");
    emit statusMessage(QStringLiteral("Tipo do canal: ") + nome);
}

void WebRadio::log(const QStringList& linhas)
{
    platform::requireUiThread("log");
    emit logLines(linhas);
}

void WebRadio::RetentaTocarRadio()
{
    // The timer repeats by itself; stopping it here makes each arming give one retry.
    retentaTocarTimer_->stop();
    if (RadioQTaTocando() >= 0)
        TocaRadio();
}

// Only stores the choice: it reaches the audio library when the next TocaRadio calls applyProxy.
void WebRadio::setProxy(const QString& text, bool direct)
{
    proxyText_ = text;
    directConnection_ = direct;
}

void WebRadio::applyProxy()
{
    BufferProxy = proxyText_;
    const QByteArray proxy = BufferProxy.toUtf8();
    (void)audio::SetConfigPtr(audio::CONFIG_NET_PROXY, directConnection_ ? nullptr : proxy.constData());
}

uint32_t WebRadio::chanorv3() const { return shared_->state.lock()->chanorv3; }

QString WebRadio::ExtensaoGravacao() const { return shared_->state.lock()->ExtensaoGravacao; }

// Given-up threads still winding down count too, so this can be true after a stop, with no station
// connecting.
bool WebRadio::ThreadConexao() const { return shared_->ThreadConexao > 0; }

int WebRadio::connectThreadsRunning() { return radioConnectionsRunning(); }
