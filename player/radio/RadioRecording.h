#pragma once
// The recording of the radio: the record button's toggle, the end of a recording, the blinking
// of the "recording" label. The bytes themselves are written by the download callback
// (RadioConnection.cpp) through the recorder in RadioShared. What the window shows and locks
// while a recording runs it learns from the signals; the file to record into it is asked for by
// one, and answers with IniciaGravacao. User-interface thread only.

#include <QObject>
#include <QString>

#include <memory>

class QItemSelectionModel;
class QTimer;
struct RadioShared;

class RadioRecording : public QObject {
    Q_OBJECT
public:
    // `stations` is the radio list's selection, which outlives the recording.
    RadioRecording(std::shared_ptr<RadioShared> shared, QItemSelectionModel& stations);

    // The record button: stops a running recording, or selects the playing station's row
    // (`RadioQTaTocando`) and asks for the file to record into (recordingFileWanted).
    void toggle(int RadioQTaTocando);
    // Starts recording into `arquivo`, the answer to recordingFileWanted. `nuncaPararGrava` is the
    // setting, which holds for the whole recording (its box is locked meanwhile).
    void IniciaGravacao(const QString& arquivo, bool nuncaPararGrava);
    // Also handed over by the download callback when the download ended and recording stops.
    void PararGravacao();
    void AtivaOuDesativaAoGravar();
    void TimerTaGravandoTimer();
    bool Gravando() const { return Gravando_; }
    bool labelShown() const { return labelShown_; }
    QTimer* TimerTaGravando() const { return TimerTaGravando_; }

signals:
    // Which file to record into: `proposedName` (the stream's extension included, when known) and
    // the extension, "" while the stream's format is unknown. Answered by IniciaGravacao, or not
    // at all when the user cancels.
    void recordingFileWanted(const QString& proposedName, const QString& extension);
    // A recording started (true) or ended (false): the window locks all but the record button
    // meanwhile, takes its pop-up menu away and shows the button red.
    void recordingChanged(bool recording);
    // The blinking "recording" label is shown or hidden.
    void recordingLabelShown(bool shown);

private:
    void showLabel(bool shown);

    std::shared_ptr<RadioShared> shared_;
    QItemSelectionModel& stations_;
    QTimer* TimerTaGravando_;
    bool Gravando_ = false;  // a recording runs (the workers read the recorder's own state)
    bool labelShown_ = false;
};
