#pragma once
// One playing stream: its source, its decoder thread, the PCM ring between that thread and the
// output thread, its state, position, effects and syncs.
//
// Threads: control calls come from user-interface or worker threads; mix() runs on the output
// thread and never blocks (it only tries the mix lock); the decoder thread decodes ahead in large
// blocks and sleeps on a WakeSignal in between.
//
// The output may hold seconds of what was mixed: the position counts what is heard (HeardClock),
// and a stream whose end was mixed still plays, and can be paused, until that end is heard. The
// end syncs come when the end is mixed, so a next stream started from one follows without a gap.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/Audio.h"
#include "audio/InputSource.h"
#include "audio/detail/Decoder.h"
#include "audio/detail/HeardClock.h"
#include "audio/detail/MixHistory.h"
#include "audio/detail/PcmRing.h"
#include "audio/detail/WakeSignal.h"
#include "audio/detail/fx/Effect.h"

namespace audio::detail {

class Channel : public std::enable_shared_from_this<Channel> {
public:
    // Opens the decoder on the calling thread; null with an error code when the stream cannot play.
    static std::shared_ptr<Channel> open(std::unique_ptr<InputSource> source, DWORD flags, int outputRate,
                                         WakeSignal& mixerWake, const HeardClock& clock, int& error);
    ~Channel();

    // Gives the channel its handle (for syncs) and starts decoding ahead.
    void start(HSTREAM handle);
    // Stops decoding and aborts the source; the channel plays nothing afterwards. Idempotent.
    // Called from one of the channel's own callbacks on its decoder thread, it does not wait for
    // that thread: the thread keeps the channel alive until it has left the callback and ended.
    void shutdown();

    bool play(bool restart, int& error);
    bool pause(int& error);
    void stop();
    DWORD activity() const;
    // Still being mixed: playing, not only sounding from what the output holds.
    bool mixing() const { return state_ == State::Playing; }

    const StreamFormat& format() const { return format_; }
    DWORD flags() const { return flags_; }
    uint32_t bytesPerFrame() const { return uint32_t(format_.channels) * 2; }
    int64_t lengthBytes() const;  // -1 when unknown
    uint64_t positionBytes() const;
    bool seekBytes(uint64_t bytes, int& error);

    void setFileName(std::string name) { fileName_ = std::move(name); }
    const std::string& fileName() const { return fileName_; }
    InputSource& source() const { return *source_; }

    void addEffect(std::shared_ptr<Effect> effect);
    bool removeEffect(const Effect* effect);

    HSYNC addSync(DWORD type, SYNCPROC proc, void* user);
    bool removeSync(HSYNC sync);

    // Output thread: adds up to `frames` frames of this channel, effects applied, to `mix`;
    // returns how many it had. What it had is recorded as a part of `block`, to be mixed again.
    // `given`: the clock's count of frames given before this block.
    size_t mix(float* mix, size_t frames, MixedBlock& block, uint64_t given);
    // Output thread: the lock that mix() only tries; held around remix(). Not owned: busy.
    std::unique_lock<std::mutex> tryLockEffects() { return std::unique_lock(mixLock_, std::try_to_lock); }
    // Output thread, holding that lock: adds a part this channel gave before to `mix` again, through
    // its effects as they are now. With `restore`, the effects first take back the memories they had
    // when the part was first mixed (the first part of a stretch mixed again); each part keeps the
    // memories it met, so it can be mixed again later.
    void remix(float* mix, MixedPart& part, bool restore);

    static constexpr size_t kMaxMixFrames = 8192;

private:
    enum class State { Stopped, Playing, Paused };
    struct Sync {
        HSYNC handle;
        DWORD type;
        SYNCPROC proc;
        void* user;
    };

    Channel(std::unique_ptr<InputSource> source, std::unique_ptr<Decoder> decoder, DWORD flags, int outputRate,
            WakeSignal& mixerWake, const HeardClock& clock);
    uint64_t unheardFrames() const;  // of what this channel gave
    bool endStillSounds() const;
    void decodeLoop();
    bool onDecoderThread() const;
    void performSeek();
    void fireSyncs(DWORD type);
    void applyEffects(MixedPart& part);  // holding mixLock_: scratch_ holds the part's dry sound

    const DWORD flags_;
    const int outputRate_;
    const StreamFormat format_;
    WakeSignal& mixerWake_;
    const HeardClock& clock_;
    std::string fileName_;
    HSTREAM handle_ = 0;

    std::unique_ptr<Decoder> decoder_;  // decoder thread only, once started
    std::thread decoderThread_;
    std::atomic<std::thread::id> decoderId_{};
    std::shared_ptr<Channel> keptByOwnThread_;  // decoder thread only: set when freed from its own callback
    WakeSignal decoderWake_;
    std::atomic<bool> quit_{false};

    PcmRing ring_;
    std::atomic<State> state_{State::Stopped};
    std::atomic<bool> decodedAll_{false};  // the ring holds the stream's last frames
    std::atomic<bool> ended_{false};       // played to the natural end
    std::atomic<bool> playedOnce_{false};  // play() was called at least once
    bool endSyncsFired_ = false;           // decoder thread only
    std::atomic<int64_t> baseFrame_{0};    // source frame where playback (re)started
    std::atomic<uint64_t> mixedFrames_{0}; // output frames taken since then
    std::atomic<uint64_t> givenEnd_{0};    // the clock's count just after the last frame taken
    std::atomic<bool> endSounds_{false};   // ended, and not stopped, paused or moved since
    std::atomic<int64_t> endFrame_{-1};    // exact source frame count at the end

    // A seek is asked by bumping seekSerial_ and done by the decoder thread.
    std::mutex seekLock_;
    // Guarded by seekLock_:
    std::condition_variable seekDone_;
    int64_t seekTarget_ = 0;
    uint64_t seekSerial_ = 0;
    uint64_t seekDoneSerial_ = 0;
    bool seekSucceeded_ = false;
    // Set with the request, so the decoder thread can look without the lock.
    std::atomic<bool> seekPending_{false};

    // The output thread only tries this lock; others hold it briefly.
    std::mutex mixLock_;
    // Guarded by mixLock_:
    std::vector<std::shared_ptr<Effect>> effects_;  // highest priority first
    std::vector<float> scratch_;

    mutable std::mutex syncLock_;
    // Guarded by syncLock_:
    std::vector<Sync> syncs_;

    // Last, so that it goes first: a source may call onMetaChanged until it is destroyed.
    std::unique_ptr<InputSource> source_;
};

}  // namespace audio::detail
