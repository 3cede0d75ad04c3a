// MPEG audio decoded by libmpg123: which streams it takes, that it tells and plays what FFmpeg's
// decoder does (format, exact length, samples, exact seeks), network streams, damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/Audio.h"
#include "audio/detail/Decoder.h"
#include "audio/modules/Modules.h"
#include "audio/detail/FileSource.h"
#include "audio/detail/Mpg123Decoder.h"
#include "audio/detail/ReplayingDecoder.h"

using namespace audio;
using namespace audio::detail;
using audiotest::makeFixture;

namespace {

constexpr int kRate = 44100;
// Sweeps, so that samples one place apart differ and a misplaced seek shows.
const char* const kStereoSweep =
    "aevalsrc=0.4*sin(2*PI*(200+400*t)*t)|0.3*sin(2*PI*(900-200*t)*t):s=44100:d=3";
const char* const kMonoSweep = "aevalsrc=0.5*sin(2*PI*(300+300*t)*t):s=44100:d=3";

// A stream that arrives as it is sent: no seeking, a content type, and a count of what was read.
class LiveStream final : public InputSource {
public:
    LiveStream(std::string bytes, std::string type) : bytes_(std::move(bytes)), type_(std::move(type)) {}
    int64_t read(uint8_t* buffer, int64_t size) override {
        largestRead = std::max(largestRead, size);
        const int64_t count = std::min<int64_t>(size, int64_t(bytes_.size() - at_));
        std::memcpy(buffer, bytes_.data() + at_, size_t(count));
        at_ += size_t(count);
        return count;
    }
    std::string formatHint() const override { return type_; }
    size_t consumed() const { return at_; }
    int64_t largestRead = 0;

private:
    std::string bytes_;
    std::string type_;
    size_t at_ = 0;
};

std::unique_ptr<InputSource> openFile(const std::string& path) { return FileSource::open(path, 0, 0); }

bool isMpg123(const Decoder* decoder) {
    if (const auto* replaying = dynamic_cast<const ReplayingDecoder*>(decoder)) decoder = &replaying->inner();
    return dynamic_cast<const Mpg123Decoder*>(decoder) != nullptr;
}

// Everything to the end, in the channel's block size; bounded, so a decoder that never ends fails.
std::vector<float> decodeAll(Decoder& decoder, bool* ended = nullptr) {
    std::vector<float> out;
    bool more = true;
    while (more && out.size() < size_t(kRate) * 2 * 60) more = decoder.decode(out, kRate);
    if (ended) *ended = !more;
    return out;
}

// The largest difference between two runs of interleaved samples over `frames` frames.
float largestDifference(const float* a, const float* b, size_t frames) {
    float worst = 0;
    for (size_t i = 0; i < frames * 2; ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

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

// One file opened as the player opens it, and by FFmpeg's decoder beside it.
struct SideBySide {
    explicit SideBySide(const std::string& path) : source(openFile(path)), reference(openFile(path)) {
        int error = -1;
        decoder = Decoder::open(*source, kRate, error);
        ffmpeg = modules::openFfmpegDecoder(*reference, kRate, error);
    }
    std::unique_ptr<InputSource> source, reference;
    std::unique_ptr<Decoder> decoder, ffmpeg;
};

// MPEG audio at the output rate goes to libmpg123, which tells the format FFmpeg's decoder tells
// and plays the same samples, to the same exact length.
TEST(Mpg123Decoder, PlaysWhatFfmpegPlaysToTheSameLength) {
    for (const auto& c : kGapless) {
        SideBySide opened(fixture(c));
        auto &decoder = opened.decoder, &ffmpeg = opened.ffmpeg;
        ASSERT_TRUE(decoder && ffmpeg) << c.file;
        EXPECT_TRUE(isMpg123(decoder.get())) << c.file;

        const StreamFormat& got = decoder->format();
        const StreamFormat& want = ffmpeg->format();
        EXPECT_EQ(got.rate, want.rate) << c.file;
        EXPECT_EQ(got.channels, c.channels) << c.file;
        EXPECT_EQ(got.channels, want.channels) << c.file;
        EXPECT_EQ(got.bits, want.bits) << c.file;
        EXPECT_EQ(got.ctype, c.ctype) << c.file;
        EXPECT_EQ(got.ctype, want.ctype) << c.file;
        EXPECT_EQ(got.plugin, 0u) << c.file;
        EXPECT_EQ(got.lengthFrames, want.lengthFrames) << c.file;

        bool ended = false;
        const auto samples = decodeAll(*decoder, &ended);
        const auto expected = decodeAll(*ffmpeg);
        EXPECT_TRUE(ended) << c.file;
        ASSERT_EQ(samples.size() / 2, size_t(got.lengthFrames)) << c.file;
        ASSERT_EQ(samples.size(), expected.size()) << c.file;
        EXPECT_EQ(decoder->nextSourceFrame(), got.lengthFrames) << c.file;
        EXPECT_LT(largestDifference(samples.data(), expected.data(), samples.size() / 2), 1e-3f) << c.file;
        if (c.channels == 1) {
            // Mono at full level on both speakers.
            for (size_t i = 0; i < samples.size(); i += 2) ASSERT_EQ(samples[i], samples[i + 1]) << c.file;
        }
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
        for (const int64_t target : {int64_t(70000), int64_t(1), int64_t(1151), int64_t(44100 + 577),
                                     int64_t(2000), length - 300, int64_t(0)}) {
            ASSERT_TRUE(decoder->seek(target)) << c.file << " to " << target;
            EXPECT_EQ(decoder->nextSourceFrame(), target) << c.file;
            std::vector<float> part;
            decoder->decode(part, 4096);
            const size_t frames = std::min<size_t>(4096, size_t(length - target));
            ASSERT_GE(part.size() / 2, frames) << c.file << " at " << target;
            EXPECT_LT(largestDifference(part.data(), whole.data() + target * 2, frames), 1e-3f)
                << c.file << " at " << target;
        }
        // At the end there is nothing more; past it the source cannot go.
        ASSERT_TRUE(decoder->seek(length));
        std::vector<float> rest;
        EXPECT_FALSE(decoder->decode(rest, 4096));
        EXPECT_TRUE(rest.empty());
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
    std::string garbage;
    for (int i = 0; i < 20000; ++i) garbage += char((i * 2654435761u) >> 24);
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
    std::string noise(1 << 20, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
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
    std::string junk;
    for (int i = 0; i < 200000; ++i) junk += char((i * 2654435761u) >> 13);
    std::string every97th = noise;
    for (size_t i = noise.size() / 3; i < noise.size(); i += 97) every97th[i] = char(every97th[i] * 31 + 7);
    std::string zeroed = noise;
    std::fill(zeroed.begin() + zeroed.size() / 2, zeroed.begin() + zeroed.size() / 2 + 5000, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
        double leastSeconds, mostSeconds;  // of sound before it ends
    } cases[] = {
        {"cut in half", noise.substr(0, noise.size() / 2), true, 1.2, 1.6},
        {"every 97th byte of the last two thirds changed", every97th, true, 0.9, 3.1},
        {"5,000 zero bytes in the middle", zeroed, true, 2.5, 3.1},
        {"junk beyond the resync limit in the middle",
         noise.substr(0, noise.size() / 2) + junk + noise.substr(noise.size() / 2), true, 1.2, 4},
        // The first part's info frame ends it; without one, the change does.
        {"a change of rate half-way", noise + other, true, 2.9, 3.1},
        {"a change of rate half-way, no info frame", plain + other, true, 2.9, 3.1},
        {"two files joined", noise + noise, true, 5.9, 6.1},
        {"only the header of its first frame", noise.substr(0, 4), false, 0, 0},
    };
    for (const auto& c : cases) {
        for (const char* type : {"", "audio/mpeg"}) {
            const std::string what = std::string(c.what) + (*type ? " (as a stream)" : "");
            int error = -1;
            std::unique_ptr<InputSource> source;
            if (*type) source = std::make_unique<LiveStream>(c.bytes, type);
            else source = openFile(audiotest::writeFile("damaged.mp3", c.bytes));
            auto decoder = Decoder::open(*source, kRate, error);
            ASSERT_EQ(bool(decoder), c.opens) << what << " error " << error;
            if (!decoder) continue;
            EXPECT_TRUE(isMpg123(decoder.get())) << what;
            bool ended = false;
            const auto samples = decodeAll(*decoder, &ended);
            EXPECT_TRUE(ended) << what;
            EXPECT_GT(samples.size() / 2, size_t(c.leastSeconds * kRate)) << what;
            EXPECT_LT(samples.size() / 2, size_t(c.mostSeconds * kRate)) << what;
            // Damage may decode to loud noise (the output clips it), never to what is not a number.
            EXPECT_TRUE(std::ranges::all_of(samples, [](float s) { return std::isfinite(s); })) << what;
            if (source->seekable()) {
                EXPECT_TRUE(decoder->seek(kRate / 2)) << what;
                decodeAll(*decoder, &ended);
                EXPECT_TRUE(ended) << what;
            }
        }
    }
}

}  // namespace
