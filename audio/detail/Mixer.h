#pragma once
// Mixing: a block takes from every playing channel (each with its effects applied), sums them
// and applies the output volume. Two roads to the output (see Output.h):
// - push: the mixer thread mixes a block and writes it to the output, which paces it in real
//   time. When no channel has sound it tells the output it may go idle and sleeps on a WakeSignal
//   instead of writing silence.
// - pull: the output renders blocks itself when its device asks; the mixer thread only sleeps on
//   the WakeSignal and, woken (a channel started, a decoder delivered, Start/Stop), tells the
//   output there may be sound again.
// Whichever thread renders holds the list of playing channels, so "the output thread" below means
// that one; it never runs a channel's destructor (the engine keeps freed channels until it let go).
// On the pull road the output may have what it holds and has not played yet mixed again
// (rerender) after the volume or an effect's parameters changed (soundChanged).

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/detail/Channel.h"
#include "audio/detail/HandleTable.h"
#include "audio/detail/HeardClock.h"
#include "audio/detail/MixHistory.h"
#include "audio/detail/WakeSignal.h"
#include "audio/detail/output/Output.h"

namespace audio::detail {

class Mixer {
public:
    Mixer(std::unique_ptr<Output> output, const HandleTable<Channel>& channels, WakeSignal& wake, HeardClock& clock);
    ~Mixer();  // stops the thread, then closes the output

    int rate() const { return output_->rate(); }
    void setRunning(bool running);  // Start / Stop of the whole output
    bool running() const { return running_; }
    // What the output holds of a channel that just paused (keepQueued), stopped or moved should
    // not be heard: the output is held (kept for resume) or emptied. Any thread.
    void silenceNow(bool keepQueued);
    void resumeOutput() { output_->resume(); }
    void setVolume(float volume) {
        volume_ = volume;
        soundChanged();
    }
    // What is heard changed (the volume, an effect or its parameters): the output is told, from
    // the mixer's thread, so that what it holds and has not played yet is mixed again. Any thread.
    void soundChanged();
    float volume() const { return volume_; }

private:
    void pushLoop();
    void pullLoop();
    // Output thread: mixes `frames` frames into `out`; the frames of sound, 0 when none.
    size_t render(int16_t* out, size_t frames);
    size_t renderBlock(int16_t* out, size_t frames);
    // Output thread: the last `frames` frames rendered (or fewer), mixed again from history_.
    size_t rerender(int16_t* out, size_t frames);
    void toSamples(int16_t* out, size_t frames);

    std::unique_ptr<Output> output_;
    const HandleTable<Channel>& channels_;
    WakeSignal& wake_;
    HeardClock& clock_;
    std::atomic<bool> running_{true};
    std::atomic<bool> quit_{false};
    std::atomic<float> volume_{1.0f};
    std::atomic<bool> changed_{false};
    const size_t blockFrames_;
    // Output thread only:
    std::vector<std::shared_ptr<Channel>> playing_;
    uint64_t playingVersion_ = 0;
    std::vector<float> mix_;
    std::vector<int16_t> samples_;  // push road
    // Pull road, and only by whoever renders (which the output serializes with its renders):
    MixHistory history_;
    std::vector<std::unique_lock<std::mutex>> heldEffects_;
    std::vector<const Channel*> restored_;
    const bool pulling_;
    std::mutex exitLock_;
    // Guarded by exitLock_:
    std::condition_variable exited_;
    bool loopDone_ = false;

    std::thread thread_;
};

}  // namespace audio::detail
