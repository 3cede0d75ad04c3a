// The PulseAudio output renders what the server asks for on the server connection's own thread.
// These follow every frame through it: the files hold a counter instead of music (16-bit PCM at
// full volume passes through the engine and a null sink bit for bit), so the null sink's monitor
// shows exactly which frames were heard, in which order, and what was lost or played twice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
#include "LiveMonitor.h"
#include "PrivateSoundServer.h"
#include "RunQueueWait.h"
#include "audio/Audio.h"

using namespace audio;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = audiotest::LiveMonitor::kRate;
// Frame n of a counter file: left 1000 + n % 30000, right 1000 + n / 30000; never (0, 0), which
// is the silence around what plays.
constexpr int kBase = 1000, kSpan = 30000;
constexpr int64_t kEarlier = 900 * kSpan;  // counts of streams played before the one followed

void putLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char(value >> (8 * i));
}

// A 16-bit stereo WAV file counting frames from `first` on.
std::string counterFile(const std::string& name, int64_t first, double seconds) {
    const auto frames = uint32_t(seconds * kRate);
    std::string wav = "RIFF";
    putLe(wav, 36 + frames * 4, 4);
    wav += "WAVEfmt ";
    putLe(wav, 16, 4);
    putLe(wav, 1, 2);
    putLe(wav, 2, 2);
    putLe(wav, kRate, 4);
    putLe(wav, kRate * 4, 4);
    putLe(wav, 4, 2);
    putLe(wav, 16, 2);
    wav += "data";
    putLe(wav, frames * 4, 4);
    for (int64_t n = first; n < first + frames; ++n) {
        putLe(wav, uint32_t(kBase + n % kSpan), 2);
        putLe(wav, uint32_t(kBase + n / kSpan), 2);
    }
    return audiotest::writeFile(name, wav);
}

// The counter values heard, silence left out.
std::vector<int64_t> heardCounts(const audiotest::LiveMonitor& monitor) {
    const std::vector<int16_t> frames = monitor.frames();
    std::vector<int64_t> counts;
    for (size_t i = 0; i + 1 < frames.size(); i += 2)
        if (frames[i] != 0 || frames[i + 1] != 0)
            counts.push_back(int64_t(frames[i + 1] - kBase) * kSpan + (frames[i] - kBase));
    return counts;
}

// How the heard counts went from the start to `last`: the jumps where a step was not one frame
// forward (positive: frames lost; negative: frames heard again).
// The null sink's monitor hears what the sink mixes ahead of time, so it records what a listener
// never hears: a stream that starts is mixed into what the sink had already mixed, so its first
// milliseconds may be missing there; a stream that is corked is taken back out of what the sink
// had mixed ahead, which the monitor shows as a short jump either way.
struct Continuity {
    bool whole = true;  // began at the start and ended at `last`
    std::vector<int64_t> jumps;
    std::string said;
};
Continuity follow(const std::vector<int64_t>& counts, int64_t last) {
    constexpr int64_t kStartUnseen = kRate / 50;
    Continuity c;
    c.whole = !counts.empty() && counts.front() >= 0 && counts.front() <= kStartUnseen && counts.back() == last;
    c.said = "heard " + (counts.empty() ? std::string("nothing")
                                       : std::to_string(counts.front()) + ".." + std::to_string(counts.back())) +
             " of 0.." + std::to_string(last) + ", jumps:";
    for (size_t i = 1; i < counts.size(); ++i) {
        if (counts[i] == counts[i - 1] + 1) continue;
        c.jumps.push_back(counts[i] - counts[i - 1] - 1);
        c.said += " " + std::to_string(counts[i - 1]) + "->" + std::to_string(counts[i]);
    }
    return c;
}

// What one run heard, judged: whether it was as expected, and what was heard.
struct Verdict {
    bool heardAsExpected = true;
    std::string said;
    void expect(bool condition, const std::string& what) {
        if (condition) return;
        heardAsExpected = false;
        said += (said.empty() ? "" : "; ") + what;
    }
};

// A thread of the server, the recorder or the player kept waiting this long may have missed one of
// the server's requests, which come every 45 ms.
constexpr std::chrono::milliseconds kMayMissARequest{40};

// The monitor's jump at a cork is at most what the sink mixes ahead.
constexpr int64_t kSinkAhead = kRate / 5;

class PulledSound : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!audiotest::installed("pulseaudio") || !audiotest::installed("parec")) return;
        server_ = std::make_unique<audiotest::PrivateSoundServer>(audiotest::workFolder() + "/pulse");
        ::unsetenv("TAVRINO_AUDIO_OUTPUT");
        ::unsetenv("TAVRINO_AUDIO_SPEED");
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (!server_) GTEST_SKIP() << "pulseaudio is not installed";
        ASSERT_TRUE(server_->started());
        ::setenv("PULSE_SERVER", server_->address().c_str(), 1);
        ASSERT_TRUE(Init(-1, kRate, 0, nullptr, nullptr)) << ErrorGetCode();
    }
    void TearDown() override { (void)Free(); }

    // Runs what a test heard, with a fresh recording each time. A run that did not sound as
    // expected while the machine kept the sound server, the recorder or this process waiting for a
    // processor says nothing of the player: it is run again, a few times at most. Any other run
    // that did not sound right fails.
    void judgeRuns(const std::function<void(Verdict&)>& run) {
        constexpr auto kStarved = kMayMissARequest;
        constexpr int kRuns = 3;
        for (int attempt = 1; attempt <= kRuns; ++attempt) {
            monitor_ = std::make_unique<audiotest::LiveMonitor>(server_->address());
            ASSERT_TRUE(monitor_->waitUntilRecording()) << "parec recorded nothing";
            std::vector<pid_t> watched = server_->pids();
            watched.insert(watched.end(), {::getpid(), monitor_->pid()});
            const audiotest::RunQueueWait wait(watched);
            Verdict verdict;
            run(verdict);
            monitor_.reset();
            if (HasFatalFailure()) return;
            const auto waited = wait.longestStall();
            std::cout << "run " << attempt << ": a thread waited up to " << waited.count() << " ms for a processor; "
                      << (verdict.heardAsExpected ? "heard as expected" : verdict.said) << std::endl;
            if (verdict.heardAsExpected) return;
            if (!wait.known() || waited < kStarved) {
                ADD_FAILURE() << verdict.said;
                return;
            }
        }
        GTEST_SKIP() << "the machine kept the sound's threads waiting in each of " << kRuns << " runs: nothing to judge";
    }

    // Waits (bounded) for what the server holds to be played out: seconds of sound, then silence.
    std::vector<int64_t> heardAfterPlayingOut() {
        constexpr size_t kQuiet = kRate * 3 / 10;
        for (int i = 0; i < 80; ++i) {
            const std::vector<int16_t> frames = monitor_->frames();
            const bool quiet = frames.size() / 2 > kQuiet &&
                               std::all_of(frames.end() - kQuiet * 2, frames.end(), [](int16_t v) { return v == 0; });
            const bool heardSome = std::any_of(frames.begin(), frames.end(), [](int16_t v) { return v != 0; });
            if (quiet && heardSome) break;
            std::this_thread::sleep_for(100ms);
        }
        return heardCounts(*monitor_);
    }

    // Plays a counter file of `frames` to its end: every one of its frames is heard, once, in order.
    // Streams played before it may still be heard at the start of the recording: only its own count.
    void playsWhole(const std::string& file, int64_t frames, Verdict& verdict) {
        const HSTREAM stream = StreamCreateFile(false, file.c_str(), 0, 0, 0);
        ASSERT_TRUE(ChannelPlay(stream, false)) << ErrorGetCode();
        verdict.expect(audiotest::waitUntilStopped(stream, 10), "the stream did not end");
        std::vector<int64_t> counts = heardAfterPlayingOut();
        std::erase_if(counts, [&](int64_t n) { return n < 0 || n >= frames; });
        const Continuity heard = follow(counts, frames - 1);
        verdict.expect(heard.whole && heard.jumps.empty(), heard.said);
        EXPECT_TRUE(StreamFree(stream));
    }

    static std::unique_ptr<audiotest::PrivateSoundServer> server_;
    std::unique_ptr<audiotest::LiveMonitor> monitor_;
};
std::unique_ptr<audiotest::PrivateSoundServer> PulledSound::server_;

// The player starts the next track from the end of the last one: the output goes idle and is
// asked for sound again within a request or two.
TEST_F(PulledSound, NextTrackStartedAtTheEndFollowsWithNothingLostOrRepeated) {
    // Lengths that are no whole number of blocks, so the first track ends in a padded block.
    const int64_t firstFrames = int64_t(1.3 * kRate), secondFrames = int64_t(1.1 * kRate);
    const HSTREAM first = StreamCreateFile(false, counterFile("first.wav", 0, 1.3).c_str(), 0, 0, 0);
    const HSTREAM second = StreamCreateFile(false, counterFile("second.wav", firstFrames, 1.1).c_str(), 0, 0, 0);
    ASSERT_TRUE(first && second) << ErrorGetCode();
    struct Next {
        HSTREAM stream;
        std::atomic<bool> started{false};
    } next{second};
    ASSERT_NE(ChannelSetSync(first, SYNC_END, 0,
                             [](HSYNC, DWORD, DWORD, void* user) {
                                 auto* n = static_cast<Next*>(user);
                                 n->started = ChannelPlay(n->stream, true);
                             },
                             &next),
              0u);
    judgeRuns([&](Verdict& verdict) {
        next.started = false;
        ASSERT_TRUE(ChannelPlay(first, true));
        for (int i = 0; i < 100 && !next.started; ++i) std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(next.started) << "the first track did not end";
        verdict.expect(audiotest::waitUntilStopped(second, 10), "the second track did not end");

        const Continuity heard = follow(heardAfterPlayingOut(), firstFrames + secondFrames - 1);
        verdict.expect(heard.whole && heard.jumps.empty(), heard.said);
    });
}

// What the output does to the queued sound when the user acts, seen frame by frame.
struct Interruption {
    const char* name;
    double seconds;  // of the counter file, halted 0.8 s after it started
    std::function<void(HSTREAM)> halt, proceed;
    int64_t leastLost, mostLost;  // frames not heard at the halt (a negative count: heard twice)
};
void PrintTo(const Interruption& c, std::ostream* out) { *out << c.name; }

class Interrupted : public PulledSound, public testing::WithParamInterface<Interruption> {};

// The most the output holds: the server's queue and its sink's buffer.
constexpr int64_t kHeldAtMost = kRate * 41 / 10;

const Interruption kInterruptions[] = {
    // A pause keeps the queue (corked) and plays it on.
    {"PauseAndPlayKeepEveryFrame", 8.0, [](HSTREAM s) { (void)ChannelPause(s); },
     [](HSTREAM s) { (void)ChannelPlay(s, false); }, -kSinkAhead, kSinkAhead},
    // The whole of a short file is mixed at once, so it is paused while only its end is queued.
    {"PauseWhileOnlyTheEndIsQueuedKeepsEveryFrame", 2.5, [](HSTREAM s) { ASSERT_TRUE(ChannelPause(s)); },
     [](HSTREAM s) { ASSERT_TRUE(ChannelPlay(s, false)); }, -kSinkAhead, kSinkAhead},
    // Stop of the whole output drops the queue; Start opens the stream again where the mixing is.
    {"StopAndStartOfTheOutputDropOnlyTheQueue", 8.0, [](HSTREAM) { (void)Stop(); }, [](HSTREAM) { (void)Start(); }, 1,
     kHeldAtMost},
};

TEST_P(Interrupted, HeardInOrder) {
    const Interruption& c = GetParam();
    const int64_t frames = int64_t(c.seconds * kRate);
    const HSTREAM stream = StreamCreateFile(false, counterFile("counter.wav", 0, c.seconds).c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u) << ErrorGetCode();
    judgeRuns([&](Verdict& verdict) {
        ASSERT_TRUE(ChannelPlay(stream, true));
        std::this_thread::sleep_for(800ms);
        c.halt(stream);
        std::this_thread::sleep_for(500ms);
        const size_t heardWhileHalted = heardCounts(*monitor_).size();
        std::this_thread::sleep_for(300ms);
        verdict.expect(heardCounts(*monitor_).size() == heardWhileHalted, "sound went on while halted");
        c.proceed(stream);
        verdict.expect(audiotest::waitUntilStopped(stream, 10), "the track did not end");

        const Continuity heard = follow(heardAfterPlayingOut(), frames - 1);
        const int64_t lost = heard.jumps.empty() ? 0 : heard.jumps.front();
        verdict.expect(heard.whole && heard.jumps.size() <= 1 && lost >= c.leastLost && lost <= c.mostLost,
                       heard.said + " (at the halt: " + std::to_string(c.leastLost) + ".." +
                           std::to_string(c.mostLost) + " frames lost)");
    });
}

INSTANTIATE_TEST_SUITE_P(OnTheSoundServer, Interrupted, testing::ValuesIn(kInterruptions),
                         [](const testing::TestParamInfo<Interruption>& info) { return info.param.name; });

// The volume and the equalizer change again and again while seconds are queued: each change has
// the queue beyond a margin mixed again and written over the old. At full volume and with a flat
// band the sound is the same, so every frame is still heard once, in order.
TEST_F(PulledSound, QueueMixedAgainOnEveryChangeLosesAndRepeatsNothing) {
    const int64_t frames = int64_t(4.0 * kRate);
    const HSTREAM stream = StreamCreateFile(false, counterFile("changed.wav", 0, 4.0).c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u) << ErrorGetCode();
    const HFX band = ChannelSetFX(stream, FX_DX8_PARAMEQ, 1);
    ASSERT_NE(band, 0u) << ErrorGetCode();
    judgeRuns([&](Verdict& verdict) {
        ASSERT_TRUE(ChannelPlay(stream, true));
        for (int i = 0; i < 30; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40 + i * 17 % 60));
            const DX8_PARAMEQ flat{1000.0f + 100.0f * float(i % 5), 12.0f, 0.0f};
            verdict.expect(i % 2 ? SetVolume(1.0f) : FXSetParameters(band, &flat), "a change was refused");
        }
        verdict.expect(audiotest::waitUntilStopped(stream, 10), "the track did not end");
        const Continuity heard = follow(heardAfterPlayingOut(), frames - 1);
        verdict.expect(heard.whole && heard.jumps.empty(), heard.said);
    });
}

// A band lowered while the server holds seconds of a tone is heard within about a quarter of a
// second: where its level falls in the recording, against when the band moved. The monitor records
// what the sink mixes, so the fall shows when the server took the new mix back into what it plays
// next; left with the old queue, it would show seconds later.
TEST_F(PulledSound, EqualizerChangeWithSecondsQueuedIsHeardWithinAQuarterSecond) {
    const std::string tone = audiotest::makeTone("a1000-long.wav", 1000, 8.0, "-c:a pcm_s16le");
    const HSTREAM stream = StreamCreateFile(false, tone.c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u) << ErrorGetCode();
    const HFX band = ChannelSetFX(stream, FX_DX8_PARAMEQ, 1);
    ASSERT_NE(band, 0u) << ErrorGetCode();
    constexpr double kWindow = 0.02;
    judgeRuns([&](Verdict& verdict) {
        const DX8_PARAMEQ flat{1000.0f, 12.0f, 0.0f}, lowered{1000.0f, 12.0f, -15.0f};
        ASSERT_TRUE(FXSetParameters(band, &flat));
        ASSERT_TRUE(ChannelPlay(stream, true));
        std::this_thread::sleep_for(3000ms);  // the server's queue and its sink are full
        const double acted = monitor_->now();
        ASSERT_TRUE(FXSetParameters(band, &lowered));
        std::this_thread::sleep_for(1200ms);
        const audiotest::Samples heard = monitor_->samples();
        (void)ChannelStop(stream);
        const double before = audiotest::toneAmplitude(heard, 1000, acted - 0.6, 0.5);
        verdict.expect(before > 0.05, "the tone was not playing before the change");
        double fell = -1;
        for (double t = acted - 0.3; t + kWindow < acted + 1.1 && fell < 0; t += 0.005)
            if (audiotest::toneAmplitude(heard, 1000, t, kWindow) < 0.5 * before) fell = t + kWindow;
        verdict.expect(fell < 0 || fell >= acted, "the level fell before the change");
        verdict.expect(fell >= 0 && fell <= acted + 0.25,
                       "the change was heard " + std::to_string(fell < 0 ? -1.0 : fell - acted) + " s after it");
        const double after = audiotest::toneAmplitude(heard, 1000, acted + 0.5, 0.5) / before;
        verdict.expect(after > 0.12 && after < 0.25, "-15 dB left " + std::to_string(after) + " of the tone");
    });
}

// Streams freed while the server is asking for their sound, at every moment of a request: the
// server thread holds them until its render is over, and never destroys one. The output plays on.
TEST_F(PulledSound, StreamsFreedWhileTheServerAsksLeaveTheOutputWhole) {
    const std::string earlier = counterFile("earlier.wav", kEarlier, 1.0);
    const int64_t frames = int64_t(0.6 * kRate);
    const std::string after = counterFile("after.wav", 0, 0.6);
    judgeRuns([&](Verdict& verdict) {
        for (int i = 0; i < 24; ++i) {
            const HSTREAM stream = StreamCreateFile(false, earlier.c_str(), 0, 0, 0);
            ASSERT_NE(stream, 0u) << ErrorGetCode();
            ASSERT_TRUE(ChannelPlay(stream, false));
            std::this_thread::sleep_for(std::chrono::milliseconds(7 * i));
            EXPECT_TRUE(StreamFree(stream));
        }
        playsWhole(after, frames, verdict);
    });
}

// Free while the server asks for sound, then Init again: the new output plays.
TEST_F(PulledSound, FreeWhilePlayingThenInitPlaysAgain) {
    const std::string earlier = counterFile("earlier.wav", kEarlier, 1.0);
    const int64_t frames = int64_t(0.5 * kRate);
    const std::string again = counterFile("again.wav", 0, 0.5);
    judgeRuns([&](Verdict& verdict) {
        for (int i = 0; i < 4; ++i) {
            const HSTREAM stream = StreamCreateFile(false, earlier.c_str(), 0, 0, 0);
            ASSERT_TRUE(ChannelPlay(stream, false));
            std::this_thread::sleep_for(std::chrono::milliseconds(60 + 45 * i));
            ASSERT_TRUE(Free());
            ASSERT_TRUE(Init(-1, kRate, 0, nullptr, nullptr)) << ErrorGetCode();
        }
        playsWhole(again, frames, verdict);
    });
}

// A server that goes away while it is asking for sound: every call still returns.
TEST(PulledSoundServerGone, ControlsAndFreeStillReturn) {
    if (!audiotest::installed("pulseaudio")) GTEST_SKIP() << "pulseaudio is not installed";
    auto server = std::make_unique<audiotest::PrivateSoundServer>(audiotest::workFolder() + "/vanishing");
    ASSERT_TRUE(server->started());
    ::setenv("PULSE_SERVER", server->address().c_str(), 1);
    ::unsetenv("TAVRINO_AUDIO_OUTPUT");
    ASSERT_TRUE(Init(-1, kRate, 0, nullptr, nullptr)) << ErrorGetCode();
    const std::string tone = audiotest::makeTone("a440-long.wav", 440, 3.0, "-c:a pcm_s16le");
    const HSTREAM stream = StreamCreateFile(false, tone.c_str(), 0, 0, 0);
    ASSERT_TRUE(ChannelPlay(stream, false));
    std::this_thread::sleep_for(500ms);
    server.reset();
    std::this_thread::sleep_for(200ms);
    (void)ChannelPause(stream);
    (void)ChannelPlay(stream, false);
    (void)Stop();
    (void)Start();
    (void)ChannelSetPosition(stream, 0, POS_BYTE);
    EXPECT_TRUE(StreamFree(stream));
    EXPECT_TRUE(Free());
}

}  // namespace
