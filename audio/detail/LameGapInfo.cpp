#include "audio/detail/LameGapInfo.h"

#include <cstring>

namespace audio::detail {

namespace {
uint32_t bigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Bytes between the frame header and the Info tag: the layer III side information.
size_t sideInfoBytes(uint32_t header) {
    const bool mpeg1 = ((header >> 19) & 3) == 3;
    const bool mono = ((header >> 6) & 3) == 3;
    return mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
}
}  // namespace

size_t id3v2Size(const uint8_t* head, size_t size) {
    if (size < 10 || std::memcmp(head, "ID3", 3) != 0) return 0;
    // Four 7-bit bytes, plus the 10-byte header and a footer when flagged.
    size_t tag = 10 + (size_t(head[6] & 0x7F) << 21 | size_t(head[7] & 0x7F) << 14 | size_t(head[8] & 0x7F) << 7 |
                       size_t(head[9] & 0x7F));
    if (head[5] & 0x10) tag += 10;
    return tag;
}

std::optional<EncoderGaps> readLameGaps(const uint8_t* head, size_t size) {
    const size_t at = 0;
    if (at + 4 > size) return std::nullopt;
    const uint32_t header = bigEndian(head + at);
    const bool layer3 = ((header >> 17) & 3) == 1;
    if ((header & 0xFFE00000u) != 0xFFE00000u || !layer3) return std::nullopt;
    size_t tag = at + 4 + sideInfoBytes(header) + (((header >> 16) & 1) ? 0 : 2);
    if (tag + 8 > size || (std::memcmp(head + tag, "Xing", 4) != 0 && std::memcmp(head + tag, "Info", 4) != 0))
        return std::nullopt;
    const uint32_t flags = bigEndian(head + tag + 4);
    size_t lame = tag + 8;
    if (flags & 1) lame += 4;    // frame count
    if (flags & 2) lame += 4;    // byte count
    if (flags & 4) lame += 100;  // seek table
    if (flags & 8) lame += 4;    // quality
    constexpr size_t kDelaysOffset = 21;  // encoder version 9, revision 1, lowpass 1, gain 8, flags 1, rate 1
    if (lame + kDelaysOffset + 3 > size) return std::nullopt;
    if (std::memcmp(head + lame, "LAME", 4) != 0 && std::memcmp(head + lame, "Lavc", 4) != 0 &&
        std::memcmp(head + lame, "Lavf", 4) != 0)
        return std::nullopt;
    const uint8_t* d = head + lame + kDelaysOffset;
    return EncoderGaps{int(d[0]) << 4 | d[1] >> 4, (int(d[1]) & 0x0F) << 8 | d[2]};
}

}  // namespace audio::detail
