// Ogg Vorbis through the player's own decoder, where the pages matter: granule positions that
// start late or drop the first samples, chains of streams, and damage that the pages' checksums do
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

// Links one after another play through; the length counts them all, and seeks go within the first.
TEST(OggVorbisDecoder, AChainPlaysThroughItsLinks) {
    const std::string firstPath = stereoFixture();
    const std::string secondPath = makeFixture("chain-mono.ogg", kMonoSweep, "-c:a libvorbis -q:a 1");
    auto secondPages = pagesOf(audiotest::readFile(secondPath));
    for (auto& p : secondPages) p.setSerial(0x5eca1);  // each link its own serial number
    const std::string chain = audiotest::readFile(firstPath) + bytesOf(secondPages);
    const std::string path = audiotest::writeFile("chain.ogg", chain);

    std::vector<float> expected;
    int64_t firstLength = 0, secondLength = 0;
    for (const auto& link : {firstPath, secondPath}) {
        auto source = openFile(link);
        auto decoder = openOurs(*source);
        ASSERT_TRUE(decoder);
        (link == firstPath ? firstLength : secondLength) = decoder->format().lengthFrames;
        const auto samples = decodeAll(*decoder);
        expected.insert(expected.end(), samples.begin(), samples.end());
    }

    for (const bool asStream : {false, true}) {
        std::unique_ptr<InputSource> source;
        if (asStream) source = std::make_unique<LiveStream>(chain, "application/ogg");
        else source = openFile(path);
        auto decoder = openOurs(*source);
        ASSERT_TRUE(decoder) << asStream;
        EXPECT_EQ(decoder->format().lengthFrames, asStream ? -1 : firstLength + secondLength);
        const auto samples = decodeAll(*decoder);
        ASSERT_EQ(samples.size(), expected.size()) << asStream;
        EXPECT_EQ(largestDifference(samples.data(), expected.data(), samples.size() / 2), 0.0f) << asStream;
        EXPECT_EQ(decoder->nextSourceFrame(), firstLength + secondLength) << asStream;
        if (asStream) continue;
        // Back from the second link into the first, then to its end, where the second follows.
        for (const int64_t target : {int64_t(20000), int64_t(3)}) {
            ASSERT_TRUE(decoder->seek(target)) << target;
            std::vector<float> part;
            decoder->decode(part, 4096);
            ASSERT_GE(part.size(), size_t(4096 * 2)) << target;
            EXPECT_EQ(largestDifference(part.data(), expected.data() + target * 2, 4096), 0.0f) << target;
        }
        EXPECT_FALSE(decoder->seek(firstLength + 10));
        ASSERT_TRUE(decoder->seek(firstLength - 100));
        const auto rest = decodeAll(*decoder);
        ASSERT_EQ(rest.size(), size_t(100 + secondLength) * 2);
        EXPECT_EQ(largestDifference(rest.data(), expected.data() + (firstLength - 100) * 2, 100 + secondLength), 0.0f);
    }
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
