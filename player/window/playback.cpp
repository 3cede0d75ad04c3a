// Music playback's wiring: the window builds the playback object, shows what it reports, and its
// buttons, keys, volume and seek bars call it; the play toggles live here. Everything here runs on the user-interface thread.
#include "player/window/Tfrorv3.h"

#include "audio/Audio.h"
#include "platform/ListBox.h"
#include "player/lists/Lists.h"
#include "player/playback/Playback.h"
#include "player/playback/kivTracker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QStatusBar>
#include <QSystemTrayIcon>

// Creates the Playback object and joins it to the window in both directions: its signals fill the
// labels, seek bar, titles and lists, while the button handlers call straight into it. The lists
// and the shared output must exist before createPlayback, and createPlayback must come before the
// transport buttons are used, because they do not test playback_. The repeat and shuffle toggles
// only change settings_, which Playback received when it was built.
void Tfrorv3::createPlayback()
{
    playback_ = std::make_unique<Playback>(lists().model(Lists::ListId::Music),
                                           lists().selection(Lists::ListId::Music), settings_, *sharedOutput_);
    Playback* playback = playback_.get();
    // valueChanged fires only when the slider moves, so its starting value is passed on by hand.
    playback->setVolume(barraVolume->value());
    connect(barraVolume, &QSlider::valueChanged, playback, &Playback::setVolume);

    connect(playback, &Playback::statusMessage, status, [this](const QString& text) { status->showMessage(text); });
    connect(playback, &Playback::clockChanged, segcur, &QLabel::setText);
    connect(playback, &Playback::lengthChanged, secmax, &QLabel::setText);
    connect(playback, &Playback::seekRangeChanged, kivTracker1, &TkivTracker::setMaximum);
    connect(playback, &Playback::positionChanged, kivTracker1, &TkivTracker::setValue);
    connect(playback, &Playback::titlesChanged, this, [this](const QString& window, const QString& application) {
        setWindowTitle(window);
        qApp->setProperty("applicationTitle", application);
    });
    connect(playback, &Playback::trayHintChanged, this, &Tfrorv3::DefineTituloDaAplicacao);
    // The lists show the playing rows: they are drawn again before playback goes on.
    connect(playback, &Playback::playingRowChanged, this, [this] { RepintaAgora(lista); });
    connect(playback, &Playback::trackLoaded, this, [this] { RepintaAgora(listaRadios); });
    connect(playback, &Playback::trackFinished, this, [this](const QString& entry) { lists().addPlayed(entry); });
    connect(playback, &Playback::addressForRadio, this, &Tfrorv3::playOnRadio);
    connect(playback, &Playback::logLine, this, &Tfrorv3::Loga);
}

void Tfrorv3::RepintaAgora(platform::ListBox* list)
{
    // repaint draws at once, whereas update would wait for the event loop. The viewport is
    // addressed because a scrolling view draws its contents there. A null list is skipped.
    if (list)
        list->viewport()->repaint();
}

void Tfrorv3::DefineTituloDaAplicacao(const QString& title)
{
    // The title is stored even when there is no tray icon to show it.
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

// A slider value of 75 gives 0.75; the conversion to float before the division keeps the fraction.
void Tfrorv3::barraVolumeChange() { (void)audio::SetVolume(float(barraVolume->value()) / 100.0f); }

void Tfrorv3::kivTracker1ChangedValue(TkivTracker*, int value) { playback_->seek(value); }

void Tfrorv3::DefineNegrito(QAbstractButton* button, bool on)
{
    if (!button)
        return;
    // Works on a copy of the font and changes only the weight, so family and size stay.
    QFont font = button->font();
    font.setBold(on);
    button->setFont(font);
}
