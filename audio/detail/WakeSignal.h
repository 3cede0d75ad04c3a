#pragma once
// A counter one thread bumps and another sleeps on: the sleeper reads the value, checks its work,
// then waits until the value moves. Nothing is lost between the check and the wait, nobody polls,
// and bumping never blocks (the output thread uses it to wake decoders).

#include <atomic>
#include <cstdint>

namespace audio::detail {

class WakeSignal {
public:
    uint32_t value() const { return counter_.load(std::memory_order_acquire); }
    void wait(uint32_t seen) const { counter_.wait(seen, std::memory_order_acquire); }
    void bump() {
        counter_.fetch_add(1, std::memory_order_acq_rel);
        counter_.notify_all();
    }

private:
    std::atomic<uint32_t> counter_{0};
};

}  // namespace audio::detail
