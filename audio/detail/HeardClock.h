#pragma once
// How far what is heard lags behind what the mixer gave the output. The output may hold seconds
// of sound (the sound server's buffer), so a channel's position, its end and whether it still
// sounds are told by this clock rather than by what was mixed: a frame given as the n-th since
// Init is heard once heard() > n.
//
// The mixer counts what it gives (output thread); the output says how much of it it still holds
// and whether that is being played (output thread, or any thread holding the output's lock);
// anyone reads. Between two reports the held sound is taken to play on in real time.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

namespace audio::detail {

class HeardClock {
public:
    explicit HeardClock(int rate = 44100) : rate_(rate) {}

    void setRate(int rate) { rate_ = rate; }
    // `held`: the output holds them until it reports otherwise, so they are never taken as heard
    // before its next report.
    void addGiven(uint64_t frames, bool held) {
        if (!held) {
            given_.fetch_add(frames);
            return;
        }
        std::lock_guard guard(lock_);
        const auto now = std::chrono::steady_clock::now();
        held_ = heldNow(held_, playing_, since_, now, rate_) + frames;
        since_ = now;
        given_.fetch_add(frames);
    }
    // What is held plays on in real time (`playing`) or stands, from now.
    void setPlaying(bool playing) {
        std::lock_guard guard(lock_);
        const auto now = std::chrono::steady_clock::now();
        held_ = heldNow(held_, playing_, since_, now, rate_);
        playing_ = playing;
        since_ = now;
    }
    uint64_t given() const { return given_.load(); }

    // `held` frames of what was given are not heard yet; `playing`: they are being played now.
    void setHeld(uint64_t held, bool playing) {
        std::lock_guard guard(lock_);
        held_ = held;
        playing_ = playing;
        since_ = std::chrono::steady_clock::now();
    }

    uint64_t heard() const {
        const uint64_t given = given_.load();
        uint64_t held;
        {
            std::lock_guard guard(lock_);
            held = heldNow(held_, playing_, since_, std::chrono::steady_clock::now(), rate_);
        }
        return given > held ? given - held : 0;
    }

    // What is still held `elapsed` after `held` frames were reported: playing, it goes in real time.
    static uint64_t heldNow(uint64_t held, bool playing, std::chrono::steady_clock::time_point since,
                            std::chrono::steady_clock::time_point now, int rate) {
        if (!playing || now <= since) return held;
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - since).count();
        const uint64_t played = uint64_t(us) * uint64_t(std::max(rate, 0)) / 1'000'000;
        return held > played ? held - played : 0;
    }

private:
    std::atomic<int> rate_;
    std::atomic<uint64_t> given_{0};
    mutable std::mutex lock_;
    // Guarded by lock_:
    uint64_t held_ = 0;
    bool playing_ = false;
    std::chrono::steady_clock::time_point since_{};
};

}  // namespace audio::detail
