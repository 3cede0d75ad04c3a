// Recognising MPEG audio from its first bytes: frame headers, and the second header that
// confirms the first.
#include <gtest/gtest.h>

#include <vector>

#include "audio/detail/MpegAudioProbe.h"

using namespace audio::detail;

namespace {

// One row of the header table: the raw bytes handed to the parser and what it must make of them.
// Where `valid` is false the numbers after it are fillers that are not compared.
struct HeaderCase {
    const char* what;
    std::vector<uint8_t> bytes;
    bool valid;
    // `version` is the MPEG version times ten, so that 2.5 fits in an int: 10, 20 or 25.
    int version, layer, rate, channels;
    size_t frameBytes;
};

TEST(MpegAudioProbe, FrameHeadersTellLayerRateChannelsAndSize) {
    const HeaderCase cases[] = {
        {"MPEG-1 layer III 128 kb/s 44.1 kHz", {0xFF, 0xFB, 0x90, 0x00}, true, 10, 3, 44100, 2, 417},
        {"the same, padded", {0xFF, 0xFB, 0x92, 0x00}, true, 10, 3, 44100, 2, 418},
        {"mono", {0xFF, 0xFB, 0x90, 0xC0}, true, 10, 3, 44100, 1, 417},
        {"MPEG-1 layer III 320 kb/s 48 kHz", {0xFF, 0xFB, 0xE4, 0x44}, true, 10, 3, 48000, 2, 960},
        {"MPEG-1 layer II 192 kb/s 44.1 kHz", {0xFF, 0xFD, 0xA0, 0x00}, true, 10, 2, 44100, 2, 626},
        {"MPEG-1 layer I 384 kb/s 32 kHz", {0xFF, 0xFF, 0xC8, 0x00}, true, 10, 1, 32000, 2, 576},
        {"MPEG-2 layer III 64 kb/s 22.05 kHz", {0xFF, 0xF3, 0x80, 0x00}, true, 20, 3, 22050, 2, 208},
        {"MPEG-2.5 layer III 8 kb/s 8 kHz", {0xFF, 0xE3, 0x18, 0xC0}, true, 25, 3, 8000, 1, 72},
        {"free format", {0xFF, 0xFB, 0x00, 0x00}, false, 0, 0, 0, 0, 0},
        {"bad bitrate", {0xFF, 0xFB, 0xF0, 0x00}, false, 0, 0, 0, 0, 0},
        {"reserved rate", {0xFF, 0xFB, 0x9C, 0x00}, false, 0, 0, 0, 0, 0},
        {"reserved version", {0xFF, 0xEB, 0x90, 0x00}, false, 0, 0, 0, 0, 0},
        {"reserved layer", {0xFF, 0xF9, 0x90, 0x00}, false, 0, 0, 0, 0, 0},
        {"no sync", {0xFF, 0x7B, 0x90, 0x00}, false, 0, 0, 0, 0, 0},
        {"cut short", {0xFF, 0xFB, 0x90}, false, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto header = parseMpegFrameHeader(c.bytes.data(), c.bytes.size());
        // A mismatch here ends the whole test, so the rows after it do not run; the field checks
        // below let the loop go on.
        ASSERT_EQ(header.has_value(), c.valid) << c.what;
        if (!header) continue;
        EXPECT_EQ(header->version, c.version) << c.what;
        EXPECT_EQ(header->layer, c.layer) << c.what;
        EXPECT_EQ(header->rate, c.rate) << c.what;
        EXPECT_EQ(header->channels, c.channels) << c.what;
        EXPECT_EQ(header->frameBytes, c.frameBytes) << c.what;
    }
}

// Two 417-byte frames of 128 kb/s at 44.1 kHz, after `lead` bytes; the second header as given.
std::vector<uint8_t> twoFrames(std::vector<uint8_t> lead, std::vector<uint8_t> second = {0xFF, 0xFB, 0x90, 0x00}) {
    std::vector<uint8_t> bytes = std::move(lead);
    const std::vector<uint8_t> first = {0xFF, 0xFB, 0x90, 0x00};
    bytes.insert(bytes.end(), first.begin(), first.end());
    // 413 bytes of filler complete the first frame, so the second header starts exactly 417 bytes
    // after the first. The filler holds no 0xFF, so no sync can turn up inside it.
    bytes.resize(bytes.size() + 417 - 4, 0x55);
    bytes.insert(bytes.end(), second.begin(), second.end());
    // Far less than a whole second frame: its header alone has to do the confirming.
    bytes.resize(bytes.size() + 100, 0x55);
    return bytes;
}

TEST(MpegAudioProbe, ASecondFrameMustConfirmTheFirst) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Whether the first frame is to be confirmed; a refusal is an empty result.
        bool mpeg;
    } cases[] = {
        {"two frames", twoFrames({}), true},
        {"zero padding before them", twoFrames(std::vector<uint8_t>(300, 0)), true},
        {"a padded second frame", twoFrames({}, {0xFF, 0xFB, 0x92, 0x00}), true},
        {"junk before them", twoFrames({'R', 'I', 'F', 'F'}), false},
        {"second header of another rate", twoFrames({}, {0xFF, 0xFB, 0x94, 0x00}), false},
        {"second header of another layer", twoFrames({}, {0xFF, 0xFD, 0x90, 0x00}), false},
        {"no second header", twoFrames({}, {0x12, 0x34, 0x56, 0x78}), false},
        {"only zeros", std::vector<uint8_t>(8192, 0), false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(confirmMpegAudio(c.bytes.data(), c.bytes.size()).has_value(), c.mpeg) << c.what;
    // The first frame alone, its end cut off.
    const auto whole = twoFrames({});
    // Bytes 0 to 416 are passed; the second header starts at 417, just out of reach, so nothing
    // can confirm the first.
    EXPECT_FALSE(confirmMpegAudio(whole.data(), 417).has_value());
}

}  // namespace
