// What reaches the output, measured on the WAV output: seeking, equalizer bands, reverb, volume.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "AudioTestSupport.h"
#include "audio/Audio.h"

using namespace audio;
using audiotest::render;
using audiotest::Samples;

namespace {

double db(double ratio) { return 20.0 * std::log10(ratio); }

class SoundOutput : public ::testing::Test {
protected:
    void SetUp() override { audiotest::useFastClock(8); }
    // 100 Hz and 1 kHz together.
    static std::string twoTones() {
        return audiotest::makeFixture("two-tones.wav",
                                      "aevalsrc=0.1*sin(2*PI*100*t)+0.1*sin(2*PI*1000*t):s=44100:d=1.5",
                                      "-ac 2 -c:a pcm_s16le");
    }
    static void setBand(HSTREAM stream, float centre, float gain) {
        const HFX band = ChannelSetFX(stream, FX_DX8_PARAMEQ, 1);
        ASSERT_NE(band, 0u);
        DX8_PARAMEQ p{centre, 12.0f, gain};
        ASSERT_TRUE(FXSetParameters(band, &p));
    }
};

TEST_F(SoundOutput, SeekLandsWhereAsked) {
    // 440 Hz for the first second, 880 Hz after: where the switch appears in the output tells
    // where playback started.
    const std::string switching = "aevalsrc=0.3*sin(2*PI*if(lt(t\\,1)\\,440\\,880)*t):s=44100:d=2";
    for (const char* file : {"switch.wav", "switch.mp3"}) {
        SCOPED_TRACE(file);
        const std::string path = audiotest::makeFixture(
            file, switching, std::string(file).ends_with(".mp3") ? "-ac 2 -c:a libmp3lame -b:a 192k" : "-ac 2");
        const Samples out = render(path, [](HSTREAM stream) {
            ASSERT_TRUE(ChannelSetPosition(stream, ChannelSeconds2Bytes(stream, 0.75), POS_BYTE));
            EXPECT_EQ(ChannelGetPosition(stream, POS_BYTE), ChannelSeconds2Bytes(stream, 0.75));
        });
        ASSERT_GT(out.seconds(), 1.2);
        double switchAt = -1;
        for (double t = 0; t + 0.01 < out.seconds(); t += 0.005) {
            if (audiotest::toneAmplitude(out, 880, t, 0.01) > audiotest::toneAmplitude(out, 440, t, 0.01)) {
                switchAt = t;
                break;
            }
        }
        EXPECT_NEAR(switchAt, 0.25, 0.02);
    }
}

TEST_F(SoundOutput, BandRaisesItsFrequencyAndLeavesOthers) {
    const Samples plain = render(twoTones());
    const Samples raised = render(twoTones(), [&](HSTREAM stream) { setBand(stream, 1000, 12); });
    const double at1k = db(audiotest::toneAmplitude(raised, 1000, 0.5, 0.5) /
                           audiotest::toneAmplitude(plain, 1000, 0.5, 0.5));
    const double at100 = db(audiotest::toneAmplitude(raised, 100, 0.5, 0.5) /
                            audiotest::toneAmplitude(plain, 100, 0.5, 0.5));
    EXPECT_NEAR(at1k, 12.0, 0.5);
    EXPECT_NEAR(at100, 0.0, 0.5);
}

TEST_F(SoundOutput, BandsInAChainAddUp) {
    const Samples plain = render(twoTones());
    const Samples both = render(twoTones(), [&](HSTREAM stream) {
        setBand(stream, 1000, -6);
        setBand(stream, 100, 6);
    });
    EXPECT_NEAR(db(audiotest::toneAmplitude(both, 1000, 0.5, 0.5) / audiotest::toneAmplitude(plain, 1000, 0.5, 0.5)),
                -6.0, 0.5);
    EXPECT_NEAR(db(audiotest::toneAmplitude(both, 100, 0.5, 0.5) / audiotest::toneAmplitude(plain, 100, 0.5, 0.5)),
                6.0, 0.5);
}

TEST_F(SoundOutput, ReverbOffLeavesSoundAloneAndOnAddsADecayingTail) {
    // A 0.2 s burst, then silence.
    const std::string burst = audiotest::makeFixture(
        "burst.wav", "aevalsrc=if(lt(t\\,0.2)\\,0.3*sin(2*PI*700*t)\\,0):s=44100:d=1.5", "-ac 2 -c:a pcm_s16le");
    auto withReverb = [](float mix) {
        return [mix](HSTREAM stream) {
            const HFX reverb = ChannelSetFX(stream, FX_DX8_REVERB, 1);
            ASSERT_NE(reverb, 0u);
            DX8_REVERB p{};
            ASSERT_TRUE(FXGetParameters(reverb, &p));
            p.fReverbMix = mix;
            p.fReverbTime = 1000;
            p.fHighFreqRTRatio = 0.5f;
            ASSERT_TRUE(FXSetParameters(reverb, &p));
        };
    };
    const Samples plain = render(burst);
    const Samples off = render(burst, withReverb(-96));
    const Samples on = render(burst, withReverb(0));
    ASSERT_EQ(off.left.size(), plain.left.size());
    EXPECT_EQ(off.left, plain.left);

    EXPECT_LT(audiotest::rms(plain, 0.3, 0.2), 1e-4);
    const double early = audiotest::rms(on, 0.25, 0.15);
    const double late = audiotest::rms(on, 0.6, 0.15);
    EXPECT_GT(early, 0.01);
    EXPECT_GT(late, 0.0005);
    EXPECT_LT(late, early / 2);
}

// A 32-bit float WAV of a 440 Hz tone whose one sample at 0.5 s is `odd` in both channels.
std::string floatToneWithOneOddSample(const std::string& name, float odd) {
    constexpr int kRate = 44100;
    constexpr int kFrames = kRate * 3 / 2;
    std::string data;
    for (int i = 0; i < kFrames; ++i) {
        const float v = i == kRate / 2 ? odd : 0.3f * float(std::sin(2 * 3.14159265358979 * 440 * i / kRate));
        for (int ch = 0; ch < 2; ++ch) data.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    auto u32 = [](uint32_t x) { return std::string(reinterpret_cast<const char*>(&x), 4); };
    auto u16 = [](uint16_t x) { return std::string(reinterpret_cast<const char*>(&x), 2); };
    const std::string format = u16(3) + u16(2) + u32(kRate) + u32(kRate * 8) + u16(8) + u16(32);
    return audiotest::writeFile(name, "RIFF" + u32(uint32_t(36 + data.size())) + "WAVE" + "fmt " + u32(16) + format +
                                          "data" + u32(uint32_t(data.size())) + data);
}

TEST_F(SoundOutput, OneBrokenFloatSampleDoesNotSilenceTheEffectsForTheRestOfTheTrack) {
    struct Case {
        const char* file;
        float odd;
    };
    const Case cases[] = {
        {"nan.wav", std::numeric_limits<float>::quiet_NaN()},
        {"inf.wav", std::numeric_limits<float>::infinity()},
        {"minus-inf.wav", -std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Samples out = render(floatToneWithOneOddSample(c.file, c.odd), [](HSTREAM stream) {
            setBand(stream, 440, 6);
            const HFX reverb = ChannelSetFX(stream, FX_DX8_REVERB, 1);
            ASSERT_NE(reverb, 0u);
            DX8_REVERB p{0.0f, -6.0f, 1000.0f, 0.5f};
            ASSERT_TRUE(FXSetParameters(reverb, &p));
        });
        ASSERT_GT(out.seconds(), 1.4);
        const double before = audiotest::toneAmplitude(out, 440, 0.2, 0.25);
        EXPECT_GT(before, 0.1);
        EXPECT_NEAR(audiotest::toneAmplitude(out, 440, 1.0, 0.25), before, before * 0.2);
    }
}

TEST_F(SoundOutput, VolumeScalesTheOutput) {
    const std::string tone = audiotest::makeTone("tone-500.wav", 500, 1.0, "-c:a pcm_s16le");
    const Samples full = render(tone);
    const Samples half = render(tone, [](HSTREAM) { ASSERT_TRUE(SetVolume(0.5f)); });
    // The mono file's tone (amplitude 1/8) comes out of both speakers at its own level.
    EXPECT_NEAR(audiotest::toneAmplitude(full, 500, 0.2, 0.5), 0.125, 0.002);
    EXPECT_NEAR(audiotest::toneAmplitude(half, 500, 0.2, 0.5) / audiotest::toneAmplitude(full, 500, 0.2, 0.5), 0.5,
                0.01);
}

struct ParameterCase {
    const char* what;
    DX8_PARAMEQ eq;
    bool accepted;
};

TEST(EffectParameters, DefaultsAndRangeChecks) {
    ASSERT_TRUE(Init(0, 44100, 0, nullptr, nullptr));
    const std::string tone = audiotest::makeTone("tone-500.wav", 500, 1.0, "-c:a pcm_s16le");
    const HSTREAM stream = StreamCreateFile(false, tone.c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(ChannelSetFX(stream, 99, 1), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_ILLTYPE);

    const HFX band = ChannelSetFX(stream, FX_DX8_PARAMEQ, 1);
    DX8_PARAMEQ eq{};
    ASSERT_TRUE(FXGetParameters(band, &eq));
    EXPECT_FLOAT_EQ(eq.fCenter, 8000);
    EXPECT_FLOAT_EQ(eq.fBandwidth, 12);
    EXPECT_FLOAT_EQ(eq.fGain, 0);
    const ParameterCase cases[] = {
        {"lowest centre", {80, 12, 0}, true},       {"centre below range", {79, 12, 0}, false},
        {"centre at a third of the rate", {14700, 12, 0}, false},
        {"widest band", {1000, 36, 15}, true},      {"too wide", {1000, 36.5f, 0}, false},
        {"too narrow", {1000, 0.5f, 0}, false},     {"gain too high", {1000, 12, 15.5f}, false},
        {"lowest gain", {1000, 12, -15}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FXSetParameters(band, &c.eq), c.accepted) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(ErrorGetCode(), ERROR_ILLPARAM) << c.what;
        }
    }

    const HFX reverb = ChannelSetFX(stream, FX_DX8_REVERB, 2);
    DX8_REVERB r{};
    ASSERT_TRUE(FXGetParameters(reverb, &r));
    EXPECT_FLOAT_EQ(r.fInGain, 0);
    EXPECT_FLOAT_EQ(r.fReverbMix, 0);
    EXPECT_FLOAT_EQ(r.fReverbTime, 1000);
    EXPECT_FLOAT_EQ(r.fHighFreqRTRatio, 0.001f);
    r.fReverbTime = 3001;
    EXPECT_FALSE(FXSetParameters(reverb, &r));
    EXPECT_EQ(ErrorGetCode(), ERROR_ILLPARAM);
    r = {-96, -96, 1200, 0.1f};
    EXPECT_TRUE(FXSetParameters(reverb, &r));

    EXPECT_TRUE(ChannelRemoveFX(stream, band));
    EXPECT_FALSE(FXGetParameters(band, &eq));
    // Effects go away with their channel.
    EXPECT_TRUE(StreamFree(stream));
    EXPECT_FALSE(FXGetParameters(reverb, &r));
    EXPECT_TRUE(Free());
}

}  // namespace
