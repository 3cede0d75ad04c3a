// Music playback's wiring: the window builds the playback object and its buttons, keys and seek
// bar call it; the play toggles live here. Everything here runs on the user-interface thread.
#include "player/principal/Tfrorv3.h"

#include "audio/Audio.h"
#include "platform/ListBox.h"
#include "player/lists/Lists.h"
#include "player/playback/Playback.h"
#include "player/playback/SharedOutput.h"
#include "player/radio/WebRadio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSlider>
#include <QSystemTrayIcon>

void Tfrorv3::createPlayback()
{
    Playback::Widgets widgets;
    widgets.window = this;
    widgets.lista = lista;
    widgets.listaRadios = listaRadios;
    widgets.status = status;
    widgets.segcur = segcur;
    widgets.secmax = secmax;
    widgets.kivTracker1 = kivTracker1;
    widgets.barraVolume = barraVolume;
    Playback::Hooks hooks;
    hooks.rules = [this] {
        PlaybackRules rules;
        rules.trackChange.nuncaMudar = settings_.NuncaMudarDeMusica;
        rules.trackChange.repetirSelecionada = settings_.RepetirSelecionada;
        rules.trackChange.aleatorio = settings_.Aleatorio;
        rules.trackChange.repetirTudo = settings_.RepetirTudo;
        rules.ignorarURLs = settings_.IgnorarURLs;
        rules.segundoAtual = settings_.SegundoAtual;
        return rules;
    };
    hooks.playOnRadio = [this](const QString& address) { playOnRadio(address); };
    hooks.Loga = [this](const QString& text) { Loga(text); };
    hooks.DefineTituloDaAplicacao = [this](const QString& title) { DefineTituloDaAplicacao(title); };
    hooks.addToPlayed = [this](const QString& entry) { lists().addPlayed(entry); };
    playback_ = std::make_unique<Playback>(widgets, std::move(hooks), *sharedOutput_);
    connect(sharedOutput_.get(), &SharedOutput::stopRequested, this, [this](SharedOutput::Source source) {
        if (source == SharedOutput::Source::Music)
            playback_->ParaMusica(false);
    });
}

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

void Tfrorv3::btPlayClick() { playback_->playSelected(); }

void Tfrorv3::btPauseClick() { playback_->togglePause(); }

void Tfrorv3::btStopClick() { playback_->ParaMusica(true); }

void Tfrorv3::btPrevClick() { playback_->playPrevious(); }

void Tfrorv3::btNextClick() { playback_->playNext(); }

void Tfrorv3::btRepetirClick()
{
    settings_.RepetirSelecionada = !settings_.RepetirSelecionada;
    DefineNegrito(btRepetir, settings_.RepetirSelecionada);
}

void Tfrorv3::btRepetirTudoClick()
{
    settings_.RepetirTudo = !settings_.RepetirTudo;
    DefineNegrito(btRepetirTudo, settings_.RepetirTudo);
}

void Tfrorv3::btAleatorioClick()
{
    settings_.Aleatorio = !settings_.Aleatorio;
    DefineNegrito(btAleatorio, settings_.Aleatorio);
}

void Tfrorv3::barraVolumeChange() { (void)audio::SetVolume(float(barraVolume->value()) / 100.0f); }

void Tfrorv3::kivTracker1ChangedValue(TkivTracker*, int value) { playback_->seek(value); }

void Tfrorv3::DefineNegrito(QAbstractButton* button, bool on)
{
    if (!button)
        return;
    QFont font = button->font();
    font.setBold(on);
    button->setFont(font);
}
