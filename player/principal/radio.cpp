// Web radio: starting and stopping stations, the connect thread, the download callback's status
// part, titles, the retry, previous and next, and the proxy.
//
// Threads: the connect thread and the audio library's threads (download callback, title sync)
// touch no widget; they report through Radio().entrega, waiting until the window has handled the
// report, and never hold TravaRadio while they wait. A stop gives the running connect thread up:
// its opening is abandoned, and from then on it reports nothing, plays nothing, attaches no
// effects and frees what it opened.
#include "player/principal/Tfrorv3.h"

#include "audio/Audio.h"
#include "common/OrvUtil3.h"
#include "platform/ListBox.h"
#include "player/EffectChain.h"
#include "player/RadioText.h"
#include "player/Texts.h"
#include "player/playback/Playback.h"
#include "player/principal/RadioState.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

uint32_t chanorv3 = 0;  // guarded by TravaRadio once a connect thread has started

EstadoDoRadio& Radio()
{
    static EstadoDoRadio* estado = new EstadoDoRadio;  // never destroyed: workers may outlive main
    return *estado;
}

namespace {

// Between two readings of the buffer's fill.
constexpr auto IntervaloDoBuffer = std::chrono::milliseconds(50);
// The fill the connect thread waits for before it plays.
constexpr int BufferSuficiente = 75;

std::shared_ptr<UiHandOver> EntregaAtual()
{
    std::lock_guard<std::mutex> lock(TravaRadio);
    return Radio().entrega;
}

// Runs `work` with the window on the user-interface thread and waits for it; nothing once the
// window is going away. With a connect thread's attempt, nothing either once a stop gave it up:
// the stop also runs on that thread, so no report of a given-up attempt can follow it. What
// `work` captures crosses through Qt's event queue (UiHandOver::run: ThreadSanitizer's reports
// of it, with a Qt not built for the sanitizer, are false).
bool NaJanela(const std::shared_ptr<UiHandOver>& entrega, std::function<void(Tfrorv3&)> work,
              std::shared_ptr<ConexaoDeRadio> conexao = nullptr)
{
    if (!entrega)
        return false;
    return entrega->run([work = std::move(work), conexao = std::move(conexao)] {
        if (frorv3 && !(conexao && conexao->desistiu))
            work(*frorv3);
    });
}

void EnviaStatus(const std::shared_ptr<UiHandOver>& entrega, int codigo, qint64 numero, const QString& texto = {},
                 std::shared_ptr<ConexaoDeRadio> conexao = nullptr)
{
    NaJanela(entrega, [=](Tfrorv3& janela) { janela.WMRadioStatus(codigo, numero, texto); }, std::move(conexao));
}

void ArmaRetentativa(const std::shared_ptr<UiHandOver>& entrega, std::shared_ptr<ConexaoDeRadio> conexao = nullptr)
{
    NaJanela(
        entrega,
        [](Tfrorv3& janela) {
            if (!janela.retentaTocarTimer->isActive())
                janela.retentaTocarTimer->start();
        },
        std::move(conexao));
}

// A copy of the stream's tags (a run of zero-terminated lines ended by an empty one, or one
// text), taken under the lock while `stream` is still the radio stream: a stop frees the stream
// only after taking it from chanorv3 under the same lock, so the text cannot go away meanwhile.
std::optional<QByteArray> CopiaDasTags(audio::HSTREAM stream, audio::DWORD tipo, const std::function<bool()>& aindaE)
{
    std::lock_guard<std::mutex> lock(TravaRadio);
    if (!aindaE())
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
void AtualizaTituloRadio(audio::HSTREAM stream, const std::shared_ptr<UiHandOver>& entrega,
                         std::shared_ptr<ConexaoDeRadio> conexao = nullptr)
{
    const auto meta = CopiaDasTags(stream, audio::TAG_META, [&] { return chanorv3 == stream; });
    if (!meta)
        return;
    if (const std::optional<QString> titulo = TituloDoMeta(QByteArray(meta->constData())))
        EnviaStatus(entrega, Tfrorv3::RS_TITULO, 0, *titulo, std::move(conexao));
}

void SyncTituloRadio(audio::HSYNC, audio::DWORD channel, audio::DWORD, void*)
{
    AtualizaTituloRadio(channel, EntregaAtual());
}

void DownloadRadioProc(const void* buffer, audio::DWORD length, void*)
{
    const std::shared_ptr<UiHandOver> entrega = EntregaAtual();
    // Status and retry.
    if (buffer && length == 0)
        EnviaStatus(entrega, Tfrorv3::RS_STATUS, 0, TextoDoServidor(QByteArray(static_cast<const char*>(buffer))));
    if (!buffer)
        ArmaRetentativa(entrega);

    // Recording: decided and written under the lock; what follows is handed over without it.
    RadioRecorder::Outcome outcome;
    {
        std::lock_guard<std::mutex> lock(TravaRadio);
        outcome = Radio().gravador.receive(buffer, length, NuncaPararGrava);
    }
    if (!outcome.failures.isEmpty()) {
        NaJanela(entrega, [failures = outcome.failures](Tfrorv3& janela) {
            for (const QString& failure : failures)
                janela.Loga(failure);
        });
    }
    if (outcome.ended) {
        const bool handed = NaJanela(entrega, [](Tfrorv3& janela) { janela.PararGravacao(); });
        if (!handed) {
            std::lock_guard<std::mutex> lock(TravaRadio);
            Radio().gravador.stop();
        }
    }
}

// Marks the end of the connect thread on every way out of it.
struct FimDaConexao {
    ~FimDaConexao() { Radio().ThreadConexao = false; }
};

void ConectaRadioThread(std::shared_ptr<ConexaoDeRadio> conexao, std::shared_ptr<UiHandOver> entrega,
                        QByteArray address)
{
    FimDaConexao fim;
    struct SoltaAbertura {
        audio::HOPENING abertura;
        ~SoltaAbertura() { audio::OpeningFree(abertura); }
    } solta{conexao->abertura};
    const auto desistiu = [&] { return conexao->desistiu.load(); };
    // True while this attempt still owns `stream` as the radio stream; asked under the lock.
    const auto aindaE = [&](audio::HSTREAM stream) { return !desistiu() && chanorv3 == stream; };

    audio::HSTREAM anterior = 0;
    {
        std::lock_guard<std::mutex> lock(TravaRadio);
        anterior = chanorv3;
        chanorv3 = 0;
    }
    audio::StreamFree(anterior);
    if (desistiu())
        return;

    EnviaStatus(entrega, Tfrorv3::RS_CONECTANDO, 0, {}, conexao);
    const audio::HSTREAM stream = audio::StreamCreateURLFor(conexao->abertura, address.constData(), 0,
                                                            audio::STREAM_STATUS, &DownloadRadioProc, nullptr);
    const int erro = audio::ErrorGetCode();
    bool minha = false;
    {
        std::lock_guard<std::mutex> lock(TravaRadio);
        if (!desistiu()) {
            chanorv3 = stream;
            minha = true;
        }
    }
    if (!minha) {
        audio::StreamFree(stream);
        return;
    }
    if (stream == 0) {
        EnviaStatus(entrega, Tfrorv3::RS_FALHOU, erro, {}, conexao);
        ArmaRetentativa(entrega, conexao);
        return;
    }

    // Buffering: until more than three quarters of the download buffer hold unplayed data, the
    // download ends, or a stop.
    while (!desistiu()) {
        const std::optional<int> percentual =
            PercentualDoBuffer(audio::StreamGetFilePosition(stream, audio::FILEPOS_DOWNLOAD),
                               audio::StreamGetFilePosition(stream, audio::FILEPOS_CURRENT),
                               audio::StreamGetFilePosition(stream, audio::FILEPOS_END));
        if (!percentual)
            break;
        EnviaStatus(entrega, Tfrorv3::RS_BUFFER, *percentual, {}, conexao);
        if (*percentual > BufferSuficiente)
            break;
        std::this_thread::sleep_for(IntervaloDoBuffer);
    }
    if (desistiu())
        return;  // the stop freed the stream

    const std::function<bool()> aindaMinha = [&] { return aindaE(stream); };
    std::optional<QByteArray> linhas = CopiaDasTags(stream, audio::TAG_ICY, aindaMinha);
    if (!linhas)
        linhas = CopiaDasTags(stream, audio::TAG_HTTP, aindaMinha);
    for (const LinhaDaEstacao& linha : LinhasDaEstacao(linhas ? linhas->constData() : nullptr)) {
        EnviaStatus(entrega, linha.tipo == LinhaDaEstacao::Tipo::Nome ? Tfrorv3::RS_NOME : Tfrorv3::RS_BITRATE, 0,
                    linha.texto, conexao);
    }

    AtualizaTituloRadio(stream, entrega, conexao);
    audio::ChannelSetSync(stream, audio::SYNC_META, 0, &SyncTituloRadio, nullptr);

    if (AnexaEfeitosSemAplicarSe(stream, [&] { return aindaE(stream); }))
        NaJanela(entrega, [](Tfrorv3& janela) { janela.AplicaEqualizador(); }, conexao);

    audio::CHANNELINFO info{};
    if (!audio::ChannelGetInfo(stream, &info))
        info = {};
    const QString nome = Tfrorv3::GetCTypeString(info.ctype, info.plugin);
    bool tocar = false;
    {
        std::lock_guard<std::mutex> lock(TravaRadio);
        if (aindaE(stream)) {
            Radio().ExtensaoGravacao = ExtensaoDoFormato(nome);
            tocar = true;
        }
    }
    if (!tocar)
        return;
    NaJanela(
        entrega, [nome](Tfrorv3& janela) { janela.status->showMessage(QStringLiteral("Tipo do canal: ") + nome); },
        conexao);
    {
        // Played only while still ours: a stop between the check and the call frees it anyway.
        std::lock_guard<std::mutex> lock(TravaRadio);
        tocar = aindaE(stream);
    }
    if (tocar)
        audio::ChannelPlay(stream, false);
}

}  // namespace

QString Tfrorv3::GetCTypeString(uint32_t ctype, uint32_t plugin)
{
    return NomeDoFormato(ctype, plugin ? audio::PluginGetInfo(plugin) : nullptr);
}

void Tfrorv3::TocaRadio()
{
    // Whether a connection is being made when the start is asked for: the stop below gives that
    // connection up, and it may or may not have wound down by the time this start would begin.
    EstadoDoRadio& radio = Radio();
    const bool conectando = radio.ThreadConexao.load();
    playback_->ParaMusica(false);
    ParaRadio();
    // The retry armed for the station being replaced would stop this one while it connects.
    retentaTocarTimer->stop();
    abas->setCurrentWidget(abaradio);
    const int row = listaRadios->ItemIndex();
    if (row < 0 || row >= listaRadios->Count())
        return;
    UrlRadio = listaRadios->Items().at(row);
    RadioQTaTocando = row;
    RepintaAgora(listaRadios);

    audio::Start();
    audio::SetConfig(audio::CONFIG_NET_PLAYLIST, 1);
    audio::SetConfig(audio::CONFIG_NET_PREBUF, 0);
    BufferProxy = ed_ProxyServer->text();
    const QByteArray proxy = BufferProxy.toUtf8();
    audio::SetConfigPtr(audio::CONFIG_NET_PROXY, cbDirectConnection->isChecked() ? nullptr : proxy.constData());

    if (conectando) {
        QApplication::beep();
        emit radioBeeped();
        return;
    }
    radio.ThreadConexao = true;
    auto conexao = std::make_shared<ConexaoDeRadio>();
    conexao->abertura = audio::OpeningCreate();
    std::shared_ptr<UiHandOver> entrega;
    {
        std::lock_guard<std::mutex> lock(TravaRadio);
        if (!radio.entrega || radio.entrega->closed())
            radio.entrega = std::make_shared<UiHandOver>(this);
        entrega = radio.entrega;
        radio.conexao = conexao;
    }
    std::thread(ConectaRadioThread, conexao, entrega, UrlRadio.toUtf8()).detach();

    if (!audio::Start()) {
        Loga(QString(TxtFalhaURL).replace(QStringLiteral("%s"), QStringLiteral("\r\n") + UrlRadio + QStringLiteral("\r\n")));
    }
}

void Tfrorv3::TocaRadioSelecionada()
{
    emit radioRequested(listaRadios->ItemIndex());
    if (listaRadios->ItemIndex() >= 0)
        TocaRadio();
}

void Tfrorv3::listaRadiosDblClick() { TocaRadioSelecionada(); }

void Tfrorv3::ParaRadio()
{
    status->showMessage(TxtVersaoDev);
    Label3->clear();
    Label4->setText(TxtParado);
    Label5->clear();
    audio::Stop();

    audio::HSTREAM stream = 0;
    std::shared_ptr<ConexaoDeRadio> conexao;
    std::shared_ptr<UiHandOver> entrega;
    {
        std::lock_guard<std::mutex> lock(TravaRadio);
        EstadoDoRadio& radio = Radio();
        radio.ExtensaoGravacao.clear();
        stream = chanorv3;
        chanorv3 = 0;
        conexao = std::move(radio.conexao);
        entrega = radio.entrega;
    }
    if (conexao) {
        conexao->desistiu = true;
        audio::OpeningAbandon(conexao->abertura);
    }
    // A callback of this stream waiting for the window would hold up the freeing below.
    if (entrega)
        entrega->releaseWaiting();
    audio::ChannelStop(stream);
    audio::MusicFree(stream);
    audio::StreamFree(stream);

    setWindowTitle(NomeDoPrograma);
    DefineTituloDaAplicacao(NomeDoPrograma);
    RadioQTaTocando = -1;
    RepintaAgora(listaRadios);
}

void Tfrorv3::FechaRadio()
{
    std::shared_ptr<ConexaoDeRadio> conexao;
    std::shared_ptr<UiHandOver> entrega;
    audio::HSTREAM stream = 0;
    {
        std::lock_guard<std::mutex> lock(TravaRadio);
        EstadoDoRadio& radio = Radio();
        conexao = std::move(radio.conexao);
        entrega = std::move(radio.entrega);
        radio.ExtensaoGravacao.clear();
        radio.gravador.stop();
        stream = chanorv3;
        chanorv3 = 0;
    }
    if (conexao) {
        conexao->desistiu = true;
        audio::OpeningAbandon(conexao->abertura);
    }
    // Workers waiting for the window are let go first, so the stream's freeing need not wait.
    if (entrega)
        entrega->close();
    audio::StreamFree(stream);
}

void Tfrorv3::WMRadioStatus(int codigo, qint64 numero, const QString& texto)
{
    const auto titulosDoLabel4 = [this] {
        setWindowTitle(NomeDoPrograma + QStringLiteral(" - ") + Label4->text());
        DefineTituloDaAplicacao(Label4->text() + QStringLiteral(" - ") + NomeDoPrograma);
    };
    switch (codigo) {
    case RS_CONECTANDO:
        Label4->setText(TxtConectando);
        titulosDoLabel4();
        Label3->clear();
        Label5->clear();
        break;
    case RS_FALHOU:
        Label4->setText(TxtParado);
        setWindowTitle(NomeDoPrograma);
        DefineTituloDaAplicacao(NomeDoPrograma);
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
    case RS_STATUS: Label5->setText(texto); break;
    case RS_TITULO: Label3->setText(texto); break;
    default: break;
    }
    emit radioStatusHandled(codigo, codigo == RS_BUFFER ? Label4->text() : texto);
}

void Tfrorv3::RetentaTocarRadio()
{
    retentaTocarTimer->stop();
    if (RadioQTaTocando >= 0 && RadioQTaTocando < listaRadios->Count())
        TocaRadio();
}

void Tfrorv3::retentaTocarTimerTimer() { RetentaTocarRadio(); }

void Tfrorv3::btPararRadioClick() { ParaRadio(); }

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

}  // namespace

void Tfrorv3::btRadioPrevClick()
{
    const int row = PassoNaLista(listaRadios->ItemIndex(), listaRadios->Count(), -1);
    if (row < 0)
        return;
    listaRadios->SetItemIndex(row);
    TocaRadioSelecionada();
}

void Tfrorv3::btRadioNextClick()
{
    const int row = PassoNaLista(listaRadios->ItemIndex(), listaRadios->Count(), 1);
    if (row < 0)
        return;
    listaRadios->SetItemIndex(row);
    TocaRadioSelecionada();
}

void Tfrorv3::cbDirectConnectionClick()
{
    BufferProxy = ed_ProxyServer->text();
    const QByteArray proxy = BufferProxy.toUtf8();
    audio::SetConfigPtr(audio::CONFIG_NET_PROXY, cbDirectConnection->isChecked() ? nullptr : proxy.constData());
}
