#include "audio/detail/output/RealTimeClock.h"

#include <cstdlib>

namespace audio::detail {

namespace {
double speedFactor() {
    const char* text = std::getenv("TAVRINO_AUDIO_SPEED");
    if (!text) return 1.0;
    const double speed = std::atof(text);
    return speed > 0.0 && speed <= 1000.0 ? speed : 1.0;
}
}  // namespace

RealTimeClock::RealTimeClock(int rate, size_t bufferFrames)
    : framesPerSecond_(rate * speedFactor()), bufferFrames_(bufferFrames), start_(Clock::now()) {}

double RealTimeClock::playedFrames(Clock::time_point now) const {
    return std::chrono::duration<double>(now - start_).count() * framesPerSecond_;
}

bool RealTimeClock::admit(size_t count) {
    std::unique_lock guard(lock_);
    auto now = Clock::now();
    if (playedFrames(now) > static_cast<double>(admitted_)) {
        // Underrun: the device played everything and waited; start counting from now.
        start_ = now - std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(admitted_ / framesPerSecond_));
    }
    const double mustHavePlayed = static_cast<double>(admitted_ + count) - bufferFrames_;
    if (mustHavePlayed > 0) {
        const auto due = start_ + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(mustHavePlayed / framesPerSecond_));
        wake_.wait_until(guard, due, [&] { return interrupted_; });
    }
    if (interrupted_) return false;
    admitted_ += count;
    return true;
}

void RealTimeClock::discardBuffered() {
    std::lock_guard guard(lock_);
    start_ = Clock::now();
    admitted_ = 0;
}

void RealTimeClock::interrupt() {
    std::lock_guard guard(lock_);
    interrupted_ = true;
    wake_.notify_all();
}

}  // namespace audio::detail
