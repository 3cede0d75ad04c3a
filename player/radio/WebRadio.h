#pragma once
// The web radio: the playing station's row, the radio stream and its connect thread, the retry,
// the proxy, the effects of every new stream, and the recording. The window keeps the widgets and
// hands over at construction the ones the radio drives and what it asks of the window. The
// workers share RadioShared with it and reach it only through its hand-over, on the
// user-interface thread; everything here runs on that thread.

#include "platform/FollowedRow.h"
#include "player/radio/RadioRecording.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class SharedOutput;
class QCheckBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTimer;
struct RadioShared;

namespace platform {
class ListBox;
}

class WebRadio : public QObject {
    Q_OBJECT
public:
    // The window's parts the radio drives, and what it asks of the window.
    struct Window {
        platform::ListBox* listaRadios = nullptr;
        QLabel* Label3 = nullptr;  // the title
        QLabel* Label4 = nullptr;  // the state, then the station's name
        QLabel* Label5 = nullptr;  // the bit rate or the server's status
        QStatusBar* status = nullptr;
        QLineEdit* ed_ProxyServer = nullptr;
        QCheckBox* cbDirectConnection = nullptr;
        std::function<void()> showRadioPage;
        std::function<void()> repaintStations;  // at once, so the playing mark moves
        std::function<void(const QString& window, const QString& application)> setTitles;
        std::function<void(const QString&)> log;  // a line in the error list
    };

    WebRadio(Window window, RadioRecording::Window recordingWindow, SharedOutput& output);
    // Closes the radio (FechaRadio).
    ~WebRadio() override;

    void TocaRadio();
    void ParaRadio();
    // The selected station, when there is one.
    void TocaRadioSelecionada();
    // The previous (-1) or next (1) station from the selected one, played.
    void stepStation(int step);
    void RetentaTocarRadio();
    // The proxy box and the direct-connection switch, handed to the audio library now.
    void applyProxy();
    // Lets every radio worker go and hands nothing over from now on (the window is going away).
    void FechaRadio();
    bool Destruindo() const;

    static QString GetCTypeString(uint32_t ctype, uint32_t plugin);

    // The workers' status report: `numero` for codes 1 and 2, `texto` for the others.
    enum StatusDoRadio { RS_CONECTANDO = 0, RS_FALHOU = 1, RS_BUFFER = 2, RS_NOME = 3, RS_BITRATE = 4,
                         RS_TITULO = 7, RS_STATUS = 8 };
    void WMRadioStatus(int codigo, qint64 numero, const QString& texto);
    // The other hand-overs of the workers.
    void armRetry();
    void showChannelType(const QString& nome);
    void log(const QStringList& linhas);

    // Row of the playing station in the radio list, -1 when none. It stays with its entry through
    // the list's edits; -1 once that entry is gone.
    int RadioQTaTocando() const { return RadioQTaTocando_.row(); }
    void setRadioQTaTocando(int row) { RadioQTaTocando_.set(row); }
    // The radio stream and the recording's extension, read under the workers' lock.
    uint32_t chanorv3() const;
    QString ExtensaoGravacao() const;
    // A connect thread of this radio runs (also one given up and still winding down).
    bool ThreadConexao() const;
    // Connect threads still running in this process, of any window (they may outlive it).
    static int connectThreadsRunning();
    QTimer* retentaTocarTimer() const { return retentaTocarTimer_; }
    // What the workers share, for observers that outlive the radio (tests); read it under its lock.
    std::shared_ptr<const RadioShared> shared() const { return shared_; }
    RadioRecording& recording() { return *recording_; }

signals:
    // The selected station was asked to play.
    void radioRequested(int row);
    // A radio worker's status report was handled (observers such as tests).
    void radioStatusHandled(int codigo, const QString& texto);

private:
    Window window_;
    SharedOutput& output_;
    std::shared_ptr<RadioShared> shared_;
    QTimer* retentaTocarTimer_;
    std::unique_ptr<RadioRecording> recording_;
    platform::FollowedRow RadioQTaTocando_;
    QString UrlRadio;     // the station started last
    QString BufferProxy;  // the proxy text handed to the audio library at each start
};
