#pragma once
// Hands effect parameters from the user-interface thread to the output thread. The writer may
// block briefly on the lock; the output thread only tries it, so it never waits: a change that
// meets a busy lock is picked up on the next block.

#include <atomic>
#include <mutex>

namespace audio::detail {

template <typename Params>
class ParameterMailbox {
public:
    explicit ParameterMailbox(const Params& initial) : params_(initial) {}

    void post(const Params& params) {
        std::lock_guard guard(lock_);
        params_ = params;
        pending_.store(true, std::memory_order_release);
    }

    Params current() const {
        std::lock_guard guard(lock_);
        return params_;
    }

    // Output thread: true with the newest parameters when they changed since the last take.
    bool take(Params& out) {
        if (!pending_.load(std::memory_order_acquire)) return false;
        std::unique_lock guard(lock_, std::try_to_lock);
        if (!guard.owns_lock()) return false;
        out = params_;
        pending_.store(false, std::memory_order_relaxed);
        return true;
    }

private:
    std::atomic<bool> pending_{true};  // the first block picks up the initial values

    mutable std::mutex lock_;
    // Guarded by lock_:
    Params params_;
};

}  // namespace audio::detail
