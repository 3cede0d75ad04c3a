#pragma once
// A FIFO with no writer, and a way out for a reader that waits on it: after a while the FIFO's
// writing end is opened and closed, so a reader stuck in open() or read() sees the end and the
// test fails where it would otherwise hang.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class FifoRelease {
public:
    explicit FifoRelease(const QString& path, std::chrono::milliseconds patience = std::chrono::seconds(3))
        : path_(QFile::encodeName(path)), made_(::mkfifo(path_.constData(), 0600) == 0)
    {
        watcher_ = std::thread([this, patience] {
            const auto until = std::chrono::steady_clock::now() + patience;
            while (!stop_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Succeeds only while a reader has it open or waits to.
            while (!stop_) {
                const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    released_ = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~FifoRelease()
    {
        stop_ = true;
        watcher_.join();
    }
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

    bool made() const { return made_; }
    // Whether some reader had to be let go.
    bool released() const { return released_; }

private:
    QByteArray path_;
    bool made_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::thread watcher_;
};
