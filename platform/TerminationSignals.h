#pragma once
// SIGTERM, SIGHUP and SIGINT as a request to close, handled on the user-interface thread.
//
// The handler only writes the signal's number into a pipe (all it may safely do); a notifier on
// the pipe's other end, in the event loop, emits closeRequested. One instance at a time; while it
// lives the three signals no longer end the process at once, and its destruction gives them back
// their default action.

#include <QObject>

class QSocketNotifier;

namespace platform {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up (the signals then act as before).
    bool installed() const { return installed_; }

Q_SIGNALS:
    void closeRequested(int signalNumber);

private:
    void readPending();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};

}  // namespace platform
