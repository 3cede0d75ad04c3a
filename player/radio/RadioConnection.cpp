#include "player/radio/RadioConnection.h"

#include "player/radio/RadioText.h"
#include "player/radio/WebRadio.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

namespace {

// Between two readings of the buffer's fill.
constexpr auto BufferPollInterval = std::chrono::milliseconds(50);
// The fill the connect thread waits for before it plays.
constexpr int BufferEnough = 75;

std::atomic<int>& threadsRunning()
{
    static std::atomic<int> running{0};
    return running;
}

std::shared_ptr<platform::BlockingUiCall> currentUiCall(RadioShared& shared) { return shared.state.lock()->uiCall; }

// Runs `work` with the radio on the user-interface thread and waits for it; nothing once the
// window is going away. With a connect thread's attempt, nothing either once a stop gave it up:
// the stop also runs on that thread, so no report of a given-up attempt can follow it. What
// `work` captures crosses through Qt's event queue (platform::BlockingUiCall::run: ThreadSanitizer's reports
// of it, with a Qt not built for the sanitizer, are false).
bool handToRadio(const RadioShared& shared, const std::shared_ptr<platform::BlockingUiCall>& uiCall,
              std::function<void(WebRadio&)> work, std::shared_ptr<RadioAttempt> attempt = nullptr)
{
    if (!uiCall || shared.Destruindo)
        return false;
    return uiCall->run([owner = shared.owner, work = std::move(work), attempt = std::move(attempt)] {
        if (!(attempt && attempt->givenUp))
            work(*owner);
    });
}

void sendStatus(const RadioShared& shared, const std::shared_ptr<platform::BlockingUiCall>& uiCall, int codigo, qint64 numero,
                 const QString& texto = {}, std::shared_ptr<RadioAttempt> attempt = nullptr)
{
    handToRadio(shared, uiCall, [=](WebRadio& radio) { radio.WMRadioStatus(codigo, numero, texto); },
             std::move(attempt));
}

void requestRetry(const RadioShared& shared, const std::shared_ptr<platform::BlockingUiCall>& uiCall,
                     std::shared_ptr<RadioAttempt> attempt = nullptr)
{
    handToRadio(shared, uiCall, [](WebRadio& radio) { radio.armRetry(); }, std::move(attempt));
}

// A copy of the stream's tags (a run of zero-terminated lines ended by an empty one, or one
// text), taken under the lock while `stream` is still the radio stream: a stop frees the stream
// only after taking it from chanorv3 under the same lock, so the text cannot go away meanwhile.
std::optional<QByteArray> copyTags(RadioShared& shared, audio::HSTREAM stream, audio::DWORD tipo,
                                       const std::function<bool(const RadioShared::State&)>& aindaE)
{
    const auto state = shared.state.lock();
    if (!aindaE(*state))
        return std::nullopt;
    const char* tags = audio::ChannelGetTags(stream, tipo);
    if (!tags)
        return std::nullopt;
    const char* fim = tags;
    if (tipo == audio::TAG_META) {
        fim += std::strlen(tags);
    } else {
        while (*fim)
            fim += std::strlen(fim) + 1;
    }
    return QByteArray(tags, int(fim - tags) + 1);  // with the terminating zero
}

// The title in the stream's current metadata, reported when there is one.
void AtualizaTituloRadio(RadioShared& shared, audio::HSTREAM stream, const std::shared_ptr<platform::BlockingUiCall>& uiCall,
                         std::shared_ptr<RadioAttempt> attempt = nullptr)
{
    const auto meta = copyTags(shared, stream, audio::TAG_META,
                                   [&](const RadioShared::State& e) { return e.chanorv3 == stream; });
    if (!meta)
        return;
    if (const std::optional<QString> titulo = TituloDoMeta(QByteArray(meta->constData())))
        sendStatus(shared, uiCall, WebRadio::RS_TITULO, 0, *titulo, std::move(attempt));
}

// The stream's callbacks get the shared state as their `user`: every radio stream is freed by a
// holder of it (the connect thread that gave up, or WebRadio), and freeing waits for a callback
// still running.
void SyncTituloRadio(audio::HSYNC, audio::DWORD channel, audio::DWORD, void* user)
{
    RadioShared& shared = *static_cast<RadioShared*>(user);
    AtualizaTituloRadio(shared, channel, currentUiCall(shared));
}

void DownloadRadioProc(const void* buffer, audio::DWORD length, void* user)
{
    RadioShared& shared = *static_cast<RadioShared*>(user);
    const std::shared_ptr<platform::BlockingUiCall> uiCall = currentUiCall(shared);
    // Status and retry.
    if (buffer && length == 0)
        sendStatus(shared, uiCall, WebRadio::RS_STATUS, 0,
                    TextoDoServidor(QByteArray(static_cast<const char*>(buffer))));
    if (!buffer)
        requestRetry(shared, uiCall);

    // Recording: decided and written under the lock; what follows is handed over without it.
    RadioRecorder::Outcome outcome;
    {
        const auto state = shared.state.lock();
        outcome = state->recorder.receive(buffer, length, state->NuncaPararGrava);
    }
    if (!outcome.failures.isEmpty()) {
        handToRadio(shared, uiCall, [failures = outcome.failures](WebRadio& radio) { radio.log(failures); });
    }
    if (outcome.ended) {
        const bool handed = handToRadio(shared, uiCall, [](WebRadio& radio) { radio.recording().PararGravacao(); });
        if (!handed)
            shared.state.lock()->recorder.stop();
    }
}

// Marks the end of the connect thread on every way out of it.
struct ConnectionEnd {
    RadioShared& shared;
    ~ConnectionEnd()
    {
        --shared.ThreadConexao;
        --threadsRunning();
    }
};

void ConectaRadioThread(std::shared_ptr<RadioShared> sharedOwner, std::shared_ptr<RadioAttempt> attempt,
                        std::shared_ptr<platform::BlockingUiCall> uiCall, QByteArray address)
{
    RadioShared& shared = *sharedOwner;
    ConnectionEnd fim{shared};
    struct OpeningRelease {
        audio::HOPENING opening;
        ~OpeningRelease() { (void)audio::OpeningFree(opening); }
    } solta{attempt->opening};
    const auto givenUp = [&] { return attempt->givenUp.load(); };
    // True while this attempt still owns `stream` as the radio stream; asked under the lock.
    const auto aindaE = [&](const RadioShared::State& e, audio::HSTREAM stream) {
        return !givenUp() && e.chanorv3 == stream;
    };

    // Given up before it began, the radio stream may already be the next attempt's: asked under
    // the lock, which that attempt takes before it keeps a stream.
    audio::HSTREAM anterior = 0;
    {
        const auto state = shared.state.lock();
        if (givenUp())
            return;
        anterior = state->chanorv3;
        state->chanorv3 = 0;
        state->recorder.newConnection();
    }
    (void)audio::StreamFree(anterior);
    if (givenUp())
        return;

    sendStatus(shared, uiCall, WebRadio::RS_CONECTANDO, 0, {}, attempt);
    const audio::HSTREAM stream = audio::StreamCreateURLFor(attempt->opening, address.constData(), 0,
                                                            audio::STREAM_STATUS, &DownloadRadioProc, &shared);
    const int erro = audio::ErrorGetCode();
    bool minha = false;
    {
        const auto state = shared.state.lock();
        if (!givenUp()) {
            state->chanorv3 = stream;
            minha = true;
        }
    }
    if (!minha) {
        (void)audio::StreamFree(stream);
        return;
    }
    if (stream == 0) {
        sendStatus(shared, uiCall, WebRadio::RS_FALHOU, erro, {}, attempt);
        requestRetry(shared, uiCall, attempt);
        return;
    }

    // Buffering: until more than three quarters of the download buffer hold unplayed data, the
    // download ends, or a stop.
    while (!givenUp()) {
        const std::optional<int> percentual =
            PercentualDoBuffer(audio::StreamGetFilePosition(stream, audio::FILEPOS_DOWNLOAD),
                               audio::StreamGetFilePosition(stream, audio::FILEPOS_CURRENT),
                               audio::StreamGetFilePosition(stream, audio::FILEPOS_END));
        if (!percentual)
            break;
        sendStatus(shared, uiCall, WebRadio::RS_BUFFER, *percentual, {}, attempt);
        if (*percentual > BufferEnough)
            break;
        std::this_thread::sleep_for(BufferPollInterval);
    }
    if (givenUp())
        return;  // the stop freed the stream

    const auto aindaMinha = [&](const RadioShared::State& e) { return aindaE(e, stream); };
    std::optional<QByteArray> linhas = copyTags(shared, stream, audio::TAG_ICY, aindaMinha);
    if (!linhas)
        linhas = copyTags(shared, stream, audio::TAG_HTTP, aindaMinha);
    for (const LinhaDaEstacao& linha : LinhasDaEstacao(linhas ? linhas->constData() : nullptr)) {
        sendStatus(shared, uiCall,
                    linha.tipo == LinhaDaEstacao::Tipo::Nome ? WebRadio::RS_NOME : WebRadio::RS_BITRATE, 0,
                    linha.texto, attempt);
    }

    AtualizaTituloRadio(shared, stream, uiCall, attempt);
    (void)audio::ChannelSetSync(stream, audio::SYNC_META, 0, &SyncTituloRadio, &shared);

    // A stream stopped meanwhile must not take over the handles of a track started since.
    {
        const auto state = shared.state.lock();
        if (aindaE(*state, stream))
            shared.effects->AnexaEfeitos(stream);
    }

    audio::CHANNELINFO info{};
    if (!audio::ChannelGetInfo(stream, &info))
        info = {};
    const QString nome = WebRadio::GetCTypeString(info.ctype, info.plugin);
    bool tocar = false;
    {
        const auto state = shared.state.lock();
        if (aindaE(*state, stream)) {
            state->ExtensaoGravacao = ExtensaoDoFormato(nome);
            tocar = true;
        }
    }
    if (!tocar)
        return;
    handToRadio(shared, uiCall, [nome](WebRadio& radio) { radio.showChannelType(nome); }, attempt);
    {
        // Played only while still ours: a stop between the check and the call frees it anyway.
        const auto state = shared.state.lock();
        tocar = aindaE(*state, stream);
    }
    if (tocar)
        (void)audio::ChannelPlay(stream, false);
}

}  // namespace

void startRadioConnection(std::shared_ptr<RadioShared> shared, std::shared_ptr<RadioAttempt> attempt,
                          std::shared_ptr<platform::BlockingUiCall> uiCall, QByteArray address)
{
    ++threadsRunning();
    std::thread(ConectaRadioThread, std::move(shared), std::move(attempt), std::move(uiCall), std::move(address))
        .detach();
}

int radioConnectionsRunning() { return threadsRunning().load(); }
