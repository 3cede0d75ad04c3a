// Music playback: starting and stopping tracks, the clock, the next track, transport buttons,
// volume and seeking. Everything here runs on the user-interface thread.
#include "player/principal/Tfrorv3.h"
#include "player/radio/WebRadio.h"

#include "audio/Audio.h"
#include "common/OrvUtil3.h"
#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "platform/ListBox.h"
#include "player/Texts.h"
#include "player/TrackChange.h"
#include "player/kivTracker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QRandomGenerator>
#include <QSlider>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>

uint32_t ChannelMP3 = 0;
bool MandouParar = false;

namespace {

// The part of an entry after its last "/": what the status bar shows for a track without tags.
QString NomeDoArquivo(const QString& entry)
{
    const int slash = entry.lastIndexOf(QLatin1Char('/'));
    return platform::displayFileName(slash < 0 ? entry : entry.mid(slash + 1));
}

}  // namespace

void Tfrorv3::RepintaAgora(platform::ListBox* list)
{
    if (list)
        list->viewport()->repaint();
}

void Tfrorv3::DefineTituloDaAplicacao(const QString& title)
{
    qApp->setProperty("applicationTitle", title);
    if (bandeja)
        bandeja->setToolTip(title);
}

QString Tfrorv3::MostraTitulosDaFaixa()
{
    if (MusicaQTaTocando < 0 || MusicaQTaTocando >= lista->Count())
        return qApp->property("applicationTitle").toString();
    const QString number = QString::number(MusicaQTaTocando + 1);
    const QString& entry = lista->Items().at(MusicaQTaTocando);
    if (entradaDoTitulo_ != entry) {
        nomeDoTitulo_ = GetDisplayName(entry);
        entradaDoTitulo_ = entry;
    }
    const QString& name = nomeDoTitulo_;
    setWindowTitle(NomeDoPrograma + QStringLiteral(" - (") + number + QStringLiteral(") ") + name);
    const QString title = number + QStringLiteral(" - ") + name + QStringLiteral(" - ") + NomeDoPrograma;
    qApp->setProperty("applicationTitle", title);
    return title;
}

int Tfrorv3::EmSegundos(int selector, uint32_t stream) const
{
    const audio::QWORD bytes = selector == 0 ? audio::ChannelGetLength(stream, audio::POS_BYTE)
                                             : audio::ChannelGetPosition(stream, audio::POS_BYTE);
    if (bytes == audio::QWORD(-1))
        return 0;
    const double seconds = audio::ChannelBytes2Seconds(stream, bytes);
    return seconds < 0 ? 0 : static_cast<int>(seconds);
}

void Tfrorv3::VaiTocar(const QString& arquivo)
{
    // A play request that arrives while a track is being started (its pending messages run in
    // between) replaces the one in progress, which then opens nothing.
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
        if (++pulos >= lista->Count()) {
            ParaMusica(false);
            break;
        }
        if (!SelecionaProxima())
            break;
        alvo = lista->Items().at(lista->ItemIndex());
    }
    iniciandoFaixa_ = false;
}

Tfrorv3::ResultadoDoInicio Tfrorv3::IniciaFaixa(const QString& arquivo)
{
    ParaMusica(false);
    webRadio_->ParaRadio();
    QCoreApplication::processEvents();
    if (pedidoDuranteInicio_)
        return ResultadoDoInicio::Terminou;

    if (lista->Count() == 0)
        return ResultadoDoInicio::Terminou;
    const int row = lista->Items().indexOfCaseless(arquivo);
    MusicaQTaTocando = row < 0 ? 0 : row;
    const QString entry = lista->Items().at(MusicaQTaTocando);
    RepintaAgora(lista);

    if (!IgnorarURLs && IsURL(entry)) {
        const int radioRow = listaRadios->Items().indexOfCaseless(entry);
        listaRadios->SetItemIndex(radioRow >= 0 ? radioRow : listaRadios->Items().add(entry));
        webRadio_->TocaRadioSelecionada();
        return ResultadoDoInicio::Terminou;
    }

    entradaDoTitulo_.reset();
    DefineTituloDaAplicacao(MostraTitulosDaFaixa());
    kivTracker1->setMaximum(0);
    kivTracker1->setValue(0);
    audio::Start();
    // The name's own bytes; a FIFO or device is never handed to the decoder, it fails here like an
    // unplayable file.
    const platform::FileKind kind = platform::fileKind(entry);
    ChannelMP3 = kind == platform::FileKind::Special
                     ? 0
                     : audio::StreamCreateFile(false, platform::encodeFileName(entry).constData(), 0, 0, 0);

    if (ChannelMP3 != 0) {
        QString tags = QString::fromUtf8(audio::TagsRead(ChannelMP3, "%TITL")) + QStringLiteral(" - ") +
                       QString::fromUtf8(audio::TagsRead(ChannelMP3, "%ARTI")) + QStringLiteral(" - ") +
                       QString::fromUtf8(audio::TagsRead(ChannelMP3, "%CMNT"));
        status->showMessage(tags == QStringLiteral(" -  - ") ? NomeDoArquivo(arquivo) : tags);
    } else {
        status->showMessage(TxtVersaoDev);
    }
    secmax->setText(FormatSeconds(EmSegundos(0, ChannelMP3)));
    RepintaAgora(lista);
    audio::SetVolume(float(barraVolume ? barraVolume->value() : 100) / 100.0f);
    webRadio_->AnexaEfeitos(ChannelMP3);

    if (!audio::ChannelPlay(ChannelMP3, false) && !NuncaMudarDeMusica) {
        if (MandouParar) {
            ParaMusica(true);
            return ResultadoDoInicio::Terminou;
        }
        QString message = TxtNaoTocou + QStringLiteral("\r\n") + entry + QStringLiteral("\r\n") + TxtPulando;
        if (kind == platform::FileKind::Missing)
            message += QStringLiteral("\r\n") + TxtArquivoNaoExiste;
        else if (QFileInfo(entry).suffix().toUpper() == QStringLiteral("WMA"))
            message += QStringLiteral("\r\n") + TxtArquivoWMA;
        if (!IsURL(entry))
            Loga(message);
        // The stream that would not start is not kept.
        audio::StreamFree(ChannelMP3);
        ChannelMP3 = 0;
        return ResultadoDoInicio::Pulou;
    }

    MandouParar = false;
    kivTracker1->setMaximum(EmSegundos(0, ChannelMP3));
    temporiza->start();
    RepintaAgora(listaRadios);
    return ResultadoDoInicio::Tocando;
}

void Tfrorv3::ParaMusica(bool mandou)
{
    MandouParar = mandou;
    temporiza->stop();
    TimerTrocaMusica->stop();
    status->showMessage(TxtVersaoDev);
    audio::Stop();
    audio::ChannelStop(ChannelMP3);
    audio::MusicFree(ChannelMP3);
    audio::StreamFree(ChannelMP3);
    ChannelMP3 = 0;
    segcur->setText(RelogioOciosoPrimeiraParte());
    secmax->setText(RelogioOciosoSegundaParte());
    DefineTituloDaAplicacao(NomeDoPrograma);
    setWindowTitle(NomeDoPrograma);
    kivTracker1->setValue(0);
    kivTracker1->setMaximum(0);
    MusicaQTaTocando = -1;
    RepintaAgora(lista);
}

bool Tfrorv3::SelecionaProxima()
{
    const int count = lista->Count();
    if (count == 0)
        return false;
    const int selected = lista->ItemIndex();
    lista->SetItemIndex(selected >= count - 1 ? 0 : selected + 1);
    return true;
}

void Tfrorv3::TocaProxima()
{
    if (SelecionaProxima())
        VaiTocar(lista->Items().at(lista->ItemIndex()));
}

void Tfrorv3::temporizaTimer()
{
    const audio::DWORD state = audio::ChannelIsActive(ChannelMP3);
    if (state == audio::ACTIVE_PLAYING) {
        // Four ticks a second, one new second: repaint only what changed.
        const int position = EmSegundos(1, ChannelMP3);
        if (kivTracker1->Value() != position)
            kivTracker1->setValue(position);
        const QString clock = SegundoAtual ? FormatSeconds(position)
                                           : QStringLiteral("-") + FormatSeconds(EmSegundos(0, ChannelMP3) - position);
        if (segcur->text() != clock)
            segcur->setText(clock);
        MostraTitulosDaFaixa();
    }
    if (state != audio::ACTIVE_PLAYING && state != audio::ACTIVE_PAUSED) {
        if (!TimerTrocaMusica->isActive())
            TimerTrocaMusica->start();
    } else {
        TimerTrocaMusica->stop();
    }
}

void Tfrorv3::TimerTrocaMusicaTimer()
{
    TimerTrocaMusica->stop();
    if (MusicaQTaTocando >= 0 && MusicaQTaTocando < lista->Count()) {
        const QString ended = lista->Items().at(MusicaQTaTocando);
        if (!JaTemNaLista(listaTocadas, ended))
            listaTocadas->Items().add(ended);
    }
    TrackChangeFlags flags;
    flags.nuncaMudar = NuncaMudarDeMusica;
    flags.repetirSelecionada = RepetirSelecionada;
    flags.aleatorio = Aleatorio;
    flags.repetirTudo = RepetirTudo;
    const TrackChangeDecision next = EscolheProximaFaixa(flags, MusicaQTaTocando, lista->Count(), [](int n) {
        return int(QRandomGenerator::global()->bounded(n));
    });
    switch (next.action) {
    case TrackChangeDecision::Action::StopByRule: ParaMusica(true); break;
    case TrackChangeDecision::Action::StopAtEnd: ParaMusica(false); break;
    case TrackChangeDecision::Action::Play:
        lista->SetItemIndex(next.row);
        VaiTocar(lista->Items().at(next.row));
        break;
    }
}

void Tfrorv3::btPlayClick()
{
    if (lista->Count() == 0)
        return;
    if (lista->ItemIndex() < 0)
        lista->SetItemIndex(0);
    VaiTocar(lista->Items().at(lista->ItemIndex()));
}

void Tfrorv3::btPauseClick()
{
    if (audio::ChannelIsActive(ChannelMP3) == audio::ACTIVE_PLAYING)
        audio::ChannelPause(ChannelMP3);
    else
        audio::ChannelPlay(ChannelMP3, false);
}

void Tfrorv3::btStopClick() { ParaMusica(true); }

void Tfrorv3::btPrevClick()
{
    const int count = lista->Count();
    if (count == 0)
        return;
    const int selected = lista->ItemIndex();
    lista->SetItemIndex(selected < 0 ? 0 : selected == 0 ? count - 1 : selected - 1);
    VaiTocar(lista->Items().at(lista->ItemIndex()));
}

void Tfrorv3::btNextClick()
{
    if (lista->Count() == 0)
        return;
    if (lista->ItemIndex() < 0)
        lista->SetItemIndex(0);
    TocaProxima();
}

void Tfrorv3::btRepetirClick()
{
    RepetirSelecionada = !RepetirSelecionada;
    DefineNegrito(btRepetir, RepetirSelecionada);
}

void Tfrorv3::btRepetirTudoClick()
{
    RepetirTudo = !RepetirTudo;
    DefineNegrito(btRepetirTudo, RepetirTudo);
}

void Tfrorv3::btAleatorioClick()
{
    Aleatorio = !Aleatorio;
    DefineNegrito(btAleatorio, Aleatorio);
}

void Tfrorv3::barraVolumeChange() { audio::SetVolume(float(barraVolume->value()) / 100.0f); }

void Tfrorv3::kivTracker1ChangedValue(TkivTracker*, int value)
{
    audio::ChannelSetPosition(ChannelMP3, audio::ChannelSeconds2Bytes(ChannelMP3, double(value)), audio::POS_BYTE);
}

void Tfrorv3::DefineNegrito(QAbstractButton* button, bool on)
{
    if (!button)
        return;
    QFont font = button->font();
    font.setBold(on);
    button->setFont(font);
}
