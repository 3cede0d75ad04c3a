#pragma once
// Lets the download thread call the user's callbacks while guaranteeing that no call begins after
// close() has returned. close() waits a bounded time for a call already running: such a call may
// itself be waiting for the thread that is closing (a callback that hands work to the user
// interface while that thread frees the stream), and a bounded wait turns that deadlock into a
// short delay. Closing from inside a callback does not wait at all.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace audio::net {

class CallbackGate {
public:
    // Runs fn unless the gate is closed; returns whether it ran.
    template <typename Fn>
    bool call(Fn&& fn) {
        if (!enter()) return false;
        struct Leave {
            CallbackGate* gate;
            ~Leave() { gate->leave(); }
        } leave{this};
        fn();
        return true;
    }

    // After this returns no new call begins. Returns false when a running call outlived the wait.
    bool close(std::chrono::milliseconds patience);
    bool closed() const;

private:
    bool enter();
    void leave();

    mutable std::mutex lock_;
    std::condition_variable idle_;
    // Guarded by lock_:
    bool closed_ = false;
    bool running_ = false;
    std::thread::id caller_;
};

}  // namespace audio::net
