#include "audio/detail/Mixer.h"

#include <algorithm>
#include <chrono>
#include <sys/prctl.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace audio::detail {

namespace {
// Reverb tails fade into denormal numbers, which are very slow to compute; treat them as 0 while
// mixing. The rendering thread may be the output's own, so its mode is given back afterwards.
class FlushDenormals {
public:
#if defined(__SSE__)
    FlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | _MM_FLUSH_ZERO_ON); }
    ~FlushDenormals() { _mm_setcsr(saved_); }

private:
    unsigned saved_;
#endif
};
}  // namespace

Mixer::Mixer(std::unique_ptr<Output> output, const HandleTable<Channel>& channels, WakeSignal& wake,
             HeardClock& clock)
    : output_(std::move(output)),
      channels_(channels),
      wake_(wake),
      clock_(clock),
      blockFrames_(std::min(output_->blockFrames(), Channel::kMaxMixFrames)),
      mix_(blockFrames_ * 2),
      history_(output_->rerenderFrames()),
      pulling_(output_->startPulling([this](int16_t* out, size_t frames) { return render(out, frames); },
                                     [this](int16_t* out, size_t frames) { return rerender(out, frames); },
                                     [this] { history_.clear(); }, clock)) {
    if (!pulling_) samples_.resize(blockFrames_ * 2);
    // Last: the loop reads every member set above.
    thread_ = std::thread([this] { pulling_ ? pullLoop() : pushLoop(); });
}

Mixer::~Mixer() {
    quit_ = true;
    if (pulling_) output_->stopPulling();  // after a render in progress, the list is ours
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

void Mixer::soundChanged() {
    if (!pulling_) return;
    changed_ = true;
    wake_.bump();
}

void Mixer::toSamples(int16_t* out, size_t frames) {
    // Full scale is 32768, as the decoders' integer-to-float conversion uses, so 16-bit sources
    // come out bit for bit at full volume. Written so the compiler can vectorise it.
    const float scale = volume_ * 32768.0f;
    for (size_t i = 0; i < frames * 2; ++i) {
        const float v = std::clamp(mix_[i] * scale, -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(v < 0.0f ? v - 0.5f : v + 0.5f);
    }
}

size_t Mixer::renderBlock(int16_t* out, size_t frames) {
    if (!running_) return 0;
    playingVersion_ = channels_.snapshot(playing_, playingVersion_);
    std::fill_n(mix_.begin(), frames * 2, 0.0f);
    MixedBlock& block = history_.append(frames);
    size_t longest = 0;
    const uint64_t given = clock_.given();
    for (auto& channel : playing_) longest = std::max(longest, channel->mix(mix_.data(), frames, block, given));
    // A block cut short by a stream's end is padded with silence, as the device would play it.
    if (longest > 0) {
        toSamples(out, frames);
        clock_.addGiven(frames, pulling_);
    } else {
        history_.dropNewest();
    }
    return longest;
}

// Mixes again only blocks whose channels all still exist, and only if none of them is busy: a
// rerender that stopped half way would leave the effects' memories out of step.
size_t Mixer::rerender(int16_t* out, size_t frames) {
    FlushDenormals flush;
    playingVersion_ = channels_.snapshot(playing_, playingVersion_);
    const auto exists = [&](const Channel* channel) {
        return std::any_of(playing_.begin(), playing_.end(), [&](const auto& c) { return c.get() == channel; });
    };
    const MixHistory::Span span = history_.newest(frames, [&](const MixedBlock& block) {
        return std::all_of(block.parts.begin(), block.parts.begin() + std::ptrdiff_t(block.partCount),
                           [&](const MixedPart& part) { return exists(part.channel); });
    });
    if (span.frames == 0) return 0;
    heldEffects_.clear();
    for (auto& channel : playing_) {
        heldEffects_.push_back(channel->tryLockEffects());
        if (!heldEffects_.back().owns_lock()) {
            heldEffects_.clear();
            return 0;
        }
    }
    restored_.clear();
    size_t done = 0;
    for (size_t index = span.first; index < history_.blocks(); ++index) {
        MixedBlock& block = history_.at(index);
        std::fill_n(mix_.begin(), block.frames * 2, 0.0f);
        for (size_t p = 0; p < block.partCount; ++p) {
            MixedPart& part = block.parts[p];
            const bool first = std::find(restored_.begin(), restored_.end(), part.channel) == restored_.end();
            if (first) restored_.push_back(part.channel);
            for (auto& channel : playing_)
                if (channel.get() == part.channel) channel->remix(mix_.data(), part, first);
        }
        toSamples(out + done * 2, block.frames);
        done += block.frames;
    }
    heldEffects_.clear();
    return done;
}

// An output asking for more than a block at once gets it mixed block by block; once the channels
// run dry the rest is silence.
size_t Mixer::render(int16_t* out, size_t frames) {
    FlushDenormals flush;
    size_t done = 0;
    while (done < frames) {
        const size_t block = std::min(blockFrames_, frames - done);
        const size_t got = renderBlock(out + done * 2, block);
        if (got == 0) break;
        done += block;
        if (got < block) break;
    }
    if (done == 0) return 0;
    std::fill(out + done * 2, out + frames * 2, int16_t(0));
    if (done < frames) {
        history_.append(frames - done);
        clock_.addGiven(frames - done, pulling_);
    }
    return done;
}

void Mixer::pushLoop() {
    // The output buffers a few blocks ahead, so waking a few milliseconds late is harmless; letting
    // the kernel group our wake-ups with others saves power.
    constexpr unsigned long kTimerSlackNs = 4'000'000;
    prctl(PR_SET_TIMERSLACK, kTimerSlackNs);
    bool wrote = false;  // since the output was last told it may go idle
    for (;;) {
        // The wake-up count is read before the quit flag: a quit bumped in between then ends the
        // wait below instead of being missed for good.
        const uint32_t seen = wake_.value();
        if (quit_) break;
        if (render(samples_.data(), blockFrames_) == 0) {
            // Nothing to play until a channel starts, a decoder delivers or the output is started.
            if (wrote) output_->idle();
            wrote = false;
            wake_.wait(seen);
            continue;
        }
        output_->write(samples_.data(), blockFrames_);
        wrote = true;
    }
    std::lock_guard guard(exitLock_);
    loopDone_ = true;
    exited_.notify_all();
}

// The output renders when its device asks; this thread only passes on that there may be sound.
void Mixer::pullLoop() {
    for (;;) {
        const uint32_t seen = wake_.value();  // before the quit flag, as in pushLoop
        if (quit_) break;
        if (running_) output_->soundMayFollow();
        if (changed_.exchange(false)) output_->soundChanged();
        wake_.wait(seen);
    }
    std::lock_guard guard(exitLock_);
    loopDone_ = true;
    exited_.notify_all();
}

}  // namespace audio::detail
