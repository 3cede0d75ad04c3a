// Ogg Vorbis through libvorbisfile, where the pages matter: granule positions that start late or
// drop the first samples, chains of streams (also of one serial number, and with links that only
// FFmpeg takes), other logical streams between its pages, and damage that the pages' checksums do
// not catch (a file made that way, or a stream sent so), which reaches the Vorbis decoder itself.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "DecoderTestSupport.h"
#include "audio/Audio.h"
#include "audio/detail/VorbisDecoder.h"

using namespace audio;
using namespace audio::detail;
using namespace decodertest;
using audiotest::makeFixture;

namespace {

// An Ogg file as its pages, changed and written back with their checksums made right again.
struct OggPage {
    std::string header, body;

    int64_t granule() const {
        int64_t value = 0;
        std::memcpy(&value, header.data() + 6, 8);
        return value;
    }
    void setGranule(int64_t value) { std::memcpy(header.data() + 6, &value, 8); }
    void setSerial(uint32_t value) { std::memcpy(header.data() + 14, &value, 4); }
};

std::vector<OggPage> pagesOf(const std::string& bytes) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, long(bytes.size()));
    std::vector<OggPage> pages;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        pages.push_back({std::string(reinterpret_cast<char*>(page.header), size_t(page.header_len)),
                         std::string(reinterpret_cast<char*>(page.body), size_t(page.body_len))});
    }
    ogg_sync_clear(&sync);
    return pages;
}

std::string bytesOf(std::vector<OggPage> pages) {
    std::string bytes;
    for (auto& p : pages) {
        ogg_page page{reinterpret_cast<unsigned char*>(p.header.data()), long(p.header.size()),
                      reinterpret_cast<unsigned char*>(p.body.data()), long(p.body.size())};
        ogg_page_checksum_set(&page);
        bytes += p.header + p.body;
    }
    return bytes;
}

// The first page that carries sound: the headers' pages tell granule 0.
size_t firstAudioPage(const std::vector<OggPage>& pages) {
    size_t at = 0;
    while (at < pages.size() && pages[at].granule() <= 0) ++at;
    return at;
}

std::unique_ptr<VorbisDecoder> openOurs(InputSource& source) {
    int error = -1;
    auto decoder = VorbisDecoder::open(source, kRate, error);
    EXPECT_EQ(bool(decoder), error == ERROR_OK);
    return decoder;
}

std::string stereoFixture() { return makeFixture("pages.ogg", kStereoSweep, "-c:a libvorbis -q:a 3"); }

// One link of a chain, and what it plays alone (nothing where libvorbisfile leaves it to FFmpeg).
struct Link {
    std::string bytes;
    std::vector<float> samples;
};

Link linkOf(const std::string& path, uint32_t serial, int64_t granuleShift = 0) {
    auto pages = pagesOf(audiotest::readFile(path));
    for (auto& p : pages) p.setSerial(serial);
    for (size_t p = firstAudioPage(pages); p < pages.size(); ++p) pages[p].setGranule(pages[p].granule() + granuleShift);
    auto source = openFile(path);
    int error = -1;
    auto decoder = VorbisDecoder::open(*source, kRate, error);
    return Link{bytesOf(pages), decoder ? decodeAll(*decoder) : std::vector<float>{}};
}

// Positions count from the first sample played, whatever granule it has; a first page whose
// granule is less than its blocks give drops that many samples from the start.
TEST(OggVorbisDecoder, GranulesSayWhereTheStreamStarts) {
    const std::string original = audiotest::readFile(stereoFixture());
    auto plainSource = openFile(stereoFixture());
    auto plain = openOurs(*plainSource);
    ASSERT_TRUE(plain);
    const int64_t length = plain->format().lengthFrames;
    const auto whole = decodeAll(*plain);
    ASSERT_EQ(int64_t(whole.size() / 2), length);

    constexpr int64_t kDropped = 700;
    const struct {
        const char* what;
        std::function<void(std::vector<OggPage>&)> change;
        int64_t dropped;  // from the start of `whole`
    } cases[] = {
        {"taken from the middle of a longer stream",
         [](std::vector<OggPage>& pages) {
             for (size_t p = firstAudioPage(pages); p < pages.size(); ++p) pages[p].setGranule(pages[p].granule() + 1234567);
         },
         0},
        {"told to drop its first samples",
         [](std::vector<OggPage>& pages) {
             auto& first = pages[firstAudioPage(pages)];
             first.setGranule(first.granule() - kDropped);
             for (size_t p = firstAudioPage(pages) + 1; p < pages.size(); ++p) pages[p].setGranule(pages[p].granule() - kDropped);
         },
         kDropped},
    };
    for (const auto& c : cases) {
        auto pages = pagesOf(original);
        c.change(pages);
        const std::string path = audiotest::writeFile("granules.ogg", bytesOf(pages));
        const std::vector<float> expected(whole.begin() + c.dropped * 2, whole.end());
        for (const bool asStream : {false, true}) {
            const std::string what = std::string(c.what) + (asStream ? " (as a stream)" : "");
            std::unique_ptr<InputSource> source;
            if (asStream) source = std::make_unique<LiveStream>(audiotest::readFile(path), "application/ogg");
            else source = openFile(path);
            auto decoder = openOurs(*source);
            ASSERT_TRUE(decoder) << what;
            const auto samples = decodeAll(*decoder);
            ASSERT_EQ(samples.size(), expected.size()) << what;
            EXPECT_EQ(largestDifference(samples.data(), expected.data(), samples.size() / 2), 0.0f) << what;
            if (asStream) continue;
            EXPECT_EQ(decoder->format().lengthFrames, length - c.dropped) << what;
            expectExactSeeks(*decoder, expected, {1, 30000, 5, length - c.dropped - 2000, 0}, 0.0f, what);
        }
    }
}

// A granule no stream reaches (centuries of sound) is damage: the stream plays from its start to its
// last block, whole, without a length to seek in, and no sum of granules overflows.
TEST(OggVorbisDecoder, GranulesNoStreamReachesAreIgnored) {
    const std::string original = audiotest::readFile(stereoFixture());
    auto plainSource = openFile(stereoFixture());
    auto plain = openOurs(*plainSource);
    ASSERT_TRUE(plain);
    const auto whole = decodeAll(*plain);
    const struct {
        const char* what;
        std::function<void(std::vector<OggPage>&)> change;
    } cases[] = {
        {"every granule near the largest number",
         [](std::vector<OggPage>& pages) {
             const int64_t shift = INT64_MAX - 10 - pages.back().granule();
             for (size_t p = firstAudioPage(pages); p < pages.size(); ++p) pages[p].setGranule(pages[p].granule() + shift);
         }},
        {"the last page's granule the largest number", [](std::vector<OggPage>& pages) { pages.back().setGranule(INT64_MAX); }},
    };
    for (const auto& c : cases) {
        auto pages = pagesOf(original);
        c.change(pages);
        const std::string path = audiotest::writeFile("far-granules.ogg", bytesOf(pages));
        auto source = openFile(path);
        auto decoder = openOurs(*source);
        ASSERT_TRUE(decoder) << c.what;
        EXPECT_EQ(decoder->format().lengthFrames, -1) << c.what;
        const auto samples = decodeAll(*decoder);
        // Without its granule the last block is not cut short.
        ASSERT_GE(samples.size(), whole.size()) << c.what;
        EXPECT_LE(samples.size(), whole.size() + 2048 * 2) << c.what;
        EXPECT_EQ(largestDifference(samples.data(), whole.data(), whole.size() / 2), 0.0f) << c.what;
        EXPECT_FALSE(decoder->seek(1000)) << c.what;
    }
}

// Pages of other logical streams multiplexed with it (their first pages beside its own, the rest
// between its pages) are not its own: it plays, tells its length and seeks as if alone.
TEST(OggVorbisDecoder, OtherLogicalStreamsBesideItArePassedOver) {
    const auto ours = pagesOf(audiotest::readFile(stereoFixture()));
    auto other = pagesOf(audiotest::readFile(makeFixture("chain-mono.ogg", kMonoSweep, "-c:a libvorbis -q:a 1")));
    for (auto& p : other) p.setSerial(0x07e4);
    std::vector<OggPage> multiplexed;
    for (size_t p = 0; p < std::max(ours.size(), other.size()); ++p) {
        if (p < ours.size()) multiplexed.push_back(ours[p]);
        if (p < other.size()) multiplexed.push_back(other[p]);
    }
    const std::string bytes = bytesOf(multiplexed);
    auto plainSource = openFile(stereoFixture());
    auto plain = openOurs(*plainSource);
    ASSERT_TRUE(plain);
    const int64_t length = plain->format().lengthFrames;
    const auto whole = decodeAll(*plain);
    for (const bool asStream : {false, true}) {
        std::unique_ptr<InputSource> source;
        if (asStream) source = std::make_unique<LiveStream>(bytes, "application/ogg");
        else source = openFile(audiotest::writeFile("multiplexed.ogg", bytes));
        auto decoder = openOurs(*source);
        ASSERT_TRUE(decoder) << asStream;
        EXPECT_EQ(decoder->format().channels, 2) << asStream;
        const auto samples = decodeAll(*decoder);
        ASSERT_EQ(samples.size(), whole.size()) << asStream;
        EXPECT_EQ(largestDifference(samples.data(), whole.data(), whole.size() / 2), 0.0f) << asStream;
        if (asStream) continue;
        EXPECT_EQ(decoder->format().lengthFrames, length);
        expectExactSeeks(*decoder, whole, {30000, 1, length - 3000, 70000}, 0.0f, "multiplexed");
    }
}

// A header packet whose pages go on and on would take the whole stream into memory: it is given up
// at a size no comment reaches, however much more the stream sends.
TEST(OggVorbisDecoder, AHeaderThatNeverEndsIsGivenUp) {
    const auto pages = pagesOf(audiotest::readFile(stereoFixture()));
    std::string stream = bytesOf({pages[0]});  // the identification header
    OggPage next = pages[0];
    next.header.resize(27);
    next.header[5] = 0;  // no longer the first page
    next.setGranule(-1);
    next.header[26] = char(255);
    next.header += std::string(255, char(255));  // a packet continuing past the page
    next.body = std::string(255 * 255, 'x');
    next.body.replace(0, 7, "\x03vorbis");
    constexpr size_t kSent = 48u << 20;
    for (uint32_t sequence = 1; stream.size() < kSent; ++sequence) {
        std::memcpy(next.header.data() + 18, &sequence, 4);
        stream += bytesOf({next});
        next.header[5] = 1;  // continued
        next.body.replace(0, 7, "xxxxxxx");
    }
    LiveStream source(stream, "application/ogg");
    int error = -1;
    EXPECT_FALSE(VorbisDecoder::open(source, kRate, error));
    EXPECT_EQ(error, ERROR_FILEFORM);
    EXPECT_LT(source.consumed(), size_t(40u << 20));
}

// Links one after another play through, each with its own setup: the length counts them all and
// seeks land on the very sample in any of them, also in a link taken from the middle of a longer
// stream, and in a file joined to itself, whose links share their serial number.
TEST(OggVorbisDecoder, AChainPlaysThroughItsLinksAndSeeksIntoEach) {
    const Link stereo = linkOf(stereoFixture(), 0x5eca0);
    const Link mono = linkOf(makeFixture("chain-mono.ogg", kMonoSweep, "-c:a libvorbis -q:a 1"), 0x5eca1);
    const Link fromTheMiddle = linkOf(stereoFixture(), 0x5eca2, 1234567);
    const int64_t a = int64_t(stereo.samples.size() / 2), b = int64_t(mono.samples.size() / 2);

    const struct {
        const char* what;
        std::vector<const Link*> links;
        std::vector<int64_t> seeks;
    } cases[] = {
        {"stereo, mono, stereo from the middle", {&stereo, &mono, &fromTheMiddle},
         {20000, a + 10, a, a - 1, 3, a + b + 5000, 2 * a + b - 500, a + b, a + b - 1, 0}},
        {"a file joined to itself", {&stereo, &stereo}, {a + 20000, 20000, a, a - 1, 2 * a - 700, 5, a + 1}},
        {"three links of one serial number", {&stereo, &stereo, &stereo}, {2 * a + 100, a + 3, 3 * a - 1, 7}},
    };
    for (const auto& c : cases) {
        std::string chain;
        std::vector<float> expected;
        for (const Link* link : c.links) {
            chain += link->bytes;
            expected.insert(expected.end(), link->samples.begin(), link->samples.end());
        }
        const auto length = int64_t(expected.size() / 2);
        const std::string path = audiotest::writeFile("chain.ogg", chain);
        for (const bool asStream : {false, true}) {
            const std::string what = std::string(c.what) + (asStream ? " (as a stream)" : "");
            std::unique_ptr<InputSource> source;
            if (asStream) source = std::make_unique<LiveStream>(chain, "application/ogg");
            else source = openFile(path);
            auto decoder = openOurs(*source);
            ASSERT_TRUE(decoder) << what;
            EXPECT_EQ(decoder->format().lengthFrames, asStream ? -1 : length) << what;
            const auto samples = decodeAll(*decoder);
            ASSERT_EQ(samples.size(), expected.size()) << what;
            EXPECT_EQ(largestDifference(samples.data(), expected.data(), samples.size() / 2), 0.0f) << what;
            EXPECT_EQ(decoder->nextSourceFrame(), length) << what;
            if (asStream) continue;
            EXPECT_FALSE(decoder->seek(length + 10)) << what;
            expectExactSeeks(*decoder, expected, c.seeks, 0.0f, what);
            // From the end of the first link the rest plays on through the others.
            ASSERT_TRUE(decoder->seek(a - 100)) << what;
            const auto rest = decodeAll(*decoder);
            ASSERT_EQ(rest.size() / 2, size_t(length - a + 100)) << what;
            EXPECT_EQ(largestDifference(rest.data(), expected.data() + (a - 100) * 2, rest.size() / 2), 0.0f) << what;
        }
    }
}

// A link at another rate, or with more channels, is not the end of the file: FFmpeg, which
// resamples and down-mixes, plays the whole chain from its start, every link heard.
TEST(OggVorbisDecoder, ALinkOnlyFfmpegTakesHandsItTheWholeFile) {
    const Link stereo = linkOf(stereoFixture(), 0x5eca0);
    const Link mono = linkOf(makeFixture("chain-mono.ogg", kMonoSweep, "-c:a libvorbis -q:a 1"), 0x5eca1);
    const int64_t a = int64_t(stereo.samples.size() / 2), b = int64_t(mono.samples.size() / 2);
    const struct {
        const char* what;
        Link other;  // a second of a 440 Hz tone
    } cases[] = {
        {"a link at 48 kHz",
         linkOf(makeFixture("chain48.ogg", "sine=frequency=440:sample_rate=48000:duration=1", "-c:a libvorbis"), 0x5eca3)},
        {"a link in 5.1",
         linkOf(makeFixture("chain51.ogg", "sine=frequency=440:sample_rate=44100:duration=1,aformat=channel_layouts=5.1",
                            "-c:a libvorbis"),
                0x5eca4)},
    };
    for (const auto& c : cases) {
        const std::string path = audiotest::writeFile("mixed-chain.ogg", stereo.bytes + c.other.bytes + mono.bytes);
        auto source = openFile(path);
        int error = -1;
        auto decoder = Decoder::open(*source, kRate, error);
        ASSERT_TRUE(decoder) << c.what << " error " << error;
        EXPECT_FALSE(decodesWith<VorbisDecoder>(decoder.get())) << c.what;
        const auto samples = decodeAll(*decoder);
        const auto frames = int64_t(samples.size() / 2);
        EXPECT_NEAR(double(frames), double(a + kRate + b), 4096) << c.what;
        // The tone plays in the middle, where its link is.
        audiotest::Samples left{kRate, {}};
        for (size_t i = 0; i < samples.size(); i += 2) left.left.push_back(samples[i]);
        EXPECT_GT(audiotest::toneAmplitude(left, 440, double(a) / kRate + 0.2, 0.6), 0.05) << c.what;
        EXPECT_GT(audiotest::rms(left, double(frames - b / 2) / kRate, 0.3), 0.05) << c.what;
    }
}

// Another logical stream's pages between its own, here a megabyte and more of video each time: it
// plays to its end, tells its length and seeks as if alone.
TEST(OggVorbisDecoder, AVideoStreamBetweenItsPagesIsPassedOver) {
    const std::string path = makeFixture(
        "with-video.ogg", kStereoSweep,
        "-f lavfi -i \"nullsrc=s=320x240:d=3,geq=random(1)*255:128:128\" -map 0:a -map 1:v -c:a libvorbis -q:a 3 "
        "-c:v libtheora -q:v 10");
    SideBySide opened(path);
    ASSERT_TRUE(opened.decoder);
    EXPECT_TRUE(decodesWith<VorbisDecoder>(opened.decoder.get()));
    expectWhatFfmpegPlays(opened, 2, CTYPE_STREAM_OGG, 1e-4f, "with video");
    auto source = openFile(path);
    auto decoder = openOurs(*source);
    ASSERT_TRUE(decoder);
    const auto whole = decodeAll(*decoder);
    const int64_t length = decoder->format().lengthFrames;
    expectExactSeeks(*decoder, whole, {length - 1000, 70000, 3, 100000, length / 2}, 0.0f, "with video");
}

// Damage that keeps the pages' checksums right: the decoder refuses the stream or plays it to an
// end, never reading out of bounds (the sanitizer build runs this too) nor giving what is not a
// number, and seeks in it end too.
TEST(OggVorbisDecoder, DamageInsideValidPagesEndsOrIsRefused) {
    const std::string original =
        audiotest::readFile(makeFixture("short.ogg", "anoisesrc=d=2:c=pink:a=0.3:r=44100:seed=3", "-c:a libvorbis -q:a 2"));
    const auto pages = pagesOf(original);
    const size_t sound = firstAudioPage(pages);
    ASSERT_LT(sound, pages.size());
    std::mt19937 random(17);
    int soundDamaged = 0, opened = 0;
    for (int round = 0; round < 400; ++round) {
        auto damaged = pages;
        // Mostly the sound; every fourth time the setup header with its codebooks, just before it.
        const bool setup = round % 4 == 0;
        const int changes = setup ? 1 : 1 + int(random() % 8);
        for (int i = 0; i < changes; ++i) {
            auto& page = damaged[setup ? sound - 1 : sound + random() % (damaged.size() - sound)];
            page.body[random() % page.body.size()] ^= char(1 << (random() % 8));
        }
        soundDamaged += setup ? 0 : 2;
        const std::string bytes = bytesOf(damaged);
        for (const bool asStream : {false, true}) {
            std::unique_ptr<InputSource> source;
            if (asStream) source = std::make_unique<LiveStream>(bytes, "application/ogg");
            else source = openFile(audiotest::writeFile("damaged-inside.ogg", bytes));
            int error = -1;
            auto decoder = VorbisDecoder::open(*source, kRate, error);
            if (!decoder) {
                EXPECT_EQ(error, ERROR_FILEFORM) << round;
                continue;
            }
            opened += setup ? 0 : 1;
            bool ended = false;
            const auto samples = decodeAll(*decoder, &ended);
            ASSERT_TRUE(ended) << round;
            EXPECT_LT(samples.size() / 2, size_t(3 * kRate)) << round;
            ASSERT_TRUE(std::ranges::all_of(samples, [](float s) { return std::isfinite(s); })) << round;
            if (!asStream) {
                decoder->seek(kRate / 3);
                decodeAll(*decoder, &ended);
                EXPECT_TRUE(ended) << round;
            }
        }
    }
    EXPECT_GT(opened, soundDamaged * 9 / 10);  // damaged sound plays on
}

}  // namespace

namespace {

// A link whose first codebook's code lengths no longer make a complete code, the checksums right:
// libvorbis, asked to decode with it, fails, then decodes on with zeroed codebooks and divides by
// zero. Such a link does not open: alone the file is refused, after another one it is the end.
TEST(OggVorbisDecoder, ALinkWithACodebookLibvorbisCannotBuildIsNotDecoded) {
    const Link good = linkOf(stereoFixture(), 0x5eca0);
    auto pages = pagesOf(audiotest::readFile(stereoFixture()));
    const auto setupPage = std::ranges::find_if(pages, [](const OggPage& p) {
        return p.body.find("\x05vorbis") != std::string::npos;
    });
    ASSERT_NE(setupPage, pages.end());
    changeFirstCodeLength(setupPage->body.data() + setupPage->body.find("\x05vorbis"));
    for (auto& p : pages) p.setSerial(0x5eca1);
    const std::string bad = bytesOf(pages);

    const struct {
        const char* what;
        std::string bytes;
        std::vector<float> plays;  // empty: refused
    } cases[] = {
        {"alone", bad, {}},
        {"after a good link", good.bytes + bad, good.samples},
        {"between good links", good.bytes + bad + good.bytes, good.samples},
    };
    for (const auto& c : cases) {
        for (const bool asStream : {false, true}) {
            const std::string what = std::string(c.what) + (asStream ? " (as a stream)" : "");
            std::unique_ptr<InputSource> source;
            if (asStream) source = std::make_unique<LiveStream>(c.bytes, "application/ogg");
            else source = openFile(audiotest::writeFile("bad-codebook.ogg", c.bytes));
            int error = -1;
            auto decoder = VorbisDecoder::open(*source, kRate, error);
            if (c.plays.empty()) {
                EXPECT_FALSE(decoder) << what;
                EXPECT_EQ(error, ERROR_FILEFORM) << what;
                continue;
            }
            ASSERT_TRUE(decoder) << what;
            const auto length = int64_t(c.plays.size() / 2);
            EXPECT_EQ(decoder->format().lengthFrames, asStream ? -1 : length) << what;
            bool ended = false;
            const auto samples = decodeAll(*decoder, &ended);
            EXPECT_TRUE(ended) << what;
            ASSERT_EQ(samples.size(), c.plays.size()) << what;
            EXPECT_EQ(largestDifference(samples.data(), c.plays.data(), samples.size() / 2), 0.0f) << what;
            if (asStream) continue;
            EXPECT_FALSE(decoder->seek(length + 10)) << what;
            ASSERT_TRUE(decoder->seek(length - 100)) << what;
            EXPECT_EQ(decodeAll(*decoder).size(), 200u) << what;
        }
        // The player, when this decoder refuses, gives the file to FFmpeg: that ends too.
        auto source = openFile(audiotest::writeFile("bad-codebook.ogg", c.bytes));
        int error = -1;
        if (auto decoder = Decoder::open(*source, kRate, error)) {
            bool ended = false;
            decodeAll(*decoder, &ended);
            EXPECT_TRUE(ended) << c.what;
        }
    }

    // Past the links looked for, libvorbisfile finds the rest itself, this one among them: the
    // file is refused (FFmpeg plays it); a stream plays up to it.
    const Link tiny =
        linkOf(makeFixture("tiny.ogg", "sine=frequency=440:sample_rate=44100:duration=0.05", "-c:a libvorbis"), 0x5eca2);
    std::string longChain;
    for (int i = 0; i < 1000; ++i) longChain += tiny.bytes;
    longChain += bad;
    auto file = openFile(audiotest::writeFile("bad-codebook-far.ogg", longChain));
    int error = -1;
    EXPECT_FALSE(VorbisDecoder::open(*file, kRate, error));
    EXPECT_EQ(error, ERROR_FILEFORM);
    LiveStream stream(longChain, "application/ogg");
    auto decoder = openOurs(stream);
    ASSERT_TRUE(decoder);
    bool ended = false;
    EXPECT_EQ(decodeAll(*decoder, &ended).size(), 1000 * tiny.samples.size());
    EXPECT_TRUE(ended);
}

}  // namespace
