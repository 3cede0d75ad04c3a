#pragma once
// Paces writes the way a device with a fixed buffer would: a write of n frames returns once the
// frames not yet "played" by the clock, these included, fit in the buffer. After an underrun the
// clock restarts from the present, as a real device does. TAVRINO_AUDIO_SPEED (a factor, default
// 1) lets tests run the simulated device faster than real time.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace audio::detail {

class RealTimeClock {
public:
    RealTimeClock(int rate, size_t bufferFrames);

    // Blocks until `count` more frames fit; false when interrupted.
    bool admit(size_t count);
    void discardBuffered();
    void interrupt();

private:
    using Clock = std::chrono::steady_clock;
    double playedFrames(Clock::time_point now) const;

    const double framesPerSecond_;
    const size_t bufferFrames_;

    std::mutex lock_;
    // Guarded by lock_:
    std::condition_variable wake_;
    Clock::time_point start_;
    uint64_t admitted_ = 0;
    bool interrupted_ = false;
};

}  // namespace audio::detail
