#pragma once
// The default device: a playback stream on the PulseAudio server (PipeWire serves the same
// protocol). Asks for about 200 ms of buffering; connecting gives up after a short timeout, so a
// server that does not answer never hangs Init.

#include <cstdint>
#include <memory>

#include "audio/detail/output/Output.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace audio::detail {

class PulseOutput : public Output {
public:
    // Null when no server answers in time.
    static std::unique_ptr<PulseOutput> connect(int rate);
    ~PulseOutput() override;

    int rate() const override { return rate_; }
    bool write(const int16_t* frames, size_t count) override;
    void discardBuffered() override;
    void interrupt() override;

private:
    explicit PulseOutput(int rate);
    bool open();
    // Waits (mainloop locked) until ready() or failed() or the deadline passes.
    template <typename Ready, typename Failed>
    bool waitUntil(Ready ready, Failed failed);

    int rate_;
    pa_threaded_mainloop* loop_ = nullptr;
    // Guarded by the mainloop lock:
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool interrupted_ = false;
    bool timedOut_ = false;
    uint32_t minimumRequest_ = 0;  // bytes
};

}  // namespace audio::detail
