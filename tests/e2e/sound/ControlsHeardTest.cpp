// What the user does is heard promptly on the real sound server, although the output buffers
// enough for the server to sleep between requests: a private PulseAudio with a null sink, whose
// monitor is read live, so each action is placed in the recording at the moment it was made.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
#include "LiveMonitor.h"
#include "PrivateSoundServer.h"
#include "audio/Audio.h"

using namespace audio;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 44100;

// One action on a playing tone and what it must do to the tone's level.
struct Case {
    const char* name;
    int hz;                                  // the tone listened for
    std::function<void(HSTREAM)> prepare;    // before the action, while recording
    std::function<void(HSTREAM)> act;
    double lowest, highest;                  // the tone's level after the action, relative to before
};

std::string caseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

void setEqGain(HSTREAM stream, float gain) {
    static HFX band = 0;
    if (gain == 0.0f) band = ChannelSetFX(stream, FX_DX8_PARAMEQ, 1);
    DX8_PARAMEQ p{1000.0f, 12.0f, gain};
    (void)FXSetParameters(band, &p);
}

const Case kCases[] = {
    {"PauseSilencesAtOnce", 440, {}, [](HSTREAM s) { (void)ChannelPause(s); }, 0.0, 0.05},
    {"PlayAfterPauseSoundsAtOnce", 440,
     [](HSTREAM s) {
         (void)ChannelPause(s);
         std::this_thread::sleep_for(600ms);
     },
     [](HSTREAM s) { (void)ChannelPlay(s, false); }, 0.8, 1.2},
    {"StopSilencesAtOnce", 440, {}, [](HSTREAM s) { (void)ChannelStop(s); }, 0.0, 0.05},
    {"StopOfTheOutputSilencesAtOnce", 440, {}, [](HSTREAM) { (void)Stop(); }, 0.0, 0.05},
    // The file turns from 440 Hz to 880 Hz at 5 s: after the move only 880 Hz is left.
    {"SeekIsHeardAtOnce", 440, {}, [](HSTREAM s) { (void)ChannelSetPosition(s, ChannelSeconds2Bytes(s, 7.0), POS_BYTE); },
     0.0, 0.05},
    {"VolumeChangeIsHeardAtOnce", 440, {}, [](HSTREAM) { (void)SetVolume(0.25f); }, 0.2, 0.3},
    // -15 dB at the tone's own frequency leaves about 0.18 of it.
    {"EqualizerChangeIsHeardAtOnce", 1000, [](HSTREAM s) { setEqGain(s, 0.0f); },
     [](HSTREAM s) { setEqGain(s, -15.0f); }, 0.12, 0.25},
};

class ControlsHeard : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        if (!audiotest::installed("pulseaudio") || !audiotest::installed("parec")) return;
        server_ = std::make_unique<audiotest::PrivateSoundServer>(audiotest::workFolder() + "/pulse");
        ::setenv("PULSE_SERVER", server_->address().c_str(), 1);
        ::unsetenv("TAVRINO_AUDIO_OUTPUT");
        ::unsetenv("TAVRINO_AUDIO_SPEED");
    }
    static void TearDownTestSuite() { server_.reset(); }

    static std::unique_ptr<audiotest::PrivateSoundServer> server_;
};
std::unique_ptr<audiotest::PrivateSoundServer> ControlsHeard::server_;

// The level is read half a second long from 0.3 s after the action: what the user hears should
// follow within that, while the output still buffers a good share of it.
TEST_P(ControlsHeard, Promptly) {
    if (!server_) GTEST_SKIP() << "pulseaudio is not installed";
    ASSERT_TRUE(server_->started());
    const Case& c = GetParam();
    const std::string file =
        c.hz == 440 ? audiotest::makeFixture("turning.mp3", "aevalsrc=0.25*sin(2*PI*if(lt(t\\,5)\\,440\\,880)*t):s=44100:d=10",
                                             "-ac 2 -c:a libmp3lame -b:a 192k")
                    : audiotest::makeTone("a1000.mp3", 1000, 10, "-c:a libmp3lame -b:a 192k");
    ASSERT_TRUE(Init(-1, kRate, 0, nullptr, nullptr)) << ErrorGetCode();
    audiotest::LiveMonitor monitor(server_->address());
    ASSERT_TRUE(monitor.waitUntilRecording()) << "parec recorded nothing";
    const HSTREAM stream = StreamCreateFile(false, file.c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u) << ErrorGetCode();
    ASSERT_TRUE(ChannelPlay(stream, false));
    std::this_thread::sleep_for(1500ms);
    const double before = monitor.now();
    if (c.prepare) c.prepare(stream);
    const double acted = monitor.now();
    c.act(stream);
    std::this_thread::sleep_for(1000ms);
    const audiotest::Samples heard = monitor.samples();
    (void)StreamFree(stream);
    (void)Free();

    ASSERT_GT(heard.seconds(), acted + 0.8) << "the monitor recorded too little";
    const double reference = audiotest::toneAmplitude(heard, c.hz, before - 0.5, 0.5);
    ASSERT_GT(reference, 0.05) << "the tone was not playing before the action";
    const double after = audiotest::toneAmplitude(heard, c.hz, acted + 0.3, 0.5);
    EXPECT_GE(after / reference, c.lowest);
    EXPECT_LE(after / reference, c.highest);
}

INSTANTIATE_TEST_SUITE_P(OnTheSoundServer, ControlsHeard, testing::ValuesIn(kCases), caseName);

}  // namespace
