#include "audio/detail/Channel.h"

#include <algorithm>
#include <cmath>

#include "audio/detail/HandleTable.h"

namespace audio::detail {

namespace {
constexpr int kOutputChannels = 2;
// Two seconds decoded ahead are plenty for a decoder that needs milliseconds per second of sound;
// the ring is written whole, so every second more is 350 KB more resident per stream.
constexpr int kRingSeconds = 2;
constexpr int kDecodeBlocksPerRing = 2;  // decode half the ring at a time: one wake-up a second

// A float file may hold NaN or infinite samples; one of them would stay in the equalizer's and the
// reverb's memory and silence the rest of the track, so they are played as silence.
void silenceNonFinite(std::vector<float>& samples) {
    for (float& sample : samples)
        if (!std::isfinite(sample)) sample = 0.0f;
}
}  // namespace

std::shared_ptr<Channel> Channel::open(std::unique_ptr<InputSource> source, DWORD flags, int outputRate,
                                       WakeSignal& mixerWake, const HeardClock& clock, int& error) {
    if (!source) {
        error = ERROR_FILEOPEN;
        return nullptr;
    }
    auto decoder = Decoder::open(*source, outputRate, error);
    if (!decoder) return nullptr;
    return std::shared_ptr<Channel>(
        new Channel(std::move(source), std::move(decoder), flags, outputRate, mixerWake, clock));
}

Channel::Channel(std::unique_ptr<InputSource> source, std::unique_ptr<Decoder> decoder, DWORD flags,
                 int outputRate, WakeSignal& mixerWake, const HeardClock& clock)
    : flags_(flags),
      outputRate_(outputRate),
      format_(decoder->format()),
      mixerWake_(mixerWake),
      clock_(clock),
      decoder_(std::move(decoder)),
      ring_(size_t(outputRate) * kRingSeconds, kOutputChannels),
      scratch_(kMaxMixFrames * kOutputChannels),
      source_(std::move(source)) {
    source_->onMetaChanged = [this] { fireSyncs(SYNC_META); };
}

Channel::~Channel() { shutdown(); }

void Channel::start(HSTREAM handle) {
    handle_ = handle;
    decoderThread_ = std::thread([this] {
        decoderId_ = std::this_thread::get_id();
        decodeLoop();
        // Freed from one of its own callbacks: the last use of the channel on this thread is over,
        // so the reference it kept may go (and with it, perhaps, the channel).
        std::shared_ptr<Channel> kept = std::move(keptByOwnThread_);
    });
}

bool Channel::onDecoderThread() const { return decoderId_.load() == std::this_thread::get_id(); }

void Channel::shutdown() {
    if (quit_.exchange(true)) return;
    state_ = State::Stopped;
    source_->abort();
    decoderWake_.bump();
    {
        std::lock_guard guard(seekLock_);
        seekDone_.notify_all();
    }
    if (onDecoderThread()) {
        // Freed from a callback on the decoder thread, maybe from inside the decoder: the loop
        // ends when the callback returns, and the decoder goes with the channel.
        if (decoderThread_.joinable()) decoderThread_.detach();
        return;
    }
    if (decoderThread_.joinable()) decoderThread_.join();
    decoder_.reset();
}

// --- Control ---------------------------------------------------------------------------------

bool Channel::play(bool restart, int& error) {
    if (quit_) {
        error = ERROR_HANDLE;
        return false;
    }
    // Paused while its end was still to be heard, it plays that end on.
    const bool atEnd = ended_ && state_ != State::Paused;
    if ((restart || atEnd) && !seekBytes(0, error) && ended_) return false;
    endSounds_ = false;
    state_ = State::Playing;
    if (!playedOnce_.exchange(true)) decoderWake_.bump();
    mixerWake_.bump();
    return true;
}

bool Channel::pause(int& error) {
    State expected = State::Playing;
    if (state_.compare_exchange_strong(expected, State::Paused)) return true;
    if (expected == State::Stopped && endStillSounds()) {
        endSounds_ = false;
        state_ = State::Paused;
        return true;
    }
    error = expected == State::Paused ? ERROR_ALREADY : ERROR_NOPLAY;
    return false;
}

void Channel::stop() {
    endSounds_ = false;
    state_ = State::Stopped;
}

uint64_t Channel::unheardFrames() const {
    const uint64_t end = givenEnd_, heard = clock_.heard();
    return end > heard ? end - heard : 0;
}

bool Channel::endStillSounds() const { return endSounds_ && ended_ && unheardFrames() > 0; }

DWORD Channel::activity() const {
    switch (state_.load()) {
    case State::Paused: return ACTIVE_PAUSED;
    case State::Stopped: return endStillSounds() ? ACTIVE_PLAYING : ACTIVE_STOPPED;
    case State::Playing: break;
    }
    if (ring_.readable() < kMaxMixFrames && !decodedAll_ && source_->starving()) return ACTIVE_STALLED;
    return ACTIVE_PLAYING;
}

int64_t Channel::lengthBytes() const {
    if (ended_ && format_.lengthFrames < 0) return endFrame_ * bytesPerFrame();
    return format_.lengthFrames < 0 ? -1 : format_.lengthFrames * bytesPerFrame();
}

uint64_t Channel::positionBytes() const {
    int64_t frame;
    const uint64_t unheard = unheardFrames();
    if (ended_ && endFrame_ >= 0 && unheard == 0) {
        frame = endFrame_;
    } else {
        // What has been heard, told in the stream's own frames.
        const uint64_t mixed = mixedFrames_;
        const uint64_t heard = mixed - std::min(mixed, unheard);
        frame = baseFrame_ + int64_t(heard * uint64_t(format_.rate) / uint64_t(outputRate_));
        if (endFrame_ >= 0) frame = std::min(frame, endFrame_.load());
    }
    return uint64_t(std::max<int64_t>(frame, 0)) * bytesPerFrame();
}

bool Channel::seekBytes(uint64_t bytes, int& error) {
    if (quit_) {
        error = ERROR_HANDLE;
        return false;
    }
    if (onDecoderThread()) {
        // The decoder thread does the seek; from one of its own callbacks it would wait for itself.
        error = ERROR_NOTAVAIL;
        return false;
    }
    const int64_t frame = int64_t(bytes / bytesPerFrame());
    if (!source_->seekable() || (format_.lengthFrames >= 0 && frame > format_.lengthFrames)) {
        error = source_->seekable() ? ERROR_POSITION : ERROR_NOTAVAIL;
        return false;
    }
    std::unique_lock guard(seekLock_);
    const uint64_t serial = ++seekSerial_;
    seekTarget_ = frame;
    seekPending_ = true;
    decoderWake_.bump();
    seekDone_.wait(guard, [&] { return seekDoneSerial_ >= serial || quit_; });
    if (seekDoneSerial_ < serial || !seekSucceeded_) {
        error = ERROR_POSITION;
        return false;
    }
    return true;
}

// --- Effects and syncs -----------------------------------------------------------------------

void Channel::addEffect(std::shared_ptr<Effect> effect) {
    std::lock_guard guard(mixLock_);
    // After the last one of the same or a higher priority, so equal priorities run in order added.
    auto at = std::find_if(effects_.begin(), effects_.end(),
                           [&](const auto& other) { return other->priority < effect->priority; });
    effects_.insert(at, std::move(effect));
}

bool Channel::removeEffect(const Effect* effect) {
    std::lock_guard guard(mixLock_);
    return std::erase_if(effects_, [&](const auto& e) { return e.get() == effect; }) > 0;
}

HSYNC Channel::addSync(DWORD type, SYNCPROC proc, void* user) {
    const HSYNC handle = nextHandle();
    std::lock_guard guard(syncLock_);
    syncs_.push_back({handle, type, proc, user});
    return handle;
}

bool Channel::removeSync(HSYNC sync) {
    std::lock_guard guard(syncLock_);
    return std::erase_if(syncs_, [&](const Sync& s) { return s.handle == sync; }) > 0;
}

void Channel::fireSyncs(DWORD type) {
    std::vector<Sync> due;
    {
        std::lock_guard guard(syncLock_);
        for (const auto& sync : syncs_)
            if (sync.type == type) due.push_back(sync);
    }
    if (due.empty()) return;
    // A callback may free this channel; on the decoder thread, that thread keeps it alive.
    std::shared_ptr<Channel> self = weak_from_this().lock();
    for (const auto& sync : due) sync.proc(sync.handle, handle_, 0, sync.user);
    if (quit_ && onDecoderThread() && self) keptByOwnThread_ = std::move(self);
}

// --- Output thread ---------------------------------------------------------------------------

size_t Channel::mix(float* mix, size_t frames, MixedBlock& block, uint64_t given) {
    std::unique_lock guard(mixLock_, std::try_to_lock);
    if (!guard.owns_lock() || state_ != State::Playing) return 0;
    frames = std::min(frames, kMaxMixFrames);
    const size_t had = ring_.readable();
    // A decoder that fell behind gets time to catch up instead of having a fragment played and
    // the rest of the block filled with silence; only the stream's end plays short.
    if (had < frames && !decodedAll_) return 0;
    const size_t got = ring_.read(scratch_.data(), frames);
    mixedFrames_ += got;
    givenEnd_ = given + got;
    if (had - got < ring_.capacity() / 2 && had >= ring_.capacity() / 2) decoderWake_.bump();
    if (got < frames && decodedAll_ && ring_.readable() == 0) {
        ended_ = true;
        endSounds_ = true;
        state_ = State::Stopped;
        decoderWake_.bump();  // the decoder thread fires the end syncs, not us
    }
    if (got == 0) return 0;
    MixedPart& part = block.addPart();
    part.channel = this;
    part.frames = got;
    part.dry.assign(scratch_.begin(), scratch_.begin() + std::ptrdiff_t(got * kOutputChannels));
    applyEffects(part);
    for (size_t i = 0; i < got * kOutputChannels; ++i) mix[i] += scratch_[i];
    return got;
}

void Channel::remix(float* mix, MixedPart& part, bool restore) {
    std::copy(part.dry.begin(), part.dry.begin() + std::ptrdiff_t(part.frames * kOutputChannels), scratch_.begin());
    if (restore) {
        static const std::vector<unsigned char> kNone;
        for (auto& effect : effects_) {
            const auto end = part.effects.begin() + std::ptrdiff_t(part.effectCount);
            const auto found = std::find(part.effects.begin(), end, effect.get());
            // An effect added since starts as new.
            effect->restoreMemory(found == end ? kNone : part.memories[size_t(found - part.effects.begin())]);
        }
    }
    applyEffects(part);
    for (size_t i = 0; i < part.frames * kOutputChannels; ++i) mix[i] += scratch_[i];
}

void Channel::applyEffects(MixedPart& part) {
    if (part.effects.size() < effects_.size()) {
        part.effects.resize(effects_.size());
        part.memories.resize(effects_.size());
    }
    part.effectCount = effects_.size();
    for (size_t i = 0; i < effects_.size(); ++i) {
        part.effects[i] = effects_[i].get();
        effects_[i]->saveMemory(part.memories[i]);
    }
    for (auto& effect : effects_) effect->process(scratch_.data(), part.frames);
}

// --- Decoder thread --------------------------------------------------------------------------

void Channel::performSeek() {
    int64_t target;
    uint64_t serial;
    {
        std::lock_guard guard(seekLock_);
        target = seekTarget_;
        serial = seekSerial_;
        seekPending_ = false;
    }
    const bool ok = decoder_->seek(target);
    if (ok) {
        std::lock_guard guard(mixLock_);
        ring_.reset();
        baseFrame_ = target;
        mixedFrames_ = 0;
        givenEnd_ = 0;
        endFrame_ = -1;
        decodedAll_ = false;
        ended_ = false;
        endSounds_ = false;
        endSyncsFired_ = false;
    }
    std::lock_guard guard(seekLock_);
    seekSucceeded_ = ok;
    seekDoneSerial_ = serial;
    seekDone_.notify_all();
}

void Channel::decodeLoop() {
    const size_t block = ring_.capacity() / kDecodeBlocksPerRing;
    std::vector<float> pending;
    pending.reserve((block + 4096) * kOutputChannels);
    size_t pendingAt = 0;  // frames of `pending` already in the ring
    bool sourceDone = false;

    while (!quit_) {
        const uint32_t seen = decoderWake_.value();
        if (seekPending_) {
            performSeek();
            pending.clear();
            pendingAt = 0;
            sourceDone = false;
            continue;
        }
        if (ended_ && !endSyncsFired_) {
            endSyncsFired_ = true;
            fireSyncs(SYNC_END);
            continue;
        }
        const size_t pendingFrames = pending.size() / kOutputChannels;
        if (pendingAt < pendingFrames) {
            const size_t wrote = ring_.write(pending.data() + pendingAt * kOutputChannels, pendingFrames - pendingAt);
            pendingAt += wrote;
            if (wrote) mixerWake_.bump();
            if (pendingAt < pendingFrames) decoderWake_.wait(seen);  // ring full: wait for the output
            continue;
        }
        if (sourceDone) {
            if (!decodedAll_) {
                endFrame_ = decoder_->nextSourceFrame();
                decodedAll_ = true;
                mixerWake_.bump();
            }
            decoderWake_.wait(seen);
            continue;
        }
        // A stream that arrives as it is sent decodes nothing before it first plays: the player
        // waits for its download buffer to fill, and decoding ahead would empty it.
        if (ring_.writable() < block || (!playedOnce_ && !source_->seekable())) {
            decoderWake_.wait(seen);
            continue;
        }
        pending.clear();
        pendingAt = 0;
        sourceDone = !decoder_->decode(pending, block);
        silenceNonFinite(pending);
    }
}

}  // namespace audio::detail
