#pragma once
// Shared by the audio tests: fixtures generated with the ffmpeg command-line tool into a private
// folder, the engine rendered into a WAV file, and measurements on the samples.

#include <functional>
#include <string>
#include <vector>

#include "audio/Audio.h"

namespace audiotest {

// A folder of this test program's own, created on first use.
const std::string& workFolder();

// Runs ffmpeg to make `name` in the work folder from a lavfi source expression (unless already
// made) and returns its path. `codecArgs` chooses codec and container options.
std::string makeFixture(const std::string& name, const std::string& lavfiSource, const std::string& codecArgs);
// A tone with title/artist/comment tags "Tone <freq>", "Tavrino Tests", "made by ffmpeg".
std::string makeTone(const std::string& name, int hz, double seconds, const std::string& codecArgs);
std::string writeFile(const std::string& name, const std::string& bytes);
std::string readFile(const std::string& path);  // empty when missing

// The folder of the add-on modules.
std::string addonPath(const std::string& file);

struct Samples {
    int rate = 0;
    std::vector<float> left;  // the left channel, -1..1
    double seconds() const { return double(left.size()) / rate; }
};
Samples readWav(const std::string& path);
// Raw interleaved 16-bit little-endian stereo.
Samples fromStereo16(const std::string& bytes, int rate);

// Amplitude of `hz` in samples [from, from + count) (Goertzel), as a sine's peak value.
double toneAmplitude(const Samples& s, double hz, double fromSeconds, double lengthSeconds);
double rms(const Samples& s, double fromSeconds, double lengthSeconds);

// Plays `file` through a fresh Init with the WAV output until it ends, letting `setup` act on
// the stream first, and returns what the output received. The engine is freed afterwards.
Samples render(const std::string& file, const std::function<void(audio::HSTREAM)>& setup = {});

// Waits (polling, bounded) until the channel stops; false on timeout.
bool waitUntilStopped(audio::DWORD handle, double timeoutSeconds = 30);

// Sets TAVRINO_AUDIO_SPEED so that simulated devices run faster than real time.
void useFastClock(double factor);

}  // namespace audiotest
