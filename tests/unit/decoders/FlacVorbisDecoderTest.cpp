// FLAC decoded by libFLAC and Ogg Vorbis by libvorbisfile, each case over a table of both formats:
// that they tell and play what FFmpeg's decoder does (format, length, samples, exact seeks), which
// sources they take and which they leave to FFmpeg, the FLAC add-on's say, network streams, and
// damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "DecoderTestSupport.h"
#include "audio/Audio.h"
#include "audio/detail/FlacDecoder.h"
#include "audio/detail/VorbisDecoder.h"

using namespace audio;
using namespace audio::detail;
using namespace decodertest;
using audiotest::makeFixture;

namespace {

const char* const kNoise = "anoisesrc=d=3:c=pink:a=0.3:r=44100:seed=7";

bool isFlac(const Decoder* decoder) { return decodesWith<FlacDecoder>(decoder); }
bool isVorbis(const Decoder* decoder) { return decodesWith<VorbisDecoder>(decoder); }

struct FormatCase {
    const char* file;
    const char* source;
    const char* codecArgs;
    DWORD ctype;
    int channels;
    int bits;
    bool (*isOurs)(const Decoder*);
    // Lossless decoders agree to the bit; two Vorbis decoders only to rounding.
    float tolerance;
    const char* streamType;  // the content type a station sends it with
};

const FormatCase kFormats[] = {
    {"s16.flac", kStereoSweep, "-c:a flac -sample_fmt s16", CTYPE_STREAM_FLAC, 2, 16, isFlac, 0, "audio/flac"},
    {"s24.flac", kStereoSweep, "-c:a flac -sample_fmt s32 -bits_per_raw_sample 24", CTYPE_STREAM_FLAC, 2, 24, isFlac,
     0, "audio/flac"},
    {"mono.flac", kMonoSweep, "-c:a flac -sample_fmt s16", CTYPE_STREAM_FLAC, 1, 16, isFlac, 0, "audio/flac"},
    // Blocks of another size than the usual 4,608 samples, the last one shorter.
    {"small-blocks.flac", kStereoSweep, "-c:a flac -sample_fmt s16 -frame_size 1000",
     CTYPE_STREAM_FLAC, 2, 16, isFlac, 0, "audio/flac"},
    {"stereo.ogg", kStereoSweep, "-c:a libvorbis -q:a 4", CTYPE_STREAM_OGG, 2, 32, isVorbis, 1e-4f,
     "application/ogg"},
    {"mono.ogg", kMonoSweep, "-c:a libvorbis -q:a 2", CTYPE_STREAM_OGG, 1, 32, isVorbis, 1e-4f, "audio/ogg"},
};

std::string fixture(const FormatCase& c) { return makeFixture(c.file, c.source, c.codecArgs); }

// FLAC plays only while its add-on is loaded, as the player loads it.
class FlacAndVorbis : public ::testing::Test {
protected:
    void SetUp() override {
        flacAddon = PluginLoad(audiotest::addonPath("bassflac.so").c_str(), 0);
        ASSERT_NE(flacAddon, 0u) << ErrorGetCode();
    }
    void TearDown() override { (void)PluginFree(0); }
    HPLUGIN flacAddon = 0;
};

TEST_F(FlacAndVorbis, PlayWhatFfmpegPlaysToTheSameLength) {
    for (const auto& c : kFormats) {
        SideBySide opened(fixture(c));
        ASSERT_TRUE(opened.decoder) << c.file;
        EXPECT_TRUE(c.isOurs(opened.decoder.get())) << c.file;
        EXPECT_EQ(opened.decoder->format().bits, c.bits) << c.file;
        EXPECT_EQ(opened.decoder->format().plugin, c.ctype == CTYPE_STREAM_FLAC ? flacAddon : 0u) << c.file;
        EXPECT_NEAR(double(opened.decoder->format().lengthFrames), 3.0 * kRate, 1) << c.file;
        expectWhatFfmpegPlays(opened, c.channels, c.ctype, c.tolerance, c.file);
    }
}

// A seek lands on the very sample asked for, forwards and back, whatever the frame boundaries.
TEST_F(FlacAndVorbis, SeeksAreExactToTheSample) {
    for (const auto& c : kFormats) {
        auto source = openFile(fixture(c));
        int error = -1;
        auto decoder = Decoder::open(*source, kRate, error);
        ASSERT_TRUE(decoder && c.isOurs(decoder.get())) << c.file;
        const auto whole = decodeAll(*decoder);
        const int64_t length = decoder->format().lengthFrames;
        expectExactSeeks(*decoder, whole, {70000, 1, 4607, 4608, 999, 44100 + 577, 2000, length - 300, length - 1, 0},
                         c.tolerance, c.file);
        // Past the end the source cannot go, and the stream plays on from where it is sent next.
        EXPECT_FALSE(decoder->seek(length + 1)) << c.file;
        ASSERT_TRUE(decoder->seek(100)) << c.file;
        std::vector<float> part;
        decoder->decode(part, 100);
        EXPECT_LE(largestDifference(part.data(), whole.data() + 200, 100), c.tolerance) << c.file;
    }
}

struct Route {
    const char* what;
    std::string path;
    bool withAddon;
    bool opens;
    bool (*decodedBy)(const Decoder*);  // null where it does not open
};

bool isFfmpeg(const Decoder* decoder) { return !isFlac(decoder) && !isVorbis(decoder); }

// What the first bytes say chooses the decoder, not the name; what these decoders do not take goes
// to FFmpeg as before; and FLAC in any container plays only with its add-on.
TEST_F(FlacAndVorbis, TheFirstBytesChooseTheDecoder) {
    const std::string flac = fixture(kFormats[0]);
    const std::string ogg = fixture(kFormats[4]);
    const std::string flacBytes = audiotest::readFile(flac);
    const std::string oggBytes = audiotest::readFile(ogg);
    const std::string tag = std::string("ID3\x03\x00\x00\x00\x00\x0f\x50", 10) + std::string(2000, '\0');
    const std::string garbage = junk(20000, 24);
    const auto tone = [](const char* name, int rate, const char* codecArgs, const char* layout = "stereo") {
        return makeFixture(name,
                           "sine=frequency=440:sample_rate=" + std::to_string(rate) +
                               ":duration=1,aformat=channel_layouts=" + layout,
                           codecArgs);
    };
    const Route routes[] = {
        {"FLAC", flac, true, true, isFlac},
        {"FLAC named like MP3", audiotest::writeFile("flac-named.mp3", flacBytes), true, true, isFlac},
        {"FLAC behind an ID3 tag", audiotest::writeFile("tagged.flac", tag + flacBytes), true, true, isFlac},
        {"FLAC without its add-on", flac, false, false, nullptr},
        {"FLAC at 48 kHz", tone("48k.flac", 48000, "-c:a flac"), true, true, isFfmpeg},
        {"FLAC in 5.1", tone("surround.flac", 44100, "-c:a flac", "5.1"), true, true, isFfmpeg},
        {"FLAC in Ogg", tone("flac-in.oga", 44100, "-c:a flac -f ogg"), true, true, isFfmpeg},
        {"FLAC in Ogg without its add-on", tone("flac-in.oga", 44100, "-c:a flac -f ogg"), false, false, nullptr},
        {"Ogg Vorbis", ogg, false, true, isVorbis},
        {"Ogg Vorbis named like FLAC", audiotest::writeFile("ogg-named.flac", oggBytes), false, true, isVorbis},
        {"Ogg Vorbis at 48 kHz", tone("48k.ogg", 48000, "-c:a libvorbis"), false, true, isFfmpeg},
        {"Ogg Vorbis in 5.1", tone("surround.ogg", 44100, "-c:a libvorbis", "5.1"), false, true, isFfmpeg},
        {"FLAC's marker, then garbage", audiotest::writeFile("marker.flac", "fLaC" + garbage), true, false, nullptr},
        {"Vorbis's first page, then garbage",
         audiotest::writeFile("first-page.ogg", oggBytes.substr(0, 58) + garbage), false, false, nullptr},
        {"FLAC's headers and nothing after them",
         audiotest::writeFile("headers.flac", flacBytes.substr(0, 8192)), true, false, nullptr},
    };
    for (const auto& r : routes) {
        if (!r.withAddon) (void)PluginFree(0);
        else if (!PluginGetInfo(flacAddon)) flacAddon = PluginLoad(audiotest::addonPath("bassflac.so").c_str(), 0);
        auto source = openFile(r.path);
        ASSERT_TRUE(source) << r.what;
        int error = -1;
        auto decoder = Decoder::open(*source, kRate, error);
        EXPECT_EQ(bool(decoder), r.opens) << r.what << " error " << error;
        if (!decoder) {
            EXPECT_EQ(error, ERROR_FILEFORM) << r.what;
            continue;
        }
        EXPECT_TRUE(r.decodedBy(decoder.get())) << r.what;
        // FFmpeg found the source at its start: it plays the whole second.
        const auto samples = decodeAll(*decoder);
        EXPECT_GT(samples.size() / 2, size_t(kRate) * 9 / 10) << r.what;
    }
}

// A station's stream opens on its content type and reads only the first pages, in small reads;
// what these decoders refuse is handed to FFmpeg from the very first byte.
TEST_F(FlacAndVorbis, NetworkStreamsOpenOnTheFirstPagesAndHandOverWhatTheyRead) {
    for (const auto& c : kFormats) {
        const std::string path = fixture(c);
        LiveStream live(audiotest::readFile(path), c.streamType);
        int error = -1;
        auto decoder = Decoder::open(live, kRate, error);
        ASSERT_TRUE(decoder) << c.file << " error " << error;
        EXPECT_TRUE(c.isOurs(decoder.get())) << c.file;
        EXPECT_LT(live.consumed(), 64000u) << c.file;
        EXPECT_LE(live.largestRead, 4096) << c.file;
        EXPECT_EQ(decoder->format().lengthFrames, -1) << c.file;
        EXPECT_EQ(decoder->format().ctype, c.ctype) << c.file;
        EXPECT_FALSE(decoder->seek(0)) << c.file;
        auto file = openFile(path);
        auto fromFile = Decoder::open(*file, kRate, error);
        ASSERT_TRUE(fromFile);
        const auto samples = decodeAll(*decoder);
        const auto expected = decodeAll(*fromFile);
        ASSERT_EQ(samples.size(), expected.size()) << c.file;
        EXPECT_EQ(largestDifference(samples.data(), expected.data(), samples.size() / 2), 0.0f) << c.file;
    }
    const struct Handed {
        const char* what;
        std::string path;
        const char* type;
    } handed[] = {
        {"Vorbis at 48 kHz", makeFixture("live48.ogg", "sine=frequency=440:sample_rate=48000:duration=2", "-c:a libvorbis"),
         "application/ogg"},
        {"FLAC in Ogg", makeFixture("live-flac.oga", kStereoSweep, "-c:a flac -f ogg"), "application/ogg; charset=binary"},
        {"FLAC at 48 kHz", makeFixture("live48.flac", "sine=frequency=440:sample_rate=48000:duration=2", "-c:a flac"),
         "audio/flac"},
    };
    for (const auto& h : handed) {
        LiveStream live(audiotest::readFile(h.path), h.type);
        int error = -1;
        auto decoder = Decoder::open(live, kRate, error);
        ASSERT_TRUE(decoder) << h.what << " error " << error;
        EXPECT_TRUE(isFfmpeg(decoder.get())) << h.what;
        auto file = openFile(h.path);
        auto fromFile = modules::openFfmpegDecoder(*file, kRate, error);
        ASSERT_TRUE(fromFile) << h.what;
        const auto samples = decodeAll(*decoder);
        const auto expected = decodeAll(*fromFile);
        EXPECT_NEAR(double(samples.size()), double(expected.size()), 2 * 4608 * 2) << h.what;
        EXPECT_GT(samples.size() / 2, size_t(kRate) * 19 / 10) << h.what;
    }
    // Said to be Ogg or FLAC, but noise: the decoders give up within a bounded read, and FFmpeg
    // after them finds nothing either.
    const std::string noise = junk(4 << 20);
    const std::pair<const char*, std::function<bool(InputSource&)>> refusals[] = {
        {"application/ogg", [](InputSource& s) { int e = 0; return bool(VorbisDecoder::open(s, kRate, e)); }},
        {"audio/flac", [&](InputSource& s) { int e = 0; return bool(FlacDecoder::open(s, kRate, flacAddon, e)); }},
    };
    for (const auto& [type, opens] : refusals) {
        LiveStream live(noise, type);
        EXPECT_FALSE(opens(live)) << type;
        EXPECT_LT(live.consumed(), 2u << 20) << type;
        LiveStream again(noise, type);
        int error = -1;
        EXPECT_FALSE(Decoder::open(again, kRate, error)) << type;
    }
}

// Damage never crashes or hangs: the stream opens and plays to an end, or does not open.
TEST_F(FlacAndVorbis, DamagedStreamsEndOrDoNotOpen) {
    const std::string garbage = junk(200000);
    for (const bool flac : {true, false}) {
        const std::string noise = audiotest::readFile(
            makeFixture(flac ? "noise.flac" : "noise.ogg", kNoise, flac ? "-c:a flac" : "-c:a libvorbis"));
        const std::vector<DamageCase> cases = {
            // Vorbis's headers take a good part of the first half.
            {"cut in half", noise.substr(0, noise.size() / 2), true, 0.9, 1.6},
            // Vorbis's pages hold a second each here: no page before the damage is whole, so nothing
            // decodes (nor does it with FFmpeg).
            {"every 97th byte of the last two thirds changed", spoiled(noise), flac, 0.9, 3.1},
            // The zeros take a whole page of Vorbis.
            {"5,000 zero bytes in the middle", zeroedInTheMiddle(noise), true, 1.9, 3.1},
            {"junk in the middle", noise.substr(0, noise.size() / 2) + garbage + noise.substr(noise.size() / 2), true,
             1.2, 3.1},
            // A station's stream is a chain of such files, one after another.
            {"two files joined", noise + noise, true, 5.9, 6.1},
            {"only its first four bytes", noise.substr(0, 4), false, 0, 0},
        };
        // A seek into damage may fail; what follows must play on all the same.
        if (flac) expectEndOrRefusal(cases, "damaged.flac", "audio/flac", isFlac, false);
        else expectEndOrRefusal(cases, "damaged.ogg", "application/ogg", isVorbis, false);
    }
}

}  // namespace
