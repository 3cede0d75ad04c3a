#pragma once
// The application object. A failure that escapes an event handler ends that handler only: it is
// dropped at dispatch, silently, and the program goes on.

#include <QApplication>

namespace platform {

class SafeApplication : public QApplication {
    Q_OBJECT
public:
    SafeApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform
