#include "LiveMonitor.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

using namespace std::chrono_literals;

namespace audiotest {

LiveMonitor::LiveMonitor(const std::string& server) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::setenv("PULSE_SERVER", server.c_str(), 1);
        ::execlp("parec", "parec", "-d", "nullsink.monitor", "--format=s16le", "--channels=2", "--rate=44100",
                 "--latency-msec=10", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    fd_ = pipeFds[0];
    reader_ = std::thread([this] {
        char buffer[4096];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            std::lock_guard guard(lock_);
            bytes_.append(buffer, size_t(got));
        }
    });
}

LiveMonitor::~LiveMonitor() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) ::close(fd_);
}

bool LiveMonitor::waitUntilRecording() const {
    for (int i = 0; i < 100 && now() < 0.2; ++i) std::this_thread::sleep_for(50ms);
    return now() >= 0.2;
}

double LiveMonitor::now() const {
    std::lock_guard guard(lock_);
    return double(bytes_.size() / 4) / kRate;
}

Samples LiveMonitor::samples() const {
    std::lock_guard guard(lock_);
    return fromStereo16(bytes_.substr(0, bytes_.size() / 4 * 4), kRate);
}

std::vector<int16_t> LiveMonitor::frames() const {
    std::lock_guard guard(lock_);
    std::vector<int16_t> values(bytes_.size() / 4 * 2);
    std::memcpy(values.data(), bytes_.data(), values.size() * 2);
    return values;
}

double LiveMonitor::firstLouderThan(int level, double fromSeconds) const {
    std::lock_guard guard(lock_);
    const size_t frames = bytes_.size() / 4;
    for (size_t frame = size_t(std::max(0.0, fromSeconds) * kRate); frame < frames; ++frame) {
        for (int channel = 0; channel < 2; ++channel) {
            int16_t value;
            std::memcpy(&value, bytes_.data() + frame * 4 + size_t(channel) * 2, 2);
            if (std::abs(int(value)) > level) return double(frame) / kRate;
        }
    }
    return -1;
}

}  // namespace audiotest
