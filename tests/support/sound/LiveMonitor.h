#pragma once
// parec reading the private server's null sink monitor into memory as it arrives, so what a test
// does can be placed in the recording at the moment it was done.

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"

namespace audiotest {

class LiveMonitor {
public:
    static constexpr int kRate = 44100;

    explicit LiveMonitor(const std::string& server);
    ~LiveMonitor();
    LiveMonitor(const LiveMonitor&) = delete;
    LiveMonitor& operator=(const LiveMonitor&) = delete;

    // Bounded: parec takes a moment to connect and start.
    bool waitUntilRecording() const;
    // Seconds recorded so far.
    double now() const;
    Samples samples() const;
    // Everything recorded so far, 16-bit stereo frames.
    std::vector<int16_t> frames() const;
    // Where the first sample louder than `level` lies at or after `fromSeconds`, in seconds of
    // the recording; -1 while there is none.
    double firstLouderThan(int level, double fromSeconds) const;
    // The recorder's process.
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    mutable std::mutex lock_;
    std::string bytes_;  // guarded by lock_
};

}  // namespace audiotest
