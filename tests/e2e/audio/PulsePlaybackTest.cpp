// Sound really reaching a sound server: a private PulseAudio with a null sink, whose monitor is
// recorded while the library plays a 440 Hz file through the default device.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "AudioTestSupport.h"
#include "PrivateSoundServer.h"
#include "audio/Audio.h"

using namespace audio;
using audiotest::installed;
using audiotest::PrivateSoundServer;

namespace {

// parec writing the monitor of the null sink as raw 16-bit stereo into a file. It asks for a short
// latency: a recorder that asks for none lets the sink run seconds ahead, and the monitor loses
// sound it rendered ahead when a stream goes (pacat's own 2 s tone is recorded about 1 s long).
class MonitorRecorder {
public:
    MonitorRecorder(const std::string& server, const std::string& file) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("PULSE_SERVER", server.c_str(), 1);
            if (!std::freopen(file.c_str(), "wb", stdout)) ::_exit(127);
            ::execlp("parec", "parec", "--latency-msec=20", "-d", "nullsink.monitor", "--format=s16le",
                     "--channels=2", "--rate=44100", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~MonitorRecorder() { stop(); }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

// Where the loudest second of the recording starts.
double loudestSecond(const audiotest::Samples& s) {
    double bestRms = 0, bestStart = 0;
    for (double t = 0; t + 1.0 <= s.seconds(); t += 0.1) {
        const double r = audiotest::rms(s, t, 1.0);
        if (r > bestRms) bestRms = r, bestStart = t;
    }
    return bestStart;
}

// How long the recording holds sound, in tenths of a second.
double soundingSeconds(const audiotest::Samples& s) {
    int tenths = 0;
    for (double t = 0; t + 0.1 <= s.seconds(); t += 0.1)
        if (audiotest::rms(s, t, 0.1) > 0.04) ++tenths;
    return tenths / 10.0;
}

// Frequency from the rate of upward zero crossings over one second.
double frequencyAt(const audiotest::Samples& s, double start) {
    const size_t begin = size_t(start * s.rate), end = begin + size_t(s.rate);
    int crossings = 0;
    for (size_t i = begin + 1; i < end && i < s.left.size(); ++i)
        if (s.left[i - 1] < 0 && s.left[i] >= 0) ++crossings;
    return crossings;
}

TEST(PulsePlayback, ToneReachesTheSoundServer) {
    if (!installed("pulseaudio") || !installed("parec")) GTEST_SKIP() << "pulseaudio is not installed";
    const std::string folder = audiotest::workFolder() + "/pulse";
    PrivateSoundServer server(folder);
    ASSERT_TRUE(server.started()) << "see " << folder << "/daemon.log";
    ::setenv("PULSE_SERVER", server.address().c_str(), 1);
    ::unsetenv("TAVRINO_AUDIO_OUTPUT");
    ::unsetenv("TAVRINO_AUDIO_SPEED");

    const std::string tone = audiotest::makeTone("a440.mp3", 440, 2.0, "-c:a libmp3lame -b:a 128k");
    const std::string recording = folder + "/monitor.raw";
    ASSERT_TRUE(Init(-1, 44100, 0, nullptr, nullptr)) << ErrorGetCode();
    {
        MonitorRecorder recorder(server.address(), recording);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the recorder connect
        const HSTREAM stream = StreamCreateFile(false, tone.c_str(), 0, 0, 0);
        ASSERT_NE(stream, 0u) << ErrorGetCode();
        ASSERT_TRUE(ChannelPlay(stream, false));
        EXPECT_TRUE(audiotest::waitUntilStopped(stream, 20));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the server's buffer drains
        recorder.stop();
    }
    EXPECT_TRUE(Free());

    const audiotest::Samples heard = audiotest::fromStereo16(audiotest::readFile(recording), 44100);
    ASSERT_GT(heard.seconds(), 1.5);
    const double start = loudestSecond(heard);
    EXPECT_NEAR(frequencyAt(heard, start), 440, 3);
    EXPECT_NEAR(soundingSeconds(heard), 2.0, 0.15) << "the whole tone, its end included";
    EXPECT_NEAR(audiotest::toneAmplitude(heard, 440, start, 1.0), 0.125, 0.01) << "the tone at its own level";
}

}  // namespace
