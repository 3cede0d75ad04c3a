#pragma once
// The web radio: the playing station's row, the radio stream and its connect thread, the retry,
// the proxy, and the recording. It reads the stations and the selected one from the radio list's
// models and says what changed by its signals; the window shows it. The workers share RadioShared
// with it and reach it only through its blocking call, on the user-interface thread; everything here
// runs on that thread, and so are the signals emitted.

#include "platform/FollowedRow.h"
#include "player/radio/RadioRecording.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QItemSelectionModel;
class QTimer;
class SharedOutput;
struct RadioShared;

namespace platform {
class StringListModel;
}

class WebRadio : public QObject {
    Q_OBJECT
public:
    // The station list and its selection outlive the radio. A stop that `output` asks for (music
    // about to start) stops the radio.
    WebRadio(platform::StringListModel& stations, QItemSelectionModel& selection, SharedOutput& output);
    // Closes the radio (FechaRadio).
    ~WebRadio() override;

    void TocaRadio();
    void ParaRadio();
    // The selected station, when there is one.
    void TocaRadioSelecionada();
    // The previous (-1) or next (1) station from the selected one, selected and played.
    void stepStation(int step);
    void RetentaTocarRadio();
    // The proxy box's text and the direct-connection switch as they are now; they act at the next
    // start, or at once through applyProxy.
    void setProxy(const QString& text, bool direct);
    // Hands the proxy to the audio library now.
    void applyProxy();
    // Lets every radio worker go and hands nothing over from now on (the window is going away).
    void FechaRadio();
    bool Destruindo() const;

    static QString GetCTypeString(uint32_t ctype, uint32_t plugin);

    // The workers' status report: `numero` for codes 1 and 2, `texto` for the others.
    enum StatusDoRadio { RS_CONECTANDO = 0, RS_FALHOU = 1, RS_BUFFER = 2, RS_NOME = 3, RS_BITRATE = 4,
                         RS_TITULO = 7, RS_STATUS = 8 };
    void WMRadioStatus(int codigo, qint64 numero, const QString& texto);
    // The workers' other calls.
    void armRetry();
    void showChannelType(const QString& nome);
    void log(const QStringList& linhas);

    // Row of the playing station in the radio list, -1 when none. It stays with its entry through
    // the list's edits; -1 once that entry is gone.
    int RadioQTaTocando() const { return RadioQTaTocando_.row(); }
    void setRadioQTaTocando(int row);
    // The three lines of the radio page as they stand: the connection's state, then the station's
    // name; the stream's title; the bit rate or the server's status line.
    const QString& stationStatus() const { return stationStatus_; }
    const QString& title() const { return title_; }
    const QString& serverLine() const { return serverLine_; }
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
    // The connection's state ("conectando...", the buffer's fill, "parado"), then the station's name.
    void stationStatusChanged(const QString& text);
    // The stream's title.
    void titleChanged(const QString& title);
    // The station's bit rate, or the server's status line, whichever came last.
    void serverLineChanged(const QString& text);
    // A line for the status bar.
    void statusMessage(const QString& text);
    // The window's caption and the application's title (the tray's tooltip).
    void titlesChanged(const QString& window, const QString& application);
    // The playing station moved (-1: none); the list shows its mark at once.
    void playingRowChanged(int row);
    // A station starts: the radio page comes to the front.
    void radioPageWanted();
    // Lines for the error list.
    void logLines(const QStringList& lines);

private:
    void setStationStatus(const QString& text);
    void setTitle(const QString& title);
    void setServerLine(const QString& text);
    // The titles while the state or the name shows: both name it beside the program.
    void titlesFromStationStatus();

    platform::StringListModel& stations_;
    QItemSelectionModel& selection_;
    SharedOutput& output_;
    std::shared_ptr<RadioShared> shared_;
    QTimer* retentaTocarTimer_;
    std::unique_ptr<RadioRecording> recording_;
    platform::FollowedRow RadioQTaTocando_;
    QString UrlRadio;     // the station started last
    QString BufferProxy;  // the proxy text handed to the audio library at each start
    QString proxyText_;   // the proxy box as it is now
    bool directConnection_ = false;
    QString stationStatus_;
    QString title_;
    QString serverLine_;
};
