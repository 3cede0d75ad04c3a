#pragma once
// The default device: a playback stream on the PulseAudio server (PipeWire serves the same
// protocol). Connecting to the server gives up after a short timeout, so a server that does not
// answer never hangs Init.
//
// It takes the pull road: when the server asks for sound, the mainloop's thread renders exactly
// what was asked straight into the server's buffer, so one thread wakes per request and nothing
// waits in between. Every render runs with the mainloop lock held, which is what serializes them.
//
// Light on the server: the stream exists only while there is sound to hear. It is opened when
// there may be sound and a render finds some, corked by hold(), and closed once it has played out
// after a render found nothing. It buffers seconds, as a plain player with no controls would, so
// the server's sink runs at a long latency and wakes seldom; volume and effect changes still
// follow the user's hand because soundChanged() has what is buffered beyond a short margin mixed
// again and written over the old (the server rewinds its sink to play it).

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
    bool startPulling(Render render, Rerender rerender, Forget forget, HeardClock& clock) override;
    size_t rerenderFrames() const override;
    void soundChanged() override;
    void soundMayFollow() override;
    void stopPulling() override;
    void discardBuffered() override;
    void hold() override;
    void resume() override;
    void interrupt() override;

private:
    explicit PulseOutput(int rate);
    bool open();
    // The following run with the mainloop locked.
    pa_buffer_attr bufferAttr() const;
    bool streamReady() const;
    bool openStream();
    void closeStream();
    void uncork();
    size_t renderInto(int16_t* frames, size_t count);
    void fill(size_t bytes);
    void goIdle();
    void drain();
    void drained();
    void askTiming();
    void rewrite();
    void reportHeld();
    // Waits until ready() or failed() or the deadline passes, or interrupt() comes.
    template <typename Ready, typename Failed>
    bool waitUntil(Ready ready, Failed failed);

    int rate_;
    pa_threaded_mainloop* loop_ = nullptr;
    // Guarded by the mainloop lock:
    Render render_;
    Rerender rerender_;
    Forget forget_;
    HeardClock* clock_ = nullptr;
    std::vector<int16_t> rewritten_;
    bool timingAsked_ = false;     // a timing update is on its way; the rewrite follows it
    bool changedAgain_ = false;    // and the sound changed again since it was asked
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_operation* drainOp_ = nullptr;
    bool interrupted_ = false;
    bool timedOut_ = false;
    bool corked_ = false;
    bool idle_ = false;            // the last render found nothing: the stream plays out
    bool flushed_ = false;         // discardBuffered() came and no sound since
    uint64_t renders_ = 0;         // renders with sound, so a drain knows whether it is stale
    uint64_t drainFrom_ = 0;       // renders_ when the pending drain was asked
    std::vector<int16_t> first_;   // the block that decides whether a closed stream opens
};

}  // namespace audio::detail
