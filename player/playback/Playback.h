#pragma once
// Music playback: the music stream, the row of the music list it plays, the clock that follows it
// and the change to the next track when one ends. It reads the music list and its selection from
// their models and tells what changed by signals; the window shows them. User-interface thread
// only.

#include "platform/FollowedRow.h"
#include "player/playback/SharedOutput.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class QItemSelectionModel;
class QTimer;
struct Settings;

namespace platform {
class StringListModel;
}

class Playback : public QObject {
    Q_OBJECT
public:
    // The list, its selection, the settings and the output outlive the object. The settings are
    // read at each use: the user may change them at any time.
    Playback(platform::StringListModel& lista, QItemSelectionModel& selection, const Settings& settings,
             SharedOutput& output, QObject* parent = nullptr);
    ~Playback() override;

    // Row of the loaded track in the music list, -1 when none. It stays with its entry through
    // the list's edits; -1 once that entry is gone, while the track plays on.
    int MusicaQTaTocando() const { return MusicaQTaTocando_.row(); }
    // Marks another row; nothing starts or stops.
    void DefineMusicaQTaTocando(int row) { MusicaQTaTocando_.set(row); }
    uint32_t ChannelMP3() const { return ChannelMP3_; }

    // Starts the entry; one that will not play is logged and the next row is tried, once round
    // the list at most. Returns with the outcome in place: a later request replaces it.
    void VaiTocar(const QString& arquivo);
    // `mandou`: the user asked for the stop.
    void ParaMusica(bool mandou);
    void TocaProxima();

    // The transport buttons.
    void playSelected();
    void togglePause();
    void playPrevious();
    void playNext();
    // The seek bar was moved to `seconds`.
    void seek(int seconds);
    // The volume bar's position, 0 to 100, which every new track starts with.
    void setVolume(int percent) { volume_ = percent; }

    // The clock (four times a second) and the change to the next track after the end.
    void temporizaTimer();
    void TimerTrocaMusicaTimer();
    const QTimer& temporiza() const { return *temporiza_; }
    const QTimer& TimerTrocaMusica() const { return *TimerTrocaMusica_; }

    // Caption and application title of the loaded track; returns the application title.
    QString MostraTitulosDaFaixa();
    // Whole seconds of the stream: its length (selector 0) or its position; 0 when unknown.
    static int EmSegundos(int selector, uint32_t stream);

    // The stream is let go at shutdown, without a word to anyone.
    void freeStream();

Q_SIGNALS:
    // A track of `row` of the music list is loaded and plays (while tracks never change, one that
    // would not start is loaded all the same, and ends at once).
    void trackLoaded(int row, const QString& entry);
    // A track ran to its end (the played list takes it); not sent when its entry left the list.
    void trackFinished(const QString& entry);
    // The playing row moved, or what it shows (its length) changed: the list repaints now.
    void playingRowChanged(int row);
    // The status bar's text: the track's tags, its file name, or the idle text.
    void statusMessage(const QString& text);
    // The clock: time played (or left) while a track plays; the idle text after a stop.
    void clockChanged(const QString& clock);
    // The loaded track's length, or the idle text after a stop.
    void lengthChanged(const QString& length);
    // The seek bar: its range 0..maximum seconds, and the playing position.
    void seekRangeChanged(int maximum);
    void positionChanged(int seconds);
    // The window caption and the application title, rebuilt while a track plays.
    void titlesChanged(const QString& window, const QString& application);
    // The application title again, for the tray hint too: at a track's start and at a stop.
    void trayHintChanged(const QString& hint);
    // An address in the music list, for the radio to play (addresses are not ignored).
    void addressForRadio(const QString& address);
    // A line for the error list.
    void logLine(const QString& text);

private:
    enum class ResultadoDoInicio { Tocando, Pulou, Terminou };
    ResultadoDoInicio IniciaFaixa(const QString& arquivo);
    bool SelecionaProxima();
    int selectedRow() const;
    void selectRow(int row);
    QString entryAt(int row) const;
    int rowCount() const;
    // Play and next act from the selected row, the first when none is; false for an empty list.
    bool selectFirstIfNone();
    void showClock(const QString& clock);
    void showPosition(int seconds);
    void lookAgainAtTheEnd();

    platform::StringListModel& lista_;
    QItemSelectionModel& selection_;
    const Settings& settings_;
    SharedOutput& output_;
    QTimer* temporiza_;
    QTimer* TimerTrocaMusica_;
    // A look at the track right where it is heard to end, between two ticks of temporiza_.
    QTimer* fimOuvido_;

    uint32_t ChannelMP3_ = 0;
    platform::FollowedRow MusicaQTaTocando_;
    int volume_ = 100;
    // The user stopped: a start that then fails does not go on to the next row. A start clears it
    // first, so only a stop given from a handler of this object's signals during a start counts.
    bool mandouParar_ = false;
    // What the clock and the seek bar show, so that the four ticks a second only send a change.
    QString clock_;
    int position_ = 0;
    // The display name of the entry the titles show, kept while that entry stays: the clock asks
    // four times a second and the name costs a look at the file system. A track start looks again.
    std::optional<QString> entradaDoTitulo_;
    QString nomeDoTitulo_;
};
