// MPEG audio decoded by libmpg123: which streams it takes, that it tells and plays what FFmpeg's
// decoder does (format, exact length, samples, exact seeks), network streams, damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "DecoderTestSupport.h"
#include "audio/Audio.h"
#include "audio/detail/Mpg123Decoder.h"

using namespace audio;
using namespace audio::detail;
using namespace decodertest;
using audiotest::makeFixture;

namespace {

bool isMpg123(const Decoder* decoder) { return decodesWith<Mpg123Decoder>(decoder); }

struct MpegCase {
    const char* file;
    const char* source;
    const char* codecArgs;
    DWORD ctype;
    int channels;
};

// Files with the encoder's info frame: exact length, gapless; and files without one.
const MpegCase kGapless[] = {
    {"cbr.mp3", kStereoSweep, "-c:a libmp3lame -b:a 128k", CTYPE_STREAM_MP3, 2},
    {"vbr.mp3", kStereoSweep, "-c:a libmp3lame -q:a 4", CTYPE_STREAM_MP3, 2},
    {"mono.mp3", kMonoSweep, "-c:a libmp3lame -b:a 64k", CTYPE_STREAM_MP3, 1},
};
const MpegCase kWithoutInfo[] = {
    {"no-info.mp3", kStereoSweep, "-c:a libmp3lame -b:a 128k -write_xing 0 -id3v2_version 0", CTYPE_STREAM_MP3, 2},
    {"layer2.mp2", kStereoSweep, "-c:a mp2 -b:a 192k", CTYPE_STREAM_MP2, 2},
};

std::string fixture(const MpegCase& c) { return makeFixture(c.file, c.source, c.codecArgs); }

// MPEG audio at the output rate goes to libmpg123, which tells the format FFmpeg's decoder tells
// and plays the same samples, to the same exact length.
TEST(Mpg123Decoder, PlaysWhatFfmpegPlaysToTheSameLength) {
    for (const auto& c : kGapless) {
        SideBySide opened(fixture(c));
        ASSERT_TRUE(opened.decoder) << c.file;
        EXPECT_TRUE(isMpg123(opened.decoder.get())) << c.file;
        EXPECT_EQ(opened.decoder->format().plugin, 0u) << c.file;
        expectWhatFfmpegPlays(opened, c.channels, c.ctype, 1e-3f, c.file);
    }
}

TEST(Mpg123Decoder, FilesWithoutAnInfoFrameTellAnEstimatedLength) {
    for (const auto& c : kWithoutInfo) {
        SideBySide opened(fixture(c));
        auto &decoder = opened.decoder, &ffmpeg = opened.ffmpeg;
        ASSERT_TRUE(decoder && ffmpeg) << c.file;
        EXPECT_TRUE(isMpg123(decoder.get())) << c.file;
        EXPECT_EQ(decoder->format().ctype, c.ctype) << c.file;
        EXPECT_EQ(decoder->format().bits, ffmpeg->format().bits) << c.file;
        EXPECT_NEAR(double(decoder->format().lengthFrames), double(ffmpeg->format().lengthFrames), 1152) << c.file;
        const auto samples = decodeAll(*decoder);
        const auto expected = decodeAll(*ffmpeg);
        EXPECT_NEAR(double(samples.size() / 2), double(expected.size() / 2), 1152) << c.file;
        EXPECT_NEAR(double(samples.size() / 2), 3.0 * kRate, 2 * 1152) << c.file;
    }
}

// A seek lands on the very sample asked for, forwards and back, whatever the frame boundaries.
TEST(Mpg123Decoder, SeeksAreExactToTheSample) {
    for (const auto& c : kGapless) {
        const std::string path = fixture(c);
        auto source = openFile(path);
        int error = -1;
        auto decoder = Mpg123Decoder::open(*source, kRate, error);
        ASSERT_TRUE(decoder) << c.file;
        const auto whole = decodeAll(*decoder);
        const int64_t length = decoder->format().lengthFrames;
        expectExactSeeks(*decoder, whole, {70000, 1, 1151, 44100 + 577, 2000, length - 300, 0}, 1e-3f, c.file);
    }
}

struct Route {
    const char* what;
    std::string path;
    bool opens;
    bool mpg123;
};

// What the first bytes say chooses the decoder, not the name; what libmpg123 does not take goes
// to FFmpeg as before.
TEST(Mpg123Decoder, TheFirstBytesChooseTheDecoder) {
    const std::string mp3 = fixture(kGapless[0]);
    const std::string bytes = audiotest::readFile(mp3);
    const std::string garbage = junk(20000, 24);
    // An ID3v2 tag of 2,000 bytes (after its 10-byte header).
    std::string tag = std::string("ID3\x03\x00\x00\x00\x00\x0f\x50", 10) + std::string(2000, '\0');
    const Route routes[] = {
        {"MP3", mp3, true, true},
        {"MP3 named like Ogg", audiotest::writeFile("mp3-named.ogg", bytes), true, true},
        {"MP3 behind two ID3 tags", audiotest::writeFile("tagged.mp3", tag + bytes), true, true},
        {"MP2", fixture(kWithoutInfo[1]), true, true},
        {"MP3 at 48 kHz", makeFixture("48k.mp3", "sine=frequency=440:sample_rate=48000:duration=1",
                                      "-c:a libmp3lame -b:a 128k"), true, false},
        {"MP3 at 22.05 kHz", makeFixture("22k.mp3", "sine=frequency=440:sample_rate=22050:duration=1",
                                         "-c:a libmp3lame -b:a 64k"), true, false},
        {"WAV", makeFixture("tone.wav", "sine=frequency=440:sample_rate=44100:duration=1", "-c:a pcm_s16le"),
         true, false},
        {"Ogg", makeFixture("tone.ogg", "sine=frequency=440:sample_rate=44100:duration=1", "-c:a libvorbis"),
         true, false},
        {"an ID3 tag and nothing after it", audiotest::writeFile("tag-only.mp3", tag), false, false},
        {"an ID3 tag, then garbage", audiotest::writeFile("tag-garbage.mp3", tag + garbage), false, false},
        {"garbage", audiotest::writeFile("garbage.mp3", garbage), false, false},
        {"one MP3 frame", audiotest::writeFile("one-frame.mp3", bytes.substr(0, 600)), false, false},
    };
    for (const auto& r : routes) {
        auto source = openFile(r.path);
        ASSERT_TRUE(source) << r.what;
        int error = -1;
        auto decoder = Decoder::open(*source, kRate, error);
        EXPECT_EQ(bool(decoder), r.opens) << r.what << " error " << error;
        if (!decoder) {
            EXPECT_EQ(error, ERROR_FILEFORM) << r.what;
            continue;
        }
        EXPECT_EQ(isMpg123(decoder.get()), r.mpg123) << r.what;
        // FFmpeg found the source at its start: it plays the whole second.
        const auto samples = decodeAll(*decoder);
        EXPECT_GT(samples.size() / 2, size_t(kRate) * 9 / 10) << r.what;
    }
}

// A station's MP3 opens on its content type alone and reads only the first frames, in small
// reads; what libmpg123 refuses (another rate) is handed to FFmpeg from the very first byte.
TEST(Mpg123Decoder, NetworkStreamsOpenOnTheFirstFramesAndHandOverWhatTheyRead) {
    const std::string mp3 = audiotest::readFile(makeFixture(
        "live.mp3", kStereoSweep, "-c:a libmp3lame -b:a 128k -write_xing 0 -id3v2_version 0"));
    {
        LiveStream live(mp3, "audio/mpeg");
        int error = -1;
        auto decoder = Decoder::open(live, kRate, error);
        ASSERT_TRUE(decoder) << error;
        EXPECT_TRUE(isMpg123(decoder.get()));
        EXPECT_LT(live.consumed(), 16000u);
        EXPECT_LE(live.largestRead, 4096);
        EXPECT_EQ(decoder->format().lengthFrames, -1);
        auto file = openFile(audiotest::workFolder() + "/live.mp3");
        auto fromFile = Mpg123Decoder::open(*file, kRate, error);
        ASSERT_TRUE(fromFile);
        const auto samples = decodeAll(*decoder);
        const auto expected = decodeAll(*fromFile);
        ASSERT_EQ(samples.size(), expected.size());
        EXPECT_EQ(largestDifference(samples.data(), expected.data(), samples.size() / 2), 0.0f);
    }
    const std::string path48 = makeFixture("live48.mp3", "sine=frequency=440:sample_rate=48000:duration=2",
                                           "-c:a libmp3lame -b:a 128k -write_xing 0 -id3v2_version 0");
    for (const char* type : {"audio/mpeg", "audio/mpeg; charset=binary"}) {
        LiveStream live(audiotest::readFile(path48), type);
        int error = -1;
        auto decoder = Decoder::open(live, kRate, error);
        ASSERT_TRUE(decoder) << type << " error " << error;
        EXPECT_FALSE(isMpg123(decoder.get())) << type;
        auto file = openFile(path48);
        auto fromFile = modules::openFfmpegDecoder(*file, kRate, error);
        ASSERT_TRUE(fromFile);
        const auto samples = decodeAll(*decoder);
        const auto expected = decodeAll(*fromFile);
        EXPECT_NEAR(double(samples.size()), double(expected.size()), 2 * 1152 * 2) << type;
        EXPECT_GT(samples.size() / 2, size_t(kRate) * 19 / 10) << type;
    }
    // Said to be MPEG audio, but noise: libmpg123 gives up within a bounded read, and FFmpeg
    // after it finds nothing either.
    const std::string noise = junk(1 << 20);
    LiveStream live(noise, "audio/mpeg");
    int error = -1;
    EXPECT_FALSE(Mpg123Decoder::open(live, kRate, error));
    EXPECT_EQ(error, ERROR_FILEFORM);
    EXPECT_LT(live.consumed(), 256u << 10);
    LiveStream again(noise, "audio/mpeg");
    EXPECT_FALSE(Decoder::open(again, kRate, error));
}

// Damage never crashes or hangs: the stream opens and plays to an end, or does not open.
TEST(Mpg123Decoder, DamagedStreamsEndOrDoNotOpen) {
    const std::string noise = audiotest::readFile(
        makeFixture("noise.mp3", "anoisesrc=d=3:c=pink:a=0.3:r=44100:seed=7", "-c:a libmp3lame -b:a 128k"));
    const std::string other = audiotest::readFile(makeFixture(
        "noise48.mp3", "anoisesrc=d=2:c=pink:a=0.3:r=48000:seed=8", "-c:a libmp3lame -b:a 128k -id3v2_version 0"));
    const std::string plain = audiotest::readFile(makeFixture("noise-plain.mp3", "anoisesrc=d=3:c=pink:a=0.3:r=44100:seed=9",
                                                              "-c:a libmp3lame -b:a 128k -write_xing 0 -id3v2_version 0"));
    const std::string garbage = junk(200000);
    const std::vector<DamageCase> cases = {
        {"cut in half", noise.substr(0, noise.size() / 2), true, 1.2, 1.6},
        {"every 97th byte of the last two thirds changed", spoiled(noise), true, 0.9, 3.1},
        {"5,000 zero bytes in the middle", zeroedInTheMiddle(noise), true, 2.5, 3.1},
        {"junk beyond the resync limit in the middle",
         noise.substr(0, noise.size() / 2) + garbage + noise.substr(noise.size() / 2), true, 1.2, 4},
        // The first part's info frame ends it; without one, the change does.
        {"a change of rate half-way", noise + other, true, 2.9, 3.1},
        {"a change of rate half-way, no info frame", plain + other, true, 2.9, 3.1},
        {"two files joined", noise + noise, true, 5.9, 6.1},
        {"only the header of its first frame", noise.substr(0, 4), false, 0, 0},
    };
    expectEndOrRefusal(cases, "damaged.mp3", "audio/mpeg", isMpg123, true);
}

}  // namespace
