/*
 * Decodes a four-byte MPEG audio header into stream properties and a frame length, then uses that
 * length to find where a second header should be. Both go through the same parser, and the pair is
 * accepted only if version, layer and sample rate agree.
 */
#include "audio/detail/MpegAudioProbe.h"

namespace audio::detail {

namespace {
// Kilobits per second by [MPEG-1 ? 0 : 1][layer - 1][index]; index 0 is free format.
constexpr int kBitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};
constexpr int kMpeg1Rates[3] = {44100, 48000, 32000};
// Zero bytes passed over after a tag before giving up: some taggers pad beyond the tag's size.
constexpr size_t kMaxPadding = 2048;

// Bitrate and padding may change from frame to frame within one stream, so they are left out.
bool sameStream(const MpegFrameHeader& a, const MpegFrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.rate == b.rate;
}
}  // namespace

std::optional<MpegFrameHeader> parseMpegFrameHeader(const uint8_t* bytes, size_t size) {
    if (size < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return std::nullopt;
    const int versionBits = (bytes[1] >> 3) & 3;
    const int layerBits = (bytes[1] >> 1) & 3;
    const int bitrateIndex = bytes[2] >> 4;
    const int rateIndex = (bytes[2] >> 2) & 3;
    // Besides refusing reserved values and free format, this keeps the table lookups below in
    // bounds: bitrate index 15 and rate index 3 lie past the ends.
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    MpegFrameHeader header;
    header.version = versionBits == 3 ? 10 : versionBits == 2 ? 20 : 25;
    header.layer = 4 - layerBits;
    const int divisor = header.version == 10 ? 1 : header.version == 20 ? 2 : 4;
    header.rate = kMpeg1Rates[rateIndex] / divisor;
    header.channels = (bytes[3] >> 6) == 3 ? 1 : 2;
    const bool mpeg1 = header.version == 10;
    const int64_t bitsPerSecond = int64_t(kBitrates[mpeg1 ? 0 : 1][header.layer - 1][bitrateIndex]) * 1000;
    const int padding = (bytes[2] >> 1) & 1;
    if (header.layer == 1) {
        header.frameBytes = size_t((12 * bitsPerSecond / header.rate + padding) * 4);
    } else {
        // Layer III of MPEG-2 and 2.5 holds half the samples per frame.
        const int64_t factor = header.layer == 3 && !mpeg1 ? 72 : 144;
        // Layer III of MPEG-1 at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 rounds down to 417,
        // or 418 with padding.
        header.frameBytes = size_t(factor * bitsPerSecond / header.rate + padding);
    }
    return header;
}

std::optional<MpegFrameHeader> confirmMpegAudio(const uint8_t* bytes, size_t size) {
    size_t at = 0;
    while (at < size && at < kMaxPadding && bytes[at] == 0) ++at;
    const auto first = parseMpegFrameHeader(bytes + at, size - at);
    if (!first) return std::nullopt;
    const size_t next = at + first->frameBytes;
    // A second header cut off by the end of the buffer fails as well, since the parser needs 4
    // bytes.
    if (next >= size) return std::nullopt;
    const auto second = parseMpegFrameHeader(bytes + next, size - next);
    if (!second || !sameStream(*first, *second)) return std::nullopt;
    return first;
}

}  // namespace audio::detail
