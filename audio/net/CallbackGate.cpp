/*
 * Tracks under one lock whether the gate is closed and which thread is inside a callback, so that
 * close() can refuse new calls and wait for the running one.
 */
#include "audio/net/CallbackGate.h"

namespace audio::net {

bool CallbackGate::enter() {
    std::lock_guard guard(lock_);
    if (closed_) return false;
    running_ = true;
    caller_ = std::this_thread::get_id();
    return true;
}

void CallbackGate::leave() {
    {
        std::lock_guard guard(lock_);
        running_ = false;
    }
    idle_.notify_all();
}

bool CallbackGate::close(std::chrono::milliseconds patience) {
    std::unique_lock guard(lock_);
    closed_ = true;
    // caller_ keeps its value after leave(), hence the test of running_ too. Waiting here would be
    // waiting for ourselves.
    if (running_ && caller_ == std::this_thread::get_id()) return true;
    return idle_.wait_for(guard, patience, [&] { return !running_; });
}

bool CallbackGate::closed() const {
    std::lock_guard guard(lock_);
    return closed_;
}

}  // namespace audio::net
