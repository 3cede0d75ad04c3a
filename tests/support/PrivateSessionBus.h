#pragma once
// A D-Bus session bus of the test's own, so no desktop service (a file manager, say) answers
// during the test. Start it before the application connects to the bus.

#include <QProcess>

#include <cstdio>

class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead(5000)) {
            std::fprintf(stderr, "dbus-daemon did not start\n");
            return;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", daemon_.readLine().trimmed());
        started_ = true;
    }
    ~PrivateSessionBus()
    {
        daemon_.terminate();
        daemon_.waitForFinished();
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool started() const { return started_; }

private:
    QProcess daemon_;
    bool started_ = false;
};
