#pragma once
// What the mixer needs from a sound output. Every output takes 16-bit interleaved stereo at the
// rate it was opened with. An output takes its sound by one of two roads:
//
// Push (the default): the mixer thread mixes a block and calls write(), which blocks until the
// device has room (this is what paces playback in real time). Only the mixer thread calls write()
// and idle(); write() must never call back into the engine.
//
// Pull (an output whose device asks for sound): the mixer hands the output a render function once
// (startPulling) and afterwards only tells it, from the mixer thread, that there may be sound
// again (soundMayFollow). The output calls render itself, on a thread of its own or in
// soundMayFollow, never two calls at once and never after stopPulling() returned; a render never
// blocks. When render finds nothing to play the output writes nothing and goes idle by itself
// (what it holds plays out, then the device may sleep) until the next soundMayFollow or request.
//
// An output on the pull road that holds much may also replace what it holds and has not played
// yet (soundChanged): it has the last frames it took mixed again by rerender, with the parameters of
// now, and tells the mixer by forget() when what it took so far is gone (flushed, closed) and must
// not be mixed again. Render, rerender and forget are never called two at once.
//
// On both roads any thread may call discardBuffered(), hold(), resume() and interrupt().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audio/detail/HeardClock.h"

namespace audio::detail {

class Output {
public:
    // Mixes the next `count` frames (at most blockFrames()) into `frames`, padded with silence
    // after a stream's end; returns how many of them had sound. 0: nothing plays, nothing written.
    using Render = std::function<size_t(int16_t* frames, size_t count)>;
    // Mixes again the last frames rendered, at most `count`, into `frames`; returns how many: they
    // end where the last render ended. 0: none can be mixed again now.
    using Rerender = std::function<size_t(int16_t* frames, size_t count)>;
    using Forget = std::function<void()>;

    virtual ~Output() = default;

    virtual int rate() const = 0;
    // How much the mixer should mix at a time (and the most a render is asked for).
    virtual size_t blockFrames() const;

    // Push road. False once the device has failed; the mixer then drops what it mixes.
    virtual bool write(const int16_t* frames, size_t count);
    // Push road: nothing more to write for now; what is buffered plays out, then the device may sleep.
    virtual void idle() {}

    // Pull road. False (the default): the output takes the push road and never calls render.
    // An output that holds much tells `clock` how much of what it was given it still holds.
    virtual bool startPulling(Render render, Rerender rerender, Forget forget, HeardClock& clock);
    // How many of the last frames rendered the output may ask to have mixed again (0: none).
    virtual size_t rerenderFrames() const { return 0; }
    // The volume or an effect changed: what is held and not yet heard is mixed again, if the output
    // can. Only the mixer thread calls it.
    virtual void soundChanged() {}
    // There may be sound again (a channel started, a decoder delivered, the output was started):
    // the device is opened if it was closed, and given what it can take now if it went idle.
    virtual void soundMayFollow() {}
    // Waits for a render in progress; none follows. Any thread but the one rendering.
    virtual void stopPulling() {}

    // Drops what is buffered but not yet heard, and the rest of a write in progress (stop, seek).
    virtual void discardBuffered() {}
    // Silences the device at once, keeping what is buffered for the next sound (pause).
    virtual void hold() {}
    // Undoes hold() (sound written or rendered does too).
    virtual void resume() {}
    // Makes a blocked write() or an opening device give up at once; later calls give up too.
    virtual void interrupt() = 0;
};

// The output chosen by TAVRINO_AUDIO_OUTPUT ("null", "wav:PATH") or else by the device number
// (0: null, -1 or 1: PulseAudio). Null with an error code when the device cannot be opened.
std::unique_ptr<Output> openOutput(int device, int rate, int& error);

}  // namespace audio::detail
