#pragma once
// How long the threads of some processes waited for a processor while they could have run, from
// the scheduler's own accounts (/proc/<pid>/task/<tid>/schedstat). A real-time test's losses say
// nothing about the player when the machine kept the sound server, its recorder or the player's
// own threads waiting: this tells such a run from a fault.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <vector>

namespace audiotest {

class RunQueueWait {
public:
    // Starts counting for every thread the processes have now or start later.
    explicit RunQueueWait(std::vector<pid_t> processes);

    // False where the kernel keeps no such accounts: nothing can then be said of a run.
    bool known() const { return known_; }
    // The most that any one thread has waited, all waits added, since counting started.
    std::chrono::milliseconds longestWait() const;

private:
    using Waits = std::map<pid_t, long long>;  // thread id: nanoseconds waited since it started
    Waits read() const;

    std::vector<pid_t> processes_;
    Waits start_;
    bool known_ = false;
};

}  // namespace audiotest
