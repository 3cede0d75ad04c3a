/*
 * Checks that a station's byte stream is split into audio and metadata text however the reads cut
 * it. makeStation builds the wire bytes together with the audio and titles expected from them,
 * feedInChunks pushes the wire through one demuxer in fixed-size pieces and collects what the
 * callbacks deliver, and the tests compare the two. Further tests cover a stream without metadata,
 * a block longer than announced, and the parsing of the interval value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/net/IcyDemuxer.h"

namespace audio::net {
namespace {

// A station stream: audio runs of exactly `interval` bytes, each followed by a length byte and a
// metadata block (padded to 16 bytes) or by a zero length byte.
struct Station {
    std::string wire;
    std::string audio;
    // Non-empty metadata only: a zero length byte must not produce a callback.
    std::vector<std::string> titles;
};

// The audio runs through a to z across the metadata blocks, so a lost, repeated or misplaced byte
// shows up in the comparison.
Station makeStation(size_t interval, const std::vector<std::string>& metas, size_t tailAudio) {
    Station s;
    char next = 'a';
    auto addAudio = [&](size_t n) {
        for (size_t i = 0; i < n; ++i) {
            char c = next;
            next = next == 'z' ? 'a' : static_cast<char>(next + 1);
            s.audio.push_back(c);
            s.wire.push_back(c);
        }
    };
    for (const auto& meta : metas) {
        addAudio(interval);
        // Rounds up to whole blocks of 16: the 18 characters of "StreamTitle='One';" give (18 +
        // 15) / 16 = 2 blocks, so 14 zero bytes of padding follow. An empty text gives 0 blocks
        // and just the length byte. One byte can announce at most 255 blocks, or 4080 bytes.
        size_t blocks = (meta.size() + 15) / 16;
        s.wire.push_back(static_cast<char>(blocks));
        s.wire += meta;
        s.wire.append(blocks * 16 - meta.size(), '\0');
        if (!meta.empty()) s.titles.push_back(meta);
    }
    addAudio(tailAudio);
    return s;
}

struct Output {
    std::string audio;
    std::vector<std::string> metas;
    bool emptyAudioRun = false;
};

// The same demuxer takes all the pieces, so it has to carry its place in the stream from one feed
// to the next. A chunk of 0 would loop forever.
Output feedInChunks(IcyDemuxer& demuxer, const std::string& wire, size_t chunk) {
    Output out;
    for (size_t pos = 0; pos < wire.size(); pos += chunk) {
        size_t n = std::min(chunk, wire.size() - pos);
        demuxer.feed(
            reinterpret_cast<const uint8_t*>(wire.data() + pos), n,
            [&](const uint8_t* data, size_t size) {
                if (size == 0) out.emptyAudioRun = true;
                out.audio.append(reinterpret_cast<const char*>(data), size);
            },
            [&](std::string text) { out.metas.push_back(std::move(text)); });
    }
    return out;
}

struct SplitCase {
    size_t interval;
    size_t chunk;
};

class IcyDemuxerSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(IcyDemuxerSplit, SeparatesAudioAndMetadataWhereverReadsSplit) {
    auto [interval, chunk] = GetParam();
    Station station = makeStation(
        interval, {"StreamTitle='One';", "", "StreamTitle='A title longer than sixteen bytes';StreamUrl='';", "",
                   "StreamTitle='Exactly 16 b';"},
        interval / 2 + 1);
    IcyDemuxer demuxer(interval);
    Output out = feedInChunks(demuxer, station.wire, chunk);
    EXPECT_EQ(out.audio, station.audio);
    EXPECT_EQ(out.metas, station.titles);
    EXPECT_FALSE(out.emptyAudioRun);
}

// Chunk 1 cuts inside every field. An interval plus one (17, 101, 8193) makes the first read end
// right after a length byte. With interval 100 the whole wire is 684 bytes, so chunk 4096 delivers
// all the blocks in a single feed.
INSTANTIATE_TEST_SUITE_P(Chunks, IcyDemuxerSplit,
                         ::testing::Values(SplitCase{16, 1}, SplitCase{16, 3}, SplitCase{16, 16}, SplitCase{16, 17},
                                           SplitCase{100, 7}, SplitCase{100, 101}, SplitCase{100, 4096},
                                           SplitCase{8192, 1000}, SplitCase{8192, 8193}));

TEST(IcyDemuxer, WithoutIntervalEverythingIsAudio) {
    // The explicit length keeps the zero bytes, which would otherwise end the string: 17
    // characters, two written zeros and the literal's own terminator make 20.
    std::string wire("\x01StreamTitle='x';\0\0", 20);
    IcyDemuxer demuxer(0);
    Output out = feedInChunks(demuxer, wire, 5);
    EXPECT_EQ(out.audio, wire);
    EXPECT_TRUE(out.metas.empty());
}

TEST(IcyDemuxer, MetadataLongerThanAnnouncedEndsUpAsAudioWithoutDerailing) {
    // The block announces 16 bytes but the server sends 20: the surplus is taken as audio and the
    // next length byte is read from the wrong place. The demuxer must simply keep going.
    std::string wire = std::string(8, 'a') + '\x01' + "StreamTitle='x';" + "XXXX" + std::string(200, 'b');
    IcyDemuxer demuxer(8);
    Output out = feedInChunks(demuxer, wire, 3);
    // After the block, "XXXX" and four b's fill the next 8 audio bytes. The following 'b' (98) is
    // read as a length of 98 * 16 = 1568, more than the 195 bytes left, so no second text
    // completes.
    ASSERT_EQ(out.metas.size(), 1u);
    EXPECT_EQ(out.metas[0], "StreamTitle='x';");
    EXPECT_GE(out.audio.size(), 8u);
}

// Text that is no usable number yields 0, the value that means no metadata. A leading space is
// accepted, trailing characters are not, and 16777216 (2^24) is the largest interval let through.
TEST(IcyDemuxer, MetaIntervalValues) {
    struct Case {
        const char* text;
        uint64_t expected;
    } cases[] = {
        {"16000", 16000}, {" 8192", 8192}, {"0", 0}, {"", 0}, {"abc", 0}, {"-5", 0},
        {"12x", 0}, {"99999999999999999999999", 0}, {"16777216", 16777216}, {"16777217", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(parseMetaInterval(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace audio::net
