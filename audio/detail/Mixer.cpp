#include "audio/detail/Mixer.h"

#include <algorithm>
#include <sys/prctl.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace audio::detail {

namespace {
constexpr size_t kBlockFrames = 4096;  // ~93 ms at 44.1 kHz: few wake-ups, well inside 200 ms
static_assert(kBlockFrames <= Channel::kMaxMixFrames);
}  // namespace

Mixer::Mixer(std::unique_ptr<Output> output, const HandleTable<Channel>& channels, WakeSignal& wake)
    : output_(std::move(output)),
      channels_(channels),
      wake_(wake),
      mix_(kBlockFrames * 2),
      samples_(kBlockFrames * 2),
      thread_([this] { loop(); }) {}

Mixer::~Mixer() {
    quit_ = true;
    output_->interrupt();
    wake_.bump();
    thread_.join();
    playing_.clear();
}

void Mixer::setRunning(bool running) {
    running_ = running;
    if (!running) output_->discardBuffered();
    wake_.bump();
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
    // The output buffers 200 ms and we refill it when ~93 ms are free, so waking a few
    // milliseconds late is harmless; letting the kernel group our wake-ups with others saves power.
    constexpr unsigned long kTimerSlackNs = 4'000'000;
    prctl(PR_SET_TIMERSLACK, kTimerSlackNs);
    uint64_t version = 0;
    while (!quit_) {
        const uint32_t seen = wake_.value();
        if (!running_) {
            wake_.wait(seen);
            continue;
        }
        version = channels_.snapshot(playing_, version);
        std::fill(mix_.begin(), mix_.end(), 0.0f);
        size_t longest = 0;
        for (auto& channel : playing_) longest = std::max(longest, channel->mix(mix_.data(), kBlockFrames));
        if (longest == 0) {
            wake_.wait(seen);  // nothing to play until a channel starts or a decoder delivers
            continue;
        }
        // A block cut short by a stream's end is padded with silence, as the device would play it.
        toSamples(kBlockFrames);
        output_->write(samples_.data(), kBlockFrames);
    }
}

}  // namespace audio::detail
