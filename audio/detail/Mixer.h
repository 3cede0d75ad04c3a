#pragma once
// The output thread: takes a block from every playing channel (each with its effects applied),
// sums them, applies the output volume and writes the block to the output, which paces it in real
// time. When no channel has sound it tells the output it may go idle and sleeps on a WakeSignal
// instead of writing silence.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/detail/Channel.h"
#include "audio/detail/HandleTable.h"
#include "audio/detail/WakeSignal.h"
#include "audio/detail/output/Output.h"

namespace audio::detail {

class Mixer {
public:
    Mixer(std::unique_ptr<Output> output, const HandleTable<Channel>& channels, WakeSignal& wake);
    ~Mixer();  // stops the thread, then closes the output

    int rate() const { return output_->rate(); }
    void setRunning(bool running);  // Start / Stop of the whole output
    bool running() const { return running_; }
    // What the output holds of a channel that just paused (keepQueued), stopped or moved should
    // not be heard: the output is held (kept for resume) or emptied. Any thread.
    void silenceNow(bool keepQueued);
    void resumeOutput() { output_->resume(); }
    void setVolume(float volume) { volume_ = volume; }
    float volume() const { return volume_; }

private:
    void loop();
    void toSamples(size_t frames);

    std::unique_ptr<Output> output_;
    const HandleTable<Channel>& channels_;
    WakeSignal& wake_;
    std::atomic<bool> running_{true};
    std::atomic<bool> quit_{false};
    std::atomic<float> volume_{1.0f};
    const size_t blockFrames_;
    // Output thread only:
    std::vector<std::shared_ptr<Channel>> playing_;
    std::vector<float> mix_;
    std::vector<int16_t> samples_;
    std::mutex exitLock_;
    // Guarded by exitLock_:
    std::condition_variable exited_;
    bool loopDone_ = false;

    std::thread thread_;
};

}  // namespace audio::detail
