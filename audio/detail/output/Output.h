#pragma once
// What the mixer needs from a sound output. Every output takes 16-bit interleaved stereo at the
// rate it was opened with. Only the mixer thread calls write(); any thread may call interrupt().
//
// write() blocks until the device has room (this is what paces playback in real time); it must
// never call back into the engine.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace audio::detail {

class Output {
public:
    virtual ~Output() = default;

    virtual int rate() const = 0;
    // False once the device has failed; the mixer then drops what it mixes.
    virtual bool write(const int16_t* frames, size_t count) = 0;
    // How much the mixer should mix and write at a time.
    virtual size_t blockFrames() const;
    // Drops what is buffered but not yet heard, and the rest of a write in progress (stop, seek).
    virtual void discardBuffered() {}
    // Silences the device at once, keeping what is buffered for the next write (pause).
    virtual void hold() {}
    // Undoes hold() (a write does too).
    virtual void resume() {}
    // Nothing more to write for now: what is buffered plays out, then the device may sleep.
    virtual void idle() {}
    // Makes a blocked write() return at once; later writes return at once too.
    virtual void interrupt() = 0;
};

// The output chosen by TAVRINO_AUDIO_OUTPUT ("null", "wav:PATH") or else by the device number
// (0: null, -1 or 1: PulseAudio). Null with an error code when the device cannot be opened.
std::unique_ptr<Output> openOutput(int device, int rate, int& error);

}  // namespace audio::detail
