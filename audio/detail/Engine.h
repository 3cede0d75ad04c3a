#pragma once
// The library's process-wide state: the output (after Init), the channels and effects by handle.
// Functions here set no error codes; the entry points do.

#include <memory>
#include <mutex>
#include <vector>

#include "audio/Audio.h"
#include "audio/detail/Channel.h"
#include "audio/detail/HandleTable.h"
#include "audio/detail/HeardClock.h"
#include "audio/detail/Mixer.h"
#include "audio/detail/WakeSignal.h"
#include "audio/detail/fx/Effect.h"

namespace audio::detail {

struct EffectEntry {
    DWORD channel;
    std::shared_ptr<Effect> effect;
};

class Engine {
public:
    static Engine& instance();

    int init(int device, DWORD freq);  // error code
    int free();
    int setRunning(bool running);
    int setVolume(float volume);
    float volume() const;

    // A channel was paused (keepQueued), stopped or moved: unless another channel is still mixed,
    // what the output holds is silenced at once rather than played out.
    void channelHalted(const Channel& halted, bool keepQueued);
    // A channel (re)started: a held output sounds again.
    void channelStarted();
    // An effect was added, removed or given new parameters: what the output holds is mixed again.
    void soundChanged();

    bool initialized() const;
    int outputRate() const;  // 0 before Init

    HSTREAM adopt(std::shared_ptr<Channel> channel);
    std::shared_ptr<Channel> channel(DWORD handle) const { return channels_.find(handle); }
    bool release(DWORD handle);

    HandleTable<EffectEntry>& effects() { return effects_; }
    WakeSignal& mixerWake() { return mixerWake_; }
    const HeardClock& heardClock() const { return heardClock_; }

private:
    Engine() = default;
    void retire(std::shared_ptr<Channel> channel);

    HandleTable<Channel> channels_;
    HandleTable<EffectEntry> effects_;
    WakeSignal mixerWake_;
    HeardClock heardClock_;

    mutable std::mutex lock_;
    // Guarded by lock_:
    std::unique_ptr<Mixer> mixer_;
    // Freed channels the output thread may still hold; destroyed here once it let go, so the
    // output thread never runs a channel's destructor.
    std::vector<std::shared_ptr<Channel>> retired_;
};

}  // namespace audio::detail
