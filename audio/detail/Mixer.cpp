#include "audio/detail/Mixer.h"

#include <algorithm>
#include <chrono>
#include <sys/prctl.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace audio::detail {


Mixer::Mixer(std::unique_ptr<Output> output, const HandleTable<Channel>& channels, WakeSignal& wake)
    : output_(std::move(output)),
      channels_(channels),
      wake_(wake),
      blockFrames_(std::min(output_->blockFrames(), Channel::kMaxMixFrames)),
      mix_(blockFrames_ * 2),
      samples_(blockFrames_ * 2),
      thread_([this] { loop(); }) {}

Mixer::~Mixer() {
    quit_ = true;
    wake_.bump();
    // The block being written is the end of what was heard (a WAV output should have it), so it
    // gets the time it needs; only an output that does not take it in time is cut short.
    constexpr auto kLastBlockGrace = std::chrono::seconds(1);
    {
        std::unique_lock guard(exitLock_);
        if (!exited_.wait_for(guard, kLastBlockGrace, [&] { return loopDone_; })) output_->interrupt();
    }
    thread_.join();
    playing_.clear();
}

void Mixer::setRunning(bool running) {
    running_ = running;
    if (!running) output_->discardBuffered();
    wake_.bump();
}

void Mixer::silenceNow(bool keepQueued) {
    if (keepQueued) output_->hold();
    else output_->discardBuffered();
}

void Mixer::toSamples(size_t frames) {
    // Full scale is 32768, as the decoders' integer-to-float conversion uses, so 16-bit sources
    // come out bit for bit at full volume. Written so the compiler can vectorise it.
    const float scale = volume_ * 32768.0f;
    for (size_t i = 0; i < frames * 2; ++i) {
        const float v = std::clamp(mix_[i] * scale, -32768.0f, 32767.0f);
        samples_[i] = static_cast<int16_t>(v < 0.0f ? v - 0.5f : v + 0.5f);
    }
}

void Mixer::loop() {
#if defined(__SSE__)
    // Reverb tails fade into denormal numbers, which are very slow to compute; treat them as 0.
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
#endif
    // The output buffers a few blocks ahead, so waking a few milliseconds late is harmless; letting
    // the kernel group our wake-ups with others saves power.
    constexpr unsigned long kTimerSlackNs = 4'000'000;
    prctl(PR_SET_TIMERSLACK, kTimerSlackNs);
    uint64_t version = 0;
    bool wrote = false;  // since the output was last told it may go idle
    auto sleepUntilWoken = [&](uint32_t seen) {
        if (wrote) output_->idle();
        wrote = false;
        wake_.wait(seen);
    };
    while (!quit_) {
        const uint32_t seen = wake_.value();
        if (!running_) {
            sleepUntilWoken(seen);
            continue;
        }
        version = channels_.snapshot(playing_, version);
        std::fill(mix_.begin(), mix_.end(), 0.0f);
        size_t longest = 0;
        for (auto& channel : playing_) longest = std::max(longest, channel->mix(mix_.data(), blockFrames_));
        if (longest == 0) {
            sleepUntilWoken(seen);  // nothing to play until a channel starts or a decoder delivers
            continue;
        }
        // A block cut short by a stream's end is padded with silence, as the device would play it.
        toSamples(blockFrames_);
        output_->write(samples_.data(), blockFrames_);
        wrote = true;
    }
    std::lock_guard guard(exitLock_);
    loopDone_ = true;
    exited_.notify_all();
}

}  // namespace audio::detail
