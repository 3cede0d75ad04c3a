#pragma once
// The recording of the radio: the record button, the end of a recording, the window locked while
// one runs and the blinking label. The bytes themselves are written by the download callback
// (RadioConnection.cpp) through the recorder in RadioShared. User-interface thread only.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QAction;
class QLabel;
class QTimer;
class QWidget;
struct RadioShared;

namespace platform {
class ListBox;
}

class RadioRecording : public QObject {
public:
    // The window's parts a recording drives.
    struct Window {
        QWidget* owner = nullptr;  // the save dialog's owner
        platform::ListBox* listaRadios = nullptr;
        QAbstractButton* btGravarRadio = nullptr;
        QLabel* labelGravando = nullptr;
        // What a recording disables: only the record button stops it.
        std::vector<QWidget*> lockedControls;
        std::vector<QAction*> lockedItems;
        // The window's pop-up menu goes while a recording runs (true) and comes back (false).
        std::function<void(bool recording)> lockMenu;
    };

    RadioRecording(std::shared_ptr<RadioShared> shared, Window window);

    // The record button: stops a running recording, or asks for a file and starts one. The
    // playing station's row is selected first; `nuncaPararGrava` is the setting, which holds for
    // the whole recording (its box is locked meanwhile).
    void toggle(int RadioQTaTocando, bool nuncaPararGrava);
    // Also handed over by the download callback when the download ended and recording stops.
    void PararGravacao();
    void AtivaOuDesativaAoGravar();
    void TimerTaGravandoTimer();
    bool Gravando() const { return Gravando_; }
    QTimer* TimerTaGravando() const { return TimerTaGravando_; }

private:
    std::shared_ptr<RadioShared> shared_;
    Window window_;
    QTimer* TimerTaGravando_;
    bool Gravando_ = false;  // a recording runs (the workers read the recorder's own state)
};
