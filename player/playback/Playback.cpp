/*
 * Plays entries of the music list and moves on when one ends. VaiTocar runs IniciaFaixa until an
 * entry plays, is handed to the radio, or a whole round has failed. Once a track plays, temporiza_
 * reports its clock and watches the channel; when the channel is no longer active,
 * TimerTrocaMusica_ fires a little later and picks the next row. ParaMusica is the common way back
 * to idle, and each start goes through it first. The playing row and the selected row are
 * separate: track ends count from the first, the transport buttons from the second.
 */
#include "player/playback/Playback.h"

#include "audio/Audio.h"
#include "common/OrvUtil3.h"
#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "platform/RowSelection.h"
#include "platform/StringListModel.h"
#include "player/playback/TrackChange.h"
#include "player/settings/Settings.h"
#include "player/texts/Texts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QTimer>

namespace {

// The part of an entry after its last "/": what the status bar shows for a track without tags.
QString NomeDoArquivo(const QString& entry)
{
    const int slash = entry.lastIndexOf(QLatin1Char('/'));
    return platform::displayFileName(slash < 0 ? entry : entry.mid(slash + 1));
}

QTimer* MakeTimer(QObject* parent, const char* name, int interval)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    return timer;
}

// Copied afresh for each decision, so a flag the user changes during a track counts at its end.
TrackChangeFlags TrackChangeFlagsOf(const Settings& settings)
{
    TrackChangeFlags flags;
    flags.nuncaMudar = settings.NuncaMudarDeMusica;
    flags.repetirSelecionada = settings.RepetirSelecionada;
    flags.aleatorio = settings.Aleatorio;
    flags.repetirTudo = settings.RepetirTudo;
    return flags;
}

}  // namespace

Playback::Playback(platform::StringListModel& lista, QItemSelectionModel& selection, const Settings& settings,
                   SharedOutput& output, QObject* parent)
    : QObject(parent),
      lista_(lista),
      selection_(selection),
      settings_(settings),
      output_(output),
      temporiza_(MakeTimer(this, "temporiza", 250)),
      TimerTrocaMusica_(MakeTimer(this, "TimerTrocaMusica", 100)),
      fimOuvido_(MakeTimer(this, "fimOuvido", 0)),
      MusicaQTaTocando_(lista)
{
    connect(temporiza_, &QTimer::timeout, this, &Playback::temporizaTimer);
    connect(TimerTrocaMusica_, &QTimer::timeout, this, &Playback::TimerTrocaMusicaTimer);
    // Each look is armed anew by lookAgainAtTheEnd. A precise timer is used because Qt's default
    // one may be off by some percent of the interval.
    fimOuvido_->setSingleShot(true);
    fimOuvido_->setTimerType(Qt::PreciseTimer);
    connect(fimOuvido_, &QTimer::timeout, this, [this] {
        // A look does the same work as a tick, so it counts only while the clock runs.
        if (temporiza_->isActive())
            temporizaTimer();
    });
    connect(&output_, &SharedOutput::stopRequested, this, [this](SharedOutput::Source source) {
        // Taking the output for music names the radio here, so a music start does not stop itself
        // through this signal.
        if (source == SharedOutput::Source::Music)
            ParaMusica(false);
    });
}

Playback::~Playback() = default;

int Playback::rowCount() const { return lista_.count(); }

QString Playback::entryAt(int row) const { return lista_.at(row); }

int Playback::selectedRow() const { return platform::selectedRow(selection_); }

void Playback::selectRow(int row) { platform::selectRow(selection_, row); }

void Playback::showClock(const QString& clock)
{
    if (clock == clock_)
        return;
    clock_ = clock;
    emit clockChanged(clock);
}

// Sends the position even when it is unchanged; the clock's tick compares before it calls.
void Playback::showPosition(int seconds)
{
    position_ = seconds;
    emit positionChanged(seconds);
}

QString Playback::MostraTitulosDaFaixa()
{
    const int playing = MusicaQTaTocando();
    // With nothing loaded no signal is sent, and the application's present title is returned.
    if (playing < 0)
        return QCoreApplication::instance()->property("applicationTitle").toString();
    const QString number = QString::number(playing + 1);
    const QString entry = entryAt(playing);
    // The row number is rebuilt at each call, since list edits can move the entry, but the name is
    // fetched again only when the entry differs.
    if (entradaDoTitulo_ != entry) {
        nomeDoTitulo_ = GetDisplayName(entry);
        entradaDoTitulo_ = entry;
    }
    const QString& name = nomeDoTitulo_;
    const QString title = number + QStringLiteral(" - ") + name + QStringLiteral(" - ") + NomeDoPrograma;
    emit titlesChanged(NomeDoPrograma + QStringLiteral(" - (") + number + QStringLiteral(") ") + name, title);
    return title;
}

int Playback::EmSegundos(int selector, uint32_t stream)
{
    const audio::QWORD bytes = selector == 0 ? audio::ChannelGetLength(stream, audio::POS_BYTE)
                                             : audio::ChannelGetPosition(stream, audio::POS_BYTE);
    // The library reports failure as all bits set, which must not be converted as a length.
    if (bytes == audio::QWORD(-1))
        return 0;
    const double seconds = audio::ChannelBytes2Seconds(stream, bytes);
    // The fraction is cut off: 3.9 seconds gives 3.
    return seconds < 0 ? 0 : static_cast<int>(seconds);
}

// Tries entries in a loop, one IniciaFaixa each. In a list of three rows the third failure makes
// pulos 3 and stops playback, so no more than three entries are tried. The next try is the row
// after the selected one, so callers select the row they start.
void Playback::VaiTocar(const QString& arquivo)
{
    QString alvo = arquivo;
    int pulos = 0;
    while (IniciaFaixa(alvo) == ResultadoDoInicio::Pulou) {
        // A whole pass over the list without a playable entry ends the chain.
        if (++pulos >= rowCount()) {
            ParaMusica(false);
            break;
        }
        if (!SelecionaProxima())
            break;
        alvo = entryAt(selectedRow());
    }
}

Playback::ResultadoDoInicio Playback::IniciaFaixa(const QString& arquivo)
{
    // Frees the previous stream before its handle is replaced, and clears mandouParar_ for this
    // start. It also stops the audio output, which is why audio::Start is called further down.
    ParaMusica(false);
    output_.take(SharedOutput::Source::Music);

    if (rowCount() == 0)
        return ResultadoDoInicio::Terminou;
    // The list decides what plays: the match ignores case, and a name that is not in it falls back
    // to row 0. From here on `entry`, not `arquivo`, is the thing to open.
    const int row = lista_.indexOfCaseless(arquivo);
    MusicaQTaTocando_.set(row < 0 ? 0 : row);
    const QString entry = entryAt(MusicaQTaTocando());
    emit playingRowChanged(MusicaQTaTocando());

    // Terminou ends the loop in VaiTocar, so the address does not count as a skipped entry.
    if (!settings_.IgnorarURLs && IsURL(entry)) {
        emit addressForRadio(entry);
        return ResultadoDoInicio::Terminou;
    }

    // Forgets the cached name, so that even the same entry has its name looked up again at a
    // start.
    entradaDoTitulo_.reset();
    emit trayHintChanged(MostraTitulosDaFaixa());
    emit seekRangeChanged(0);
    showPosition(0);
    (void)audio::Start();
    // The name's own bytes; a FIFO or device is never handed to the decoder, it fails here like an
    // unplayable file.
    const platform::FileKind kind = platform::fileKind(entry);
    // A failure leaves 0 here and the start goes on; it is dealt with in one place, where
    // ChannelPlay fails. The encoded name is a temporary that lives until the call returns.
    ChannelMP3_ = kind == platform::FileKind::Special
                      ? 0
                      : audio::StreamCreateFile(false, platform::encodeFileName(entry).constData(), 0, 0, 0);

    if (ChannelMP3_ != 0) {
        QString tags = QString::fromUtf8(audio::TagsRead(ChannelMP3_, "%TITL")) + QStringLiteral(" - ") +
                       QString::fromUtf8(audio::TagsRead(ChannelMP3_, "%ARTI")) + QStringLiteral(" - ") +
                       QString::fromUtf8(audio::TagsRead(ChannelMP3_, "%CMNT"));
        // Three empty tags leave just the two separators, and the file name is shown instead.
        emit statusMessage(tags == QStringLiteral(" -  - ") ? NomeDoArquivo(arquivo) : tags);
    } else {
        emit statusMessage(TxtVersaoDev);
    }
    emit lengthChanged(FormatSeconds(EmSegundos(0, ChannelMP3_)));
    // Sent a second time because the stream is open now and the list can show its length.
    emit playingRowChanged(MusicaQTaTocando());
    (void)audio::SetVolume(float(volume_) / 100.0f);
    // Attached before ChannelPlay, so the track starts with the equalizer and reverb already set.
    output_.effects().AnexaEfeitos(ChannelMP3_);

    // ChannelPlay must stay the left operand: && would otherwise skip it while tracks never
    // change. With that setting a failed start goes on as if loaded; the clock then finds it
    // inactive and the change timer stops by rule.
    if (!audio::ChannelPlay(ChannelMP3_, false) && !settings_.NuncaMudarDeMusica) {
        // A signal handler asked for a stop during this start. Stopping again undoes what the
        // start did since then and keeps the flag set.
        if (mandouParar_) {
            ParaMusica(true);
            return ResultadoDoInicio::Terminou;
        }
        QString message = TxtNaoTocou + QStringLiteral("\r\n") + entry + QStringLiteral("\r\n") + TxtPulando;
        if (kind == platform::FileKind::Missing)
            message += QStringLiteral("\r\n") + TxtArquivoNaoExiste;
        else if (QFileInfo(entry).suffix().toUpper() == QStringLiteral("WMA"))
            message += QStringLiteral("\r\n") + TxtArquivoWMA;
        // An address gets this far only while addresses are ignored; it is skipped without a line
        // in the error list.
        if (!IsURL(entry))
            emit logLine(message);
        // The stream that would not start is not kept.
        (void)audio::StreamFree(ChannelMP3_);
        // Later calls must not use the freed handle.
        ChannelMP3_ = 0;
        return ResultadoDoInicio::Pulou;
    }

    mandouParar_ = false;
    emit seekRangeChanged(EmSegundos(0, ChannelMP3_));
    temporiza_->start();
    emit trackLoaded(MusicaQTaTocando(), entry);
    return ResultadoDoInicio::Tocando;
}

// Every step runs whatever `mandou` is; the argument is just remembered for a start in progress.
// It may be called with nothing loaded, as each start does.
void Playback::ParaMusica(bool mandou)
{
    mandouParar_ = mandou;
    // All three timers stop first, so none is left to report an end or change the track after the
    // stop.
    temporiza_->stop();
    TimerTrocaMusica_->stop();
    fimOuvido_->stop();
    emit statusMessage(TxtVersaoDev);
    (void)audio::Stop();
    (void)audio::ChannelStop(ChannelMP3_);
    (void)audio::MusicFree(ChannelMP3_);
    (void)audio::StreamFree(ChannelMP3_);
    ChannelMP3_ = 0;
    // Set directly instead of through showClock, so the idle text is sent even if the clock
    // already shows it.
    clock_ = RelogioOciosoPrimeiraParte();
    emit clockChanged(clock_);
    emit lengthChanged(RelogioOciosoSegundaParte());
    emit trayHintChanged(NomeDoPrograma);
    emit titlesChanged(NomeDoPrograma, NomeDoPrograma);
    showPosition(0);
    emit seekRangeChanged(0);
    // Cleared near the end: handlers of the signals above still see the old row.
    MusicaQTaTocando_.set(-1);
    emit playingRowChanged(-1);
}

void Playback::freeStream()
{
    (void)audio::StreamFree(ChannelMP3_);
    (void)audio::MusicFree(ChannelMP3_);
    ChannelMP3_ = 0;
}

bool Playback::SelecionaProxima()
{
    const int count = rowCount();
    if (count == 0)
        return false;
    // Moves just the selection; the track that plays is not touched.
    selectRow(nextRow(selectedRow(), count));
    return true;
}

void Playback::TocaProxima()
{
    if (SelecionaProxima())
        VaiTocar(entryAt(selectedRow()));
}

void Playback::temporizaTimer()
{
    const audio::DWORD state = audio::ChannelIsActive(ChannelMP3_);
    if (state == audio::ACTIVE_PLAYING) {
        // Four ticks a second, one new second: repaint only what changed.
        const int position = EmSegundos(1, ChannelMP3_);
        if (position_ != position)
            showPosition(position);
        // For a track of 200 seconds at second 50, this shows either 50 seconds played or, with a
        // minus sign, 150 left.
        showClock(settings_.SegundoAtual ? FormatSeconds(position)
                                         : QStringLiteral("-") + FormatSeconds(EmSegundos(0, ChannelMP3_) - position));
        MostraTitulosDaFaixa();
        lookAgainAtTheEnd();
    }
    // A paused track has not ended, so it takes the other branch, which also cancels a change that
    // was waiting.
    if (state != audio::ACTIVE_PLAYING && state != audio::ACTIVE_PAUSED) {
        // Starting a running QTimer begins its interval again, so another look must not push the
        // change back.
        if (!TimerTrocaMusica_->isActive())
            TimerTrocaMusica_->start();
    } else {
        TimerTrocaMusica_->stop();
    }
}

void Playback::lookAgainAtTheEnd()
{
    // Works in bytes rather than EmSegundos, whose whole seconds are too coarse to time the end.
    const audio::QWORD length = audio::ChannelGetLength(ChannelMP3_, audio::POS_BYTE);
    const audio::QWORD position = audio::ChannelGetPosition(ChannelMP3_, audio::POS_BYTE);
    const bool known = length != audio::QWORD(-1) && position != audio::QWORD(-1);
    // The byte counts are unsigned: a position past the length would wrap to a huge remainder, so
    // it counts as 0 left. -1 stands for unknown and arms no look.
    const double left =
        known ? audio::ChannelBytes2Seconds(ChannelMP3_, length > position ? length - position : 0) : -1.0;
    const int ms = msUntilEndLook(left, temporiza_->interval());
    if (ms >= 0)
        fimOuvido_->start(ms);
}

void Playback::TimerTrocaMusicaTimer()
{
    // The timer repeats, so it is stopped before anything else: one end gives one change.
    TimerTrocaMusica_->stop();
    // With no playing row the entry left the list while it played: it is not added.
    const int ended = MusicaQTaTocando();
    if (ended >= 0)
        emit trackFinished(entryAt(ended));
    // The draw is reached only with at least one row, so bounded gets a positive n and gives 0 to
    // n-1.
    const TrackChangeDecision next =
        EscolheProximaFaixa(TrackChangeFlagsOf(settings_), ended, rowCount(),
                            [](int n) { return int(QRandomGenerator::global()->bounded(n)); });
    switch (next.action) {
    case TrackChangeDecision::Action::StopByRule: ParaMusica(true); break;
    case TrackChangeDecision::Action::StopAtEnd: ParaMusica(false); break;
    case TrackChangeDecision::Action::Play:
        // The selection follows, so that skips in VaiTocar and the buttons go on from this row.
        selectRow(next.row);
        VaiTocar(entryAt(next.row));
        break;
    }
}

bool Playback::selectFirstIfNone()
{
    if (rowCount() == 0)
        return false;
    if (selectedRow() < 0)
        selectRow(0);
    return true;
}

void Playback::playSelected()
{
    if (selectFirstIfNone())
        VaiTocar(entryAt(selectedRow()));
}

void Playback::togglePause()
{
    // Any state but playing leads to ChannelPlay; its false means no restart, so a paused track
    // goes on from where it was.
    if (audio::ChannelIsActive(ChannelMP3_) == audio::ACTIVE_PLAYING)
        (void)audio::ChannelPause(ChannelMP3_);
    else
        (void)audio::ChannelPlay(ChannelMP3_, false);
}

void Playback::playPrevious()
{
    const int count = rowCount();
    if (count == 0)
        return;
    selectRow(previousRow(selectedRow(), count));
    VaiTocar(entryAt(selectedRow()));
}

void Playback::playNext()
{
    // With nothing selected, row 0 is selected first and then left: a list of two or more rows
    // starts at row 1.
    if (selectFirstIfNone())
        TocaProxima();
}

void Playback::seek(int seconds)
{
    (void)audio::ChannelSetPosition(ChannelMP3_, audio::ChannelSeconds2Bytes(ChannelMP3_, double(seconds)), audio::POS_BYTE);
}
