#pragma once
// The application object. A failure that escapes an event handler ends that handler only: it is
// dropped at dispatch, written to standard error with the receiver and the event, and the
// program goes on. This is the one place that catches everything; code that can fail says so
// by its return value.

#include <QApplication>

namespace platform {

class SafeApplication : public QApplication {
    Q_OBJECT
public:
    SafeApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform
