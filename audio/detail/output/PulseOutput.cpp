#include "audio/detail/output/PulseOutput.h"

#include <algorithm>

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

#include "audio/detail/output/OutputTiming.h"

namespace audio::detail {

namespace {
constexpr pa_usec_t kConnectTimeoutUs = 3 * PA_USEC_PER_SEC;
constexpr int kChannels = 2;

void signalLoop(pa_threaded_mainloop* loop) { pa_threaded_mainloop_signal(loop, 0); }
}  // namespace

std::unique_ptr<PulseOutput> PulseOutput::connect(int rate) {
    auto output = std::unique_ptr<PulseOutput>(new PulseOutput(rate));
    if (!output->open()) return nullptr;
    return output;
}

PulseOutput::PulseOutput(int rate) : rate_(rate) {}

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
    if (ok) {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<uint32_t>(rate_), kChannels};
        stream_ = pa_stream_new(context_, "Tavrino playback", &spec, nullptr);
        ok = stream_ != nullptr;
    }
    if (ok) {
        auto wake = [](pa_stream*, void* loop) { signalLoop(static_cast<pa_threaded_mainloop*>(loop)); };
        auto wakeWritable = [](pa_stream*, size_t, void* loop) {
            signalLoop(static_cast<pa_threaded_mainloop*>(loop));
        };
        pa_stream_set_state_callback(stream_, wake, loop_);
        pa_stream_set_write_callback(stream_, wakeWritable, loop_);
        const uint32_t frameBytes = kChannels * 2;
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(deviceBufferFrames(rate_)) * frameBytes;
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = attr.tlength / 2;
        minimumRequest_ = attr.minreq;
        attr.fragsize = static_cast<uint32_t>(-1);
        ok = pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                        nullptr) >= 0 &&
             waitUntil([&] { return pa_stream_get_state(stream_) == PA_STREAM_READY; },
                       [&] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)); });
    }
    if (ok) {
        // The server may have granted other sizes; never wait for more room than it can give.
        if (const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_))
            minimumRequest_ = std::min(minimumRequest_, std::max<uint32_t>(granted->tlength / 2, 4));
    }
    pa_threaded_mainloop_unlock(loop_);
    return ok;
}

PulseOutput::~PulseOutput() {
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    if (stream_) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

bool PulseOutput::write(const int16_t* frames, size_t count) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(frames);
    size_t remaining = count * kChannels * 2;
    pa_threaded_mainloop_lock(loop_);
    bool ok = true;
    while (remaining > 0) {
        if (interrupted_ || !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
            ok = false;
            break;
        }
        size_t room = pa_stream_writable_size(stream_);
        if (room == static_cast<size_t>(-1)) {
            ok = false;
            break;
        }
        // Wait for room for the whole rest (or half the buffer), not for every scrap the server
        // frees: one wake-up per block.
        if (room < std::min(remaining, size_t(minimumRequest_))) {
            pa_threaded_mainloop_wait(loop_);
            continue;
        }
        room = std::min(room, remaining);
        room -= room % (kChannels * 2);
        if (pa_stream_write(stream_, bytes, room, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            ok = false;
            break;
        }
        bytes += room;
        remaining -= room;
    }
    pa_threaded_mainloop_unlock(loop_);
    return ok;
}

void PulseOutput::discardBuffered() {
    pa_threaded_mainloop_lock(loop_);
    if (pa_operation* op = pa_stream_flush(stream_, nullptr, nullptr)) pa_operation_unref(op);
    pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::interrupt() {
    pa_threaded_mainloop_lock(loop_);
    interrupted_ = true;
    signalLoop(loop_);
    pa_threaded_mainloop_unlock(loop_);
}

}  // namespace audio::detail
