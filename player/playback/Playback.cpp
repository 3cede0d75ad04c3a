#include "player/playback/Playback.h"

#include "audio/Audio.h"
#include "common/OrvUtil3.h"
#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "platform/ListBox.h"
#include "player/Texts.h"
#include "player/kivTracker.h"
#include "player/playback/SharedOutput.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QRandomGenerator>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

namespace {

// The part of an entry after its last "/": what the status bar shows for a track without tags.
QString NomeDoArquivo(const QString& entry)
{
    const int slash = entry.lastIndexOf(QLatin1Char('/'));
    return platform::displayFileName(slash < 0 ? entry : entry.mid(slash + 1));
}

std::unique_ptr<QTimer> MakeTimer(QWidget* parent, const char* name, int interval, std::function<void()> handler)
{
    auto timer = std::make_unique<QTimer>(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(handler));
    return timer;
}

// Repaints a list before returning, so a moved playing mark shows at once.
void RepaintNow(platform::ListBox* list)
{
    if (list)
        list->viewport()->repaint();
}

}  // namespace

Playback::Playback(const Widgets& widgets, Hooks hooks, SharedOutput& output)
    : w_(widgets),
      hooks_(std::move(hooks)),
      output_(output),
      temporiza_(MakeTimer(widgets.window, "temporiza", 250, [this] { temporizaTimer(); })),
      TimerTrocaMusica_(MakeTimer(widgets.window, "TimerTrocaMusica", 100, [this] { TimerTrocaMusicaTimer(); })),
      MusicaQTaTocando_(widgets.lista->Items())
{
}

Playback::~Playback() = default;

void Playback::repaintMusicList() { RepaintNow(w_.lista); }

QString Playback::MostraTitulosDaFaixa()
{
    const int playing = MusicaQTaTocando();
    if (playing < 0)
        return qApp->property("applicationTitle").toString();
    const QString number = QString::number(playing + 1);
    const QString& entry = w_.lista->Items().at(playing);
    if (entradaDoTitulo_ != entry) {
        nomeDoTitulo_ = GetDisplayName(entry);
        entradaDoTitulo_ = entry;
    }
    const QString& name = nomeDoTitulo_;
    w_.window->setWindowTitle(NomeDoPrograma + QStringLiteral(" - (") + number + QStringLiteral(") ") + name);
    const QString title = number + QStringLiteral(" - ") + name + QStringLiteral(" - ") + NomeDoPrograma;
    qApp->setProperty("applicationTitle", title);
    return title;
}

int Playback::EmSegundos(int selector, uint32_t stream)
{
    const audio::QWORD bytes = selector == 0 ? audio::ChannelGetLength(stream, audio::POS_BYTE)
                                             : audio::ChannelGetPosition(stream, audio::POS_BYTE);
    if (bytes == audio::QWORD(-1))
        return 0;
    const double seconds = audio::ChannelBytes2Seconds(stream, bytes);
    return seconds < 0 ? 0 : static_cast<int>(seconds);
}

void Playback::VaiTocar(const QString& arquivo)
{
    if (iniciandoFaixa_) {
        pedidoDuranteInicio_ = arquivo;
        return;
    }
    iniciandoFaixa_ = true;
    QString alvo = arquivo;
    int pulos = 0;
    for (;;) {
        pedidoDuranteInicio_.reset();
        const ResultadoDoInicio resultado = IniciaFaixa(alvo);
        if (pedidoDuranteInicio_) {
            alvo = *pedidoDuranteInicio_;
            pulos = 0;
            continue;
        }
        if (resultado != ResultadoDoInicio::Pulou)
            break;
        // A whole pass over the list without a playable entry ends the chain.
        if (++pulos >= w_.lista->Count()) {
            ParaMusica(false);
            break;
        }
        if (!SelecionaProxima())
            break;
        alvo = w_.lista->Items().at(w_.lista->ItemIndex());
    }
    iniciandoFaixa_ = false;
}

Playback::ResultadoDoInicio Playback::IniciaFaixa(const QString& arquivo)
{
    ParaMusica(false);
    output_.take(SharedOutput::Source::Music);
    QCoreApplication::processEvents();
    if (pedidoDuranteInicio_)
        return ResultadoDoInicio::Terminou;

    platform::ListBox* lista = w_.lista;
    if (lista->Count() == 0)
        return ResultadoDoInicio::Terminou;
    const int row = lista->Items().indexOfCaseless(arquivo);
    MusicaQTaTocando_.set(row < 0 ? 0 : row);
    const QString entry = lista->Items().at(MusicaQTaTocando());
    repaintMusicList();

    const PlaybackRules rules = hooks_.rules();
    if (!rules.ignorarURLs && IsURL(entry)) {
        hooks_.playOnRadio(entry);
        return ResultadoDoInicio::Terminou;
    }

    entradaDoTitulo_.reset();
    hooks_.DefineTituloDaAplicacao(MostraTitulosDaFaixa());
    w_.kivTracker1->setMaximum(0);
    w_.kivTracker1->setValue(0);
    (void)audio::Start();
    // The name's own bytes; a FIFO or device is never handed to the decoder, it fails here like an
    // unplayable file.
    const platform::FileKind kind = platform::fileKind(entry);
    ChannelMP3_ = kind == platform::FileKind::Special
                      ? 0
                      : audio::StreamCreateFile(false, platform::encodeFileName(entry).constData(), 0, 0, 0);

    if (ChannelMP3_ != 0) {
        QString tags = QString::fromUtf8(audio::TagsRead(ChannelMP3_, "%TITL")) + QStringLiteral(" - ") +
                       QString::fromUtf8(audio::TagsRead(ChannelMP3_, "%ARTI")) + QStringLiteral(" - ") +
                       QString::fromUtf8(audio::TagsRead(ChannelMP3_, "%CMNT"));
        w_.status->showMessage(tags == QStringLiteral(" -  - ") ? NomeDoArquivo(arquivo) : tags);
    } else {
        w_.status->showMessage(TxtVersaoDev);
    }
    w_.secmax->setText(FormatSeconds(EmSegundos(0, ChannelMP3_)));
    repaintMusicList();
    (void)audio::SetVolume(float(w_.barraVolume ? w_.barraVolume->value() : 100) / 100.0f);
    output_.effects().AnexaEfeitos(ChannelMP3_);

    if (!audio::ChannelPlay(ChannelMP3_, false) && !rules.trackChange.nuncaMudar) {
        if (mandouParar_) {
            ParaMusica(true);
            return ResultadoDoInicio::Terminou;
        }
        QString message = TxtNaoTocou + QStringLiteral("\r\n") + entry + QStringLiteral("\r\n") + TxtPulando;
        if (kind == platform::FileKind::Missing)
            message += QStringLiteral("\r\n") + TxtArquivoNaoExiste;
        else if (QFileInfo(entry).suffix().toUpper() == QStringLiteral("WMA"))
            message += QStringLiteral("\r\n") + TxtArquivoWMA;
        if (!IsURL(entry))
            hooks_.Loga(message);
        // The stream that would not start is not kept.
        (void)audio::StreamFree(ChannelMP3_);
        ChannelMP3_ = 0;
        return ResultadoDoInicio::Pulou;
    }

    mandouParar_ = false;
    w_.kivTracker1->setMaximum(EmSegundos(0, ChannelMP3_));
    temporiza_->start();
    RepaintNow(w_.listaRadios);
    return ResultadoDoInicio::Tocando;
}

void Playback::ParaMusica(bool mandou)
{
    mandouParar_ = mandou;
    temporiza_->stop();
    TimerTrocaMusica_->stop();
    w_.status->showMessage(TxtVersaoDev);
    (void)audio::Stop();
    (void)audio::ChannelStop(ChannelMP3_);
    (void)audio::MusicFree(ChannelMP3_);
    (void)audio::StreamFree(ChannelMP3_);
    ChannelMP3_ = 0;
    w_.segcur->setText(RelogioOciosoPrimeiraParte());
    w_.secmax->setText(RelogioOciosoSegundaParte());
    hooks_.DefineTituloDaAplicacao(NomeDoPrograma);
    w_.window->setWindowTitle(NomeDoPrograma);
    w_.kivTracker1->setValue(0);
    w_.kivTracker1->setMaximum(0);
    MusicaQTaTocando_.set(-1);
    repaintMusicList();
}

void Playback::freeStream()
{
    (void)audio::StreamFree(ChannelMP3_);
    (void)audio::MusicFree(ChannelMP3_);
    ChannelMP3_ = 0;
}

bool Playback::SelecionaProxima()
{
    const int count = w_.lista->Count();
    if (count == 0)
        return false;
    w_.lista->SetItemIndex(nextRow(w_.lista->ItemIndex(), count));
    return true;
}

void Playback::TocaProxima()
{
    if (SelecionaProxima())
        VaiTocar(w_.lista->Items().at(w_.lista->ItemIndex()));
}

void Playback::temporizaTimer()
{
    const audio::DWORD state = audio::ChannelIsActive(ChannelMP3_);
    if (state == audio::ACTIVE_PLAYING) {
        // Four ticks a second, one new second: repaint only what changed.
        const int position = EmSegundos(1, ChannelMP3_);
        if (w_.kivTracker1->Value() != position)
            w_.kivTracker1->setValue(position);
        const QString clock = hooks_.rules().segundoAtual
                                  ? FormatSeconds(position)
                                  : QStringLiteral("-") + FormatSeconds(EmSegundos(0, ChannelMP3_) - position);
        if (w_.segcur->text() != clock)
            w_.segcur->setText(clock);
        MostraTitulosDaFaixa();
    }
    if (state != audio::ACTIVE_PLAYING && state != audio::ACTIVE_PAUSED) {
        if (!TimerTrocaMusica_->isActive())
            TimerTrocaMusica_->start();
    } else {
        TimerTrocaMusica_->stop();
    }
}

void Playback::TimerTrocaMusicaTimer()
{
    TimerTrocaMusica_->stop();
    platform::ListBox* lista = w_.lista;
    // With no playing row the entry left the list while it played: it is not added.
    const int ended = MusicaQTaTocando();
    if (ended >= 0)
        hooks_.addToPlayed(lista->Items().at(ended));
    const TrackChangeDecision next =
        EscolheProximaFaixa(hooks_.rules().trackChange, ended, lista->Count(),
                            [](int n) { return int(QRandomGenerator::global()->bounded(n)); });
    switch (next.action) {
    case TrackChangeDecision::Action::StopByRule: ParaMusica(true); break;
    case TrackChangeDecision::Action::StopAtEnd: ParaMusica(false); break;
    case TrackChangeDecision::Action::Play:
        lista->SetItemIndex(next.row);
        VaiTocar(lista->Items().at(next.row));
        break;
    }
}

bool Playback::selectFirstIfNone()
{
    platform::ListBox* lista = w_.lista;
    if (lista->Count() == 0)
        return false;
    if (lista->ItemIndex() < 0)
        lista->SetItemIndex(0);
    return true;
}

void Playback::playSelected()
{
    if (selectFirstIfNone())
        VaiTocar(w_.lista->Items().at(w_.lista->ItemIndex()));
}

void Playback::togglePause()
{
    if (audio::ChannelIsActive(ChannelMP3_) == audio::ACTIVE_PLAYING)
        (void)audio::ChannelPause(ChannelMP3_);
    else
        (void)audio::ChannelPlay(ChannelMP3_, false);
}

void Playback::playPrevious()
{
    platform::ListBox* lista = w_.lista;
    const int count = lista->Count();
    if (count == 0)
        return;
    lista->SetItemIndex(previousRow(lista->ItemIndex(), count));
    VaiTocar(lista->Items().at(lista->ItemIndex()));
}

void Playback::playNext()
{
    if (selectFirstIfNone())
        TocaProxima();
}

void Playback::seek(int seconds)
{
    (void)audio::ChannelSetPosition(ChannelMP3_, audio::ChannelSeconds2Bytes(ChannelMP3_, double(seconds)), audio::POS_BYTE);
}
