#pragma once
// The default device: a playback stream on the PulseAudio server (PipeWire serves the same
// protocol). Connecting to the server gives up after a short timeout, so a server that does not
// answer never hangs Init.
//
// Light on the server: the stream exists only while there is sound to hear. It is opened by the
// first write, corked by hold() and closed once it has played out after idle(). Its buffering
// lets the server's sink run at a long latency (no low-latency request), while what the mixer
// writes is still heard within about a quarter of a second, so volume and effect changes follow
// the user's hand.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/detail/output/Output.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_operation;
struct pa_buffer_attr;

namespace audio::detail {

class PulseOutput : public Output {
public:
    // Null when no server answers in time.
    static std::unique_ptr<PulseOutput> connect(int rate);
    ~PulseOutput() override;

    int rate() const override { return rate_; }
    size_t blockFrames() const override;
    bool write(const int16_t* frames, size_t count) override;
    void discardBuffered() override;
    void hold() override;
    void resume() override;
    void idle() override;
    void interrupt() override;

private:
    explicit PulseOutput(int rate);
    bool open();
    // The following run with the mainloop locked.
    pa_buffer_attr bufferAttr(int queueMs) const;
    bool openStream();
    void closeStream();
    void uncork();
    void drain();
    void drained();
    void sendStaged(bool evenBeyondRoom);
    void dropStaged();
    // Waits until ready() or failed() or the deadline passes.
    template <typename Ready, typename Failed>
    bool waitUntil(Ready ready, Failed failed);

    int rate_;
    pa_threaded_mainloop* loop_ = nullptr;
    // Guarded by the mainloop lock:
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_operation* drainOp_ = nullptr;
    bool interrupted_ = false;
    bool timedOut_ = false;
    bool corked_ = false;
    bool dropWrite_ = false;      // a flush asked the write in progress to give up its rest
    bool idleWanted_ = false;     // idle() came and no write since
    bool flushed_ = false;        // discardBuffered() came and no write since
    uint64_t writes_ = 0;         // counts write() calls, so a drain knows whether it is stale
    uint64_t drainFrom_ = 0;      // writes_ when the pending drain was asked
    std::vector<uint8_t> staged_;  // a block waiting for the server to ask for it
    size_t stagedAt_ = 0;          // bytes of it already sent
};

}  // namespace audio::detail
