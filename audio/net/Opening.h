#pragma once
// One opening of an address, from the call that starts it to the handle (or failure) it returns.
// It knows the download it is waiting on, so that giving it up - by its owner, by Free, or by its
// own deadline - wakes every wait of the opening at once: the download is stopped, which settles
// its outcome, aborts its buffer and ends the decoder's probing reads.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "audio/Audio.h"

namespace audio::net {

class Download;

class Opening {
public:
    enum class End { None, Abandoned, Expired };

    // Gives the opening up (from any thread, never waits).
    void abandon() { end(End::Abandoned); }
    // The deadline passed.
    void expire() { end(End::Expired); }
    End ended() const;
    // The error an ended opening returns.
    int error() const;

    // The download now waited on; stopped at once when the opening has already ended.
    void watch(std::shared_ptr<Download> download);
    void unwatch();

private:
    void end(End why);

    mutable std::mutex lock_;
    // Guarded by lock_:
    End end_ = End::None;
    std::shared_ptr<Download> current_;
};

// Ends an opening when its deadline passes; stops watching when destroyed (the opening returned).
class OpeningDeadline {
public:
    OpeningDeadline(std::shared_ptr<Opening> opening, std::chrono::steady_clock::time_point deadline);
    ~OpeningDeadline();

private:
    std::mutex lock_;
    std::condition_variable done_;
    bool finished_ = false;  // guarded by lock_
    std::thread watcher_;
};

// Every opening in progress, so Free can give them all up, and the give-up handles by number.
namespace openings {
HOPENING create();
std::shared_ptr<Opening> find(HOPENING handle);
bool release(HOPENING handle);
// Registers an opening as in progress for as long as the returned token lives.
std::shared_ptr<void> inProgress(const std::shared_ptr<Opening>& opening);
void abandonAll();
}  // namespace openings

}  // namespace audio::net
