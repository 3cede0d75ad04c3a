#include "audio/detail/output/PulseOutput.h"

#include "audio/detail/output/RewriteReach.h"

#include <algorithm>

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

namespace audio::detail {

namespace {
constexpr pa_usec_t kConnectTimeoutUs = 3 * PA_USEC_PER_SEC;
constexpr int kChannels = 2;
constexpr size_t kFrameBytes = kChannels * 2;

// The balance between wake-ups and how soon a change is heard. Without a latency request the
// server runs the sink's own buffer at (queue - 2 x request) and wakes once per sink period to
// take from the queue; each request is answered with a single write. Measured on a null sink
// beside pacat (the server's defaults: a 2 s queue, 20 ms requests, sink at 1.96 s):
//   queue/request 180/5 ms: sink 170 ms, 22-23 wake-ups/s, server CPU 1.4-3.9x pacat's
//   2000/20:                sink 1.96 s, as pacat
// A long queue would make a change heard seconds late, so a change has what is queued beyond a
// short margin mixed again and written over it (RewriteReach.h): heard within about 0.1 s.
constexpr int kQueueMs = 2000;
constexpr int kRequestMs = 20;
// How much is mixed at a time: a request is filled in several blocks.
constexpr int kBlockMs = 45;
// What may be queued at most: the queue, the sink's buffer and a request in flight.
constexpr int kAheadMs = 2 * kQueueMs + 100;

// The server's timing comes by itself and is carried forward in between, so how much of what was
// written is still to be heard is known at any time (HeardClock).
constexpr auto kStreamFlags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);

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

size_t PulseOutput::rerenderFrames() const { return framesIn(rate_, kAheadMs); }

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
    while (!ready() && !failed() && !timedOut_ && !interrupted_) pa_threaded_mainloop_wait(loop_);
    const bool ok = ready() && !interrupted_;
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

pa_buffer_attr PulseOutput::bufferAttr() const {
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(framesIn(rate_, kQueueMs) * kFrameBytes);
    attr.minreq = static_cast<uint32_t>(framesIn(rate_, kRequestMs) * kFrameBytes);
    // Playback starts a request short of full, so it never waits on the last one.
    attr.prebuf = attr.tlength - attr.minreq;
    attr.fragsize = static_cast<uint32_t>(-1);
    return attr;
}

bool PulseOutput::streamReady() const {
    return stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY;
}

// A stop or a pause may come while the stream is being opened: it closes or corks that stream.
bool PulseOutput::openStream() {
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) return false;
    const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(rate_), kChannels};
    pa_stream* const opening = pa_stream_new(context_, "Tavrino playback", &spec, nullptr);
    if (!opening) return false;
    stream_ = opening;
    corked_ = false;
    idle_ = false;
    flushed_ = false;
    pa_stream_set_state_callback(
        stream_, [](pa_stream*, void* self) { signalLoop(static_cast<PulseOutput*>(self)->loop_); }, this);
    const pa_buffer_attr attr = bufferAttr();
    const bool ok =
        pa_stream_connect_playback(stream_, nullptr, &attr, kStreamFlags, nullptr, nullptr) >= 0 &&
        waitUntil([&] { return stream_ == opening && pa_stream_get_state(opening) == PA_STREAM_READY; },
                  [&] { return stream_ != opening || !PA_STREAM_IS_GOOD(pa_stream_get_state(opening)); });
    if (!ok) {
        if (stream_ == opening) closeStream();
        return false;
    }
    pa_stream_set_latency_update_callback(
        stream_, [](pa_stream*, void* self) { static_cast<PulseOutput*>(self)->reportHeld(); }, this);
    // Set once ready, so the server's first request is filled by our caller, after the block
    // that opened the stream.
    pa_stream_set_write_callback(
        stream_,
        [](pa_stream*, size_t bytes, void* self) {
            auto* output = static_cast<PulseOutput*>(self);
            if (!output->idle_) output->fill(bytes);
        },
        this);
    return true;
}

void PulseOutput::closeStream() {
    if (drainOp_) {
        pa_operation_cancel(drainOp_);
        pa_operation_unref(drainOp_);
        drainOp_ = nullptr;
    }
    if (forget_) forget_();
    timingAsked_ = false;
    changedAgain_ = false;
    if (!stream_) return;
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_latency_update_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
    corked_ = false;
    idle_ = false;
    if (clock_) clock_->setHeld(0, false);
    signalLoop(loop_);  // an opening waits no more
}

PulseOutput::~PulseOutput() {
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    render_ = nullptr;
    rerender_ = nullptr;
    forget_ = nullptr;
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

bool PulseOutput::startPulling(Render render, Rerender rerender, Forget forget, HeardClock& clock) {
    pa_threaded_mainloop_lock(loop_);
    clock_ = &clock;
    render_ = std::move(render);
    rerender_ = std::move(rerender);
    forget_ = std::move(forget);
    first_.assign(blockFrames() * kChannels, 0);
    rewritten_.assign(rerenderFrames() * kChannels, 0);
    pa_threaded_mainloop_unlock(loop_);
    return true;
}

void PulseOutput::stopPulling() {
    pa_threaded_mainloop_lock(loop_);
    render_ = nullptr;
    rerender_ = nullptr;
    forget_ = nullptr;
    pa_threaded_mainloop_unlock(loop_);
}

// A closed stream opens only when a block has sound, so a wake-up with nothing to play costs the
// server nothing. A stream that went idle takes what it can now; when that is nothing, its next
// request looks again.
void PulseOutput::soundMayFollow() {
    pa_threaded_mainloop_lock(loop_);
    if (render_ && !interrupted_ && pa_context_get_state(context_) == PA_CONTEXT_READY) {
        if (!stream_) {
            const size_t frames = first_.size() / kChannels;
            if (renderInto(first_.data(), frames) > 0 && openStream() &&
                pa_stream_write(stream_, first_.data(), frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) >= 0) {
                const size_t room = pa_stream_writable_size(stream_);
                if (room != static_cast<size_t>(-1)) fill(room);
            }
        } else if (idle_ && streamReady()) {
            idle_ = false;
            const size_t room = pa_stream_writable_size(stream_);
            if (room != static_cast<size_t>(-1)) fill(room);
        }
    }
    pa_threaded_mainloop_unlock(loop_);
}

size_t PulseOutput::renderInto(int16_t* frames, size_t count) {
    const size_t got = render_(frames, count);
    if (got == 0) return 0;
    ++renders_;
    idle_ = false;
    flushed_ = false;
    if (corked_) uncork();  // a channel plays again
    return got;
}

// Renders what the server asked for straight into its buffer, a block at a time, and hands it over
// in one write. A corked stream is asked for the long paused queue: what it asked for before it
// was uncorked here is not filled.
void PulseOutput::fill(size_t bytes) {
    const size_t block = blockFrames() * kFrameBytes;
    const bool wasCorked = corked_;
    const auto uncorkedHere = [&] { return wasCorked && !corked_; };
    while (render_ && streamReady() && bytes >= kFrameBytes && !uncorkedHere()) {
        void* data = nullptr;
        size_t size = bytes / kFrameBytes * kFrameBytes;
        if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data) return;
        size = std::min(size, bytes) / kFrameBytes * kFrameBytes;
        auto* frames = static_cast<int16_t*>(data);
        size_t rendered = 0;
        bool ended = false;
        while (rendered < size && !uncorkedHere()) {
            const size_t want = std::min(size - rendered, block);
            if (renderInto(frames + rendered / sizeof(int16_t), want / kFrameBytes) == 0) {
                ended = true;
                break;
            }
            rendered += want;
        }
        if (rendered == 0) {
            pa_stream_cancel_write(stream_);
        } else if (pa_stream_write(stream_, data, rendered, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            return;
        }
        reportHeld();
        if (ended || size == 0) {
            if (size != 0) goIdle();
            return;
        }
        bytes -= rendered;
    }
}

// A flushed stream waits to be filled again before it plays, so a drain would never end: a stream
// emptied while nothing plays is closed. Not from inside its own callback: on the next turn.
void PulseOutput::goIdle() {
    idle_ = true;
    if (flushed_) {
        pa_mainloop_api_once(
            pa_threaded_mainloop_get_api(loop_),
            [](pa_mainloop_api*, void* self) {
                auto* output = static_cast<PulseOutput*>(self);
                if (output->idle_ && output->flushed_) output->closeStream();
            },
            this);
    } else if (!drainOp_) {
        drain();
    }
}

void PulseOutput::discardBuffered() {
    pa_threaded_mainloop_lock(loop_);
    flushed_ = true;
    if (corked_ || idle_ || !streamReady()) {
        closeStream();
    } else {
        forget(pa_stream_flush(stream_, nullptr, nullptr));
        if (forget_) forget_();
        if (clock_) clock_->setHeld(0, false);
    }
    pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::hold() {
    pa_threaded_mainloop_lock(loop_);
    if (streamReady() && !corked_) {
        forget(pa_stream_cork(stream_, 1, nullptr, nullptr));  // what is queued stays
        corked_ = true;
        reportHeld();
    }
    pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::resume() {
    pa_threaded_mainloop_lock(loop_);
    if (corked_) uncork();
    pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::uncork() {
    if (streamReady()) forget(pa_stream_cork(stream_, 0, nullptr, nullptr));
    corked_ = false;
    reportHeld();
}

// Draining also starts a stream that holds less than the server waits for before it plays.
void PulseOutput::drain() {
    drainFrom_ = renders_;
    drainOp_ = pa_stream_drain(
        stream_, [](pa_stream*, int, void* self) { static_cast<PulseOutput*>(self)->drained(); }, this);
}

// On the mainloop's thread. A stream that played out with nothing rendered since is closed; one
// that had sound meanwhile is drained again, since a render found nothing after it.
void PulseOutput::drained() {
    forget(drainOp_);
    drainOp_ = nullptr;
    if (!idle_ || !stream_ || corked_) return;
    if (renders_ != drainFrom_) {
        drain();
        return;
    }
    closeStream();
}

// How far the server has played is asked first: what is queued beyond the margin is replaced. A
// change that comes while that answer is on its way is taken by a rewrite after it.
void PulseOutput::soundChanged() {
    pa_threaded_mainloop_lock(loop_);
    if (timingAsked_) changedAgain_ = true;
    else askTiming();
    pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::askTiming() {
    if (!streamReady() || !rerender_) return;
    pa_operation* asked = pa_stream_update_timing_info(
        stream_,
        [](pa_stream*, int success, void* self) {
            auto* output = static_cast<PulseOutput*>(self);
            if (!output->timingAsked_) return;  // the stream was closed meanwhile
            output->timingAsked_ = false;
            if (success) output->rewrite();
            if (output->changedAgain_) {
                output->changedAgain_ = false;
                output->askTiming();
            }
        },
        this);
    timingAsked_ = asked != nullptr;
    forget(asked);
}

// Written relative to the end of the queue, so the queue ends where it did and the next request
// follows on; only where the new mix starts depends on how far the server has played.
void PulseOutput::rewrite() {
    if (!streamReady() || !rerender_) return;
    pa_usec_t ahead = 0;
    int behind = 0;
    if (pa_stream_get_latency(stream_, &ahead, &behind) < 0) return;
    const size_t frames = std::min(framesToRewrite(ahead, behind != 0, rate_), rewritten_.size() / kChannels);
    if (frames == 0) return;
    const size_t mixed = rerender_(rewritten_.data(), frames);
    if (mixed == 0) return;
    const size_t bytes = mixed * kFrameBytes;
    (void)pa_stream_write(stream_, rewritten_.data(), bytes, nullptr, -int64_t(bytes), PA_SEEK_RELATIVE);
}

void PulseOutput::reportHeld() {
    if (!clock_) return;
    if (!streamReady()) {
        clock_->setHeld(0, false);
        return;
    }
    pa_usec_t ahead = 0;
    int behind = 0;
    // Before the server's first timing, what was written is held and plays on from now.
    if (pa_stream_get_latency(stream_, &ahead, &behind) < 0) {
        clock_->setPlaying(!corked_);
        return;
    }
    clock_->setHeld(behind ? 0 : uint64_t(ahead) * uint64_t(rate_) / PA_USEC_PER_SEC, !corked_);
}

void PulseOutput::interrupt() {
    pa_threaded_mainloop_lock(loop_);
    interrupted_ = true;
    signalLoop(loop_);
    pa_threaded_mainloop_unlock(loop_);
}

}  // namespace audio::detail
