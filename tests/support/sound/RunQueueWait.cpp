#include "RunQueueWait.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace audiotest {

RunQueueWait::RunQueueWait(std::vector<pid_t> processes) : processes_(std::move(processes)) {
    start_ = read();
    known_ = !start_.empty();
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

std::chrono::milliseconds RunQueueWait::longestWait() const {
    long long longest = 0;
    for (const auto& [thread, waiting] : read()) {
        const auto before = start_.find(thread);
        longest = std::max(longest, waiting - (before == start_.end() ? 0 : before->second));
    }
    return std::chrono::milliseconds(longest / 1'000'000);
}

}  // namespace audiotest
