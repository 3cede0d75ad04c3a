#pragma once
// Music playback: the music stream, the row of the music list it plays, the clock that follows it
// and the change to the next track when one ends. User-interface thread only.

#include "platform/FollowedRow.h"
#include "player/TrackChange.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QSlider;
class QStatusBar;
class QTimer;
class QWidget;
class SharedOutput;
class TkivTracker;

namespace platform {
class ListBox;
}

// The settings playback obeys, asked for at each use: the user may change them at any time.
struct PlaybackRules {
    TrackChangeFlags trackChange;  // `nuncaMudar` also keeps a track that would not start
    bool ignorarURLs = true;       // addresses in the music list are skipped, not sent to the radio
    bool segundoAtual = true;      // the clock counts up, not down
};

class Playback {
public:
    // The window's parts playback shows itself in; they outlive the object.
    struct Widgets {
        QWidget* window = nullptr;  // its title names the track; the clock timers are its children
        platform::ListBox* lista = nullptr;
        platform::ListBox* listaRadios = nullptr;  // repainted when a track start stops the radio
        QStatusBar* status = nullptr;
        QLabel* segcur = nullptr;
        QLabel* secmax = nullptr;
        TkivTracker* kivTracker1 = nullptr;
        QSlider* barraVolume = nullptr;
    };
    // What playback asks of the rest of the window.
    struct Hooks {
        std::function<PlaybackRules()> rules;
        // An address of the music list, handed to the radio to play.
        std::function<void(const QString&)> playOnRadio;
        std::function<void(const QString&)> Loga;
        std::function<void(const QString&)> DefineTituloDaAplicacao;
        // A track that ended, for the list of played tracks.
        std::function<void(const QString&)> addToPlayed;
    };

    Playback(const Widgets& widgets, Hooks hooks, SharedOutput& output);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Row of the loaded track in the music list, -1 when none. It stays with its entry through
    // the list's edits; -1 once that entry is gone, while the track plays on.
    int MusicaQTaTocando() const { return MusicaQTaTocando_.row(); }
    // Marks another row; nothing starts or stops.
    void DefineMusicaQTaTocando(int row) { MusicaQTaTocando_.set(row); }
    uint32_t ChannelMP3() const { return ChannelMP3_; }

    // Starts the entry; one that will not play is logged and the next row is tried, once round
    // the list at most. A request made while a start lets pending events run replaces it.
    void VaiTocar(const QString& arquivo);
    // `mandou`: the user asked for the stop (a later failed start then stays stopped).
    void ParaMusica(bool mandou);
    void TocaProxima();

    // The transport buttons.
    void playSelected();
    void togglePause();
    void playPrevious();
    void playNext();
    // The seek bar was moved to `seconds`.
    void seek(int seconds);

    // The clock (four times a second) and the change to the next track after the end.
    void temporizaTimer();
    void TimerTrocaMusicaTimer();
    const QTimer& temporiza() const { return *temporiza_; }
    const QTimer& TimerTrocaMusica() const { return *TimerTrocaMusica_; }

    // Caption and application title of the loaded track; returns the application title.
    QString MostraTitulosDaFaixa();
    // Whole seconds of the stream: its length (selector 0) or its position; 0 when unknown.
    static int EmSegundos(int selector, uint32_t stream);

    // The stream is let go at shutdown, without touching the window.
    void freeStream();

private:
    enum class ResultadoDoInicio { Tocando, Pulou, Terminou };
    ResultadoDoInicio IniciaFaixa(const QString& arquivo);
    bool SelecionaProxima();
    // Play and next act from the selected row, the first when none is; false for an empty list.
    bool selectFirstIfNone();
    void repaintMusicList();

    Widgets w_;
    Hooks hooks_;
    SharedOutput& output_;
    std::unique_ptr<QTimer> temporiza_;
    std::unique_ptr<QTimer> TimerTrocaMusica_;

    uint32_t ChannelMP3_ = 0;
    platform::FollowedRow MusicaQTaTocando_;
    // The user stopped: a start that then fails does not go on to the next row.
    bool mandouParar_ = false;
    // A start runs; it lets pending events run, and a play request among them waits here.
    bool iniciandoFaixa_ = false;
    std::optional<QString> pedidoDuranteInicio_;
    // The display name of the entry the titles show, kept while that entry stays: the clock asks
    // four times a second and the name costs a look at the file system. A track start looks again.
    std::optional<QString> entradaDoTitulo_;
    QString nomeDoTitulo_;
};
