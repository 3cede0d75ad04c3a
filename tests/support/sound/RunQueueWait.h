#pragma once
// How long the threads of some processes were kept waiting for a processor while they could have
// run, from the scheduler's own accounts (/proc/<pid>/task/<tid>/schedstat), read every few
// milliseconds. A real-time test's losses say nothing about the player when the machine kept the
// sound server, its recorder or the player's own threads waiting longer than a request of the
// server lasts: this tells such a run from a fault. Many short waits add up to nothing: only a
// wait without a break counts.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace audiotest {

class RunQueueWait {
public:
    // Starts watching every thread the processes have now or start later.
    explicit RunQueueWait(std::vector<pid_t> processes);
    ~RunQueueWait();
    RunQueueWait(const RunQueueWait&) = delete;
    RunQueueWait& operator=(const RunQueueWait&) = delete;

    // False where the kernel keeps no such accounts: nothing can then be said of a run.
    bool known() const;
    // The longest that one thread waited without running at all, so far.
    std::chrono::milliseconds longestStall() const;

private:
    using Waits = std::map<pid_t, long long>;  // thread id: nanoseconds waited since it started
    Waits read() const;
    void watch();

    const std::vector<pid_t> processes_;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    bool known_ = false;                   // guarded by lock_
    std::chrono::nanoseconds longest_{0};  // guarded by lock_
    std::thread watcher_;
};

}  // namespace audiotest
