/*
 * Chooses and opens the output, the environment variable overriding the device number, and
 * supplies the base class defaults for block size and for the road an output does not take.
 */
#include <cstdlib>
#include <string>

#include "audio/Audio.h"
#include "audio/detail/output/NullOutput.h"
#include "audio/detail/output/Output.h"
#include "audio/detail/output/OutputTiming.h"
#include "audio/detail/output/PulseOutput.h"
#include "audio/detail/output/WavOutput.h"

namespace audio::detail {

namespace {
constexpr int kWavRate = 44100;  // the WAV output always has this rate, whatever Init asked
}

// Half of what the device buffers: it never runs below half full.
size_t Output::blockFrames() const { return deviceBufferFrames(rate()) / 2; }

bool Output::write(const int16_t*, size_t) { return false; }

bool Output::startPulling(Render, Rerender, Forget, HeardClock&) { return false; }

// Writes error only on failure; on success it keeps the caller's value.
std::unique_ptr<Output> openOutput(int device, int rate, int& error) {
    const char* choice = std::getenv("TAVRINO_AUDIO_OUTPUT");
    // getenv returns null when unset, which std::string cannot take; an unrecognised value falls
    // through to the device number.
    const std::string chosen = choice ? choice : "";
    if (chosen == "null") return std::make_unique<NullOutput>(rate);
    // Searching from position 0 matches only a prefix: "wav:out.wav" yields the path "out.wav".
    if (chosen.rfind("wav:", 0) == 0) {
        auto wav = WavOutput::create(chosen.substr(4), kWavRate);
        if (!wav) error = ERROR_FILEOPEN;
        return wav;
    }
    if (device == 0) return std::make_unique<NullOutput>(rate);
    if (device != -1 && device != 1) {
        error = ERROR_DEVICE;
        return nullptr;
    }
    auto pulse = PulseOutput::connect(rate);
    if (!pulse) error = ERROR_DRIVER;
    return pulse;
}

}  // namespace audio::detail
