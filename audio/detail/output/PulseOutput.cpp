#include "audio/detail/output/PulseOutput.h"

#include <algorithm>

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

namespace audio::detail {

namespace {
constexpr pa_usec_t kConnectTimeoutUs = 3 * PA_USEC_PER_SEC;
constexpr int kChannels = 2;
constexpr size_t kFrameBytes = kChannels * 2;

// The server keeps the sink's own buffer at (queue - 2 x request) = 80 ms, near other players'
// (a shorter one makes it wake hundreds of times a second), and our queue on top of it. Each
// request wakes us, so requests are a whole block. A change the mixer makes is heard after at
// most one block, the queue and the sink's buffer: 40 + 160 + 80 ms, under the 300 ms within
// which a volume or equalizer move should be heard.
constexpr int kQueueMs = 160;
constexpr int kRequestMs = 40;
constexpr int kBlockMs = 40;
constexpr int kPausedQueueMs = 2000;

size_t framesIn(int rate, int ms) { return size_t(rate) * size_t(ms) / 1000; }

void signalLoop(pa_threaded_mainloop* loop) { pa_threaded_mainloop_signal(loop, 0); }

void forget(pa_operation* op) {
    if (op) pa_operation_unref(op);
}
}  // namespace

std::unique_ptr<PulseOutput> PulseOutput::connect(int rate) {
    auto output = std::unique_ptr<PulseOutput>(new PulseOutput(rate));
    if (!output->open()) return nullptr;
    return output;
}

PulseOutput::PulseOutput(int rate) : rate_(rate) {}

size_t PulseOutput::blockFrames() const { return framesIn(rate_, kBlockMs); }

template <typename Ready, typename Failed>
bool PulseOutput::waitUntil(Ready ready, Failed failed) {
    timedOut_ = false;
    pa_time_event* timer = pa_context_rttime_new(
        context_, pa_rtclock_now() + kConnectTimeoutUs,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
            auto* output = static_cast<PulseOutput*>(self);
            output->timedOut_ = true;
            signalLoop(output->loop_);
        },
        this);
    while (!ready() && !failed() && !timedOut_) pa_threaded_mainloop_wait(loop_);
    const bool ok = ready();
    if (timer) pa_threaded_mainloop_get_api(loop_)->time_free(timer);
    return ok;
}

// Only the server connection: the stream waits for the first sound.
bool PulseOutput::open() {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return false;
    if (pa_threaded_mainloop_start(loop_) < 0) return false;
    pa_threaded_mainloop_lock(loop_);
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Tavrino");
    bool ok = context_ != nullptr;
    if (ok) {
        pa_context_set_state_callback(
            context_, [](pa_context*, void* loop) { signalLoop(static_cast<pa_threaded_mainloop*>(loop)); },
            loop_);
        ok = pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
             waitUntil([&] { return pa_context_get_state(context_) == PA_CONTEXT_READY; },
                       [&] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)); });
    }
    pa_threaded_mainloop_unlock(loop_);
    return ok;
}

pa_buffer_attr PulseOutput::bufferAttr(int queueMs) const {
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(framesIn(rate_, queueMs) * kFrameBytes);
    // Playback starts once a block short of full, so a block waiting for the server's request
    // never waits on a stream that has not started.
    attr.prebuf = attr.tlength - static_cast<uint32_t>(framesIn(rate_, kBlockMs) * kFrameBytes);
    attr.minreq = static_cast<uint32_t>(framesIn(rate_, kRequestMs) * kFrameBytes);
    attr.fragsize = static_cast<uint32_t>(-1);
    return attr;
}

bool PulseOutput::openStream() {
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) return false;
    const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(rate_), kChannels};
    stream_ = pa_stream_new(context_, "Tavrino playback", &spec, nullptr);
    if (!stream_) return false;
    pa_stream_set_state_callback(
        stream_, [](pa_stream*, void* self) { signalLoop(static_cast<PulseOutput*>(self)->loop_); }, this);
    pa_stream_set_write_callback(
        stream_, [](pa_stream*, size_t, void* self) { static_cast<PulseOutput*>(self)->sendStaged(false); }, this);
    const pa_buffer_attr attr = bufferAttr(kQueueMs);
    const bool ok =
        pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr, nullptr) >= 0 &&
        waitUntil([&] { return pa_stream_get_state(stream_) == PA_STREAM_READY; },
                  [&] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)); });
    if (!ok) closeStream();
    corked_ = false;
    return ok;
}

void PulseOutput::closeStream() {
    if (drainOp_) {
        pa_operation_cancel(drainOp_);
        pa_operation_unref(drainOp_);
        drainOp_ = nullptr;
    }
    if (!stream_) return;
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
    corked_ = false;
    dropStaged();  // and a waiting write looks again
}

PulseOutput::~PulseOutput() {
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    closeStream();
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

// A block is written at once while the stream fills; after that it waits here until the server
// asks for more and the write callback sends it, so each request wakes our mainloop thread once
// (a write from this thread would wake it a second time to send).
bool PulseOutput::write(const int16_t* frames, size_t count) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(frames);
    const size_t size = count * kFrameBytes;
    pa_threaded_mainloop_lock(loop_);
    ++writes_;
    idleWanted_ = false;
    dropWrite_ = false;
    flushed_ = false;
    bool ok = !interrupted_ && (stream_ || openStream());
    if (ok && corked_) uncork();
    auto usable = [&] { return !interrupted_ && stream_ && PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)); };
    while (ok && !staged_.empty() && !dropWrite_) {
        if (!usable()) ok = false;
        else pa_threaded_mainloop_wait(loop_);
    }
    if (ok && !dropWrite_) {  // after a flush meanwhile, the block is stale
        ok = usable();
        const size_t room = ok ? pa_stream_writable_size(stream_) : 0;
        if (ok && room != static_cast<size_t>(-1) && room >= size)
            ok = pa_stream_write(stream_, bytes, size, nullptr, 0, PA_SEEK_RELATIVE) >= 0;
        else if (ok)
            staged_.assign(bytes, bytes + size);
    }
    pa_threaded_mainloop_unlock(loop_);
    return ok;
}

// On the mainloop's thread (or with its lock): sends what of the staged block fits.
void PulseOutput::sendStaged(bool evenBeyondRoom) {
    if (stagedAt_ >= staged_.size() || !stream_) return;
    const size_t room = pa_stream_writable_size(stream_);
    if (room == static_cast<size_t>(-1)) return;
    size_t n = staged_.size() - stagedAt_;
    if (!evenBeyondRoom) n = std::min(n, room - room % kFrameBytes);
    if (n == 0 || pa_stream_write(stream_, staged_.data() + stagedAt_, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
    stagedAt_ += n;
    if (stagedAt_ == staged_.size()) dropStaged();
}

void PulseOutput::dropStaged() {
    staged_.clear();  // keeps its capacity: no allocation per block
    stagedAt_ = 0;
    signalLoop(loop_);
}

// A flushed stream waits to be filled again before it plays, so a drain would never end: a stream
// emptied while the mixer has nothing to write is closed at once.
void PulseOutput::discardBuffered() {
    pa_threaded_mainloop_lock(loop_);
    dropWrite_ = true;
    flushed_ = true;
    dropStaged();
    if (corked_ || idleWanted_) {
        closeStream();
    } else if (stream_) {
        forget(pa_stream_flush(stream_, nullptr, nullptr));
        signalLoop(loop_);
    }
    pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::hold() {
    pa_threaded_mainloop_lock(loop_);
    if (stream_ && !corked_) {
        forget(pa_stream_cork(stream_, 1, nullptr, nullptr));
        // A corked stream still holds the sink to its latency; a long one lets the server sleep
        // while the player is paused. What is queued stays.
        const pa_buffer_attr sleepy = bufferAttr(kPausedQueueMs);
        forget(pa_stream_set_buffer_attr(stream_, &sleepy, nullptr, nullptr));
        corked_ = true;
    }
    pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::resume() {
    pa_threaded_mainloop_lock(loop_);
    if (corked_) uncork();
    pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::uncork() {
    if (stream_) {
        const pa_buffer_attr attr = bufferAttr(kQueueMs);
        forget(pa_stream_set_buffer_attr(stream_, &attr, nullptr, nullptr));
        forget(pa_stream_cork(stream_, 0, nullptr, nullptr));
    }
    corked_ = false;
}

void PulseOutput::idle() {
    pa_threaded_mainloop_lock(loop_);
    idleWanted_ = true;
    if (flushed_) {
        closeStream();
    } else if (stream_) {
        sendStaged(true);  // the last block goes now, not at a request that may never come
        if (!drainOp_) drain();
    }
    pa_threaded_mainloop_unlock(loop_);
}

// Draining also starts a stream that holds less than the server waits for before it plays.
void PulseOutput::drain() {
    drainFrom_ = writes_;
    drainOp_ = pa_stream_drain(
        stream_, [](pa_stream*, int, void* self) { static_cast<PulseOutput*>(self)->drained(); }, this);
}

// On the mainloop's thread. A stream that played out with nothing written since is closed; one
// written to meanwhile is drained again, since the mixer asked for idle after those writes.
void PulseOutput::drained() {
    forget(drainOp_);
    drainOp_ = nullptr;
    if (!idleWanted_ || !stream_ || corked_) return;
    if (writes_ != drainFrom_) {
        drain();
        return;
    }
    closeStream();
}

void PulseOutput::interrupt() {
    pa_threaded_mainloop_lock(loop_);
    interrupted_ = true;
    signalLoop(loop_);
    pa_threaded_mainloop_unlock(loop_);
}

}  // namespace audio::detail
