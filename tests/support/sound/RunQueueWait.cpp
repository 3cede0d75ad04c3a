#include "RunQueueWait.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace audiotest {

RunQueueWait::RunQueueWait(std::vector<pid_t> processes) : processes_(std::move(processes)) {
    watcher_ = std::thread([this] { watch(); });
}

RunQueueWait::~RunQueueWait() {
    stop_ = true;
    watcher_.join();
}

bool RunQueueWait::known() const {
    std::lock_guard guard(lock_);
    return known_;
}

std::chrono::milliseconds RunQueueWait::longestStall() const {
    std::lock_guard guard(lock_);
    return std::chrono::duration_cast<std::chrono::milliseconds>(longest_);
}

RunQueueWait::Waits RunQueueWait::read() const {
    Waits waits;
    for (pid_t process : processes_) {
        std::error_code error;
        for (fs::directory_iterator task("/proc/" + std::to_string(process) + "/task", error), end;
             !error && task != end; task.increment(error)) {
            // Fields: time on a processor, time waiting on a run queue (both in ns), time slices.
            std::ifstream stat(task->path() / "schedstat");
            long long running = 0, waiting = 0;
            if (stat >> running >> waiting) waits[std::stoi(task->path().filename().string())] = waiting;
        }
    }
    return waits;
}

// Between two readings a thread that waited nearly all the time between them did not run: its
// stall goes on. Any turn on a processor ends it.
void RunQueueWait::watch() {
    Waits before = read();
    std::map<pid_t, std::chrono::nanoseconds> stalls;
    auto then = std::chrono::steady_clock::now();
    {
        std::lock_guard guard(lock_);
        known_ = !before.empty();
    }
    while (!stop_) {
        std::this_thread::sleep_for(5ms);
        const Waits now = read();
        const auto at = std::chrono::steady_clock::now();
        const auto between = at - then;
        std::chrono::nanoseconds longest{0};
        for (const auto& [thread, waiting] : now) {
            const auto earlier = before.find(thread);
            const std::chrono::nanoseconds waited(waiting - (earlier == before.end() ? waiting : earlier->second));
            auto& stall = stalls[thread];
            stall = waited * 10 >= between * 9 ? stall + waited : 0ns;
            longest = std::max(longest, stall);
        }
        std::lock_guard guard(lock_);
        longest_ = std::max(longest_, longest);
        before = now;
        then = at;
    }
}

}  // namespace audiotest
