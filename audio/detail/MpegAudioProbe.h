#pragma once
// Recognises MPEG audio (layers I-III) from a file's first bytes, without a decoder: one frame
// header, confirmed by the next one where the first says it ends. A lone header is too weak a
// sign; sync patterns turn up in any binary data.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace audio::detail {

struct MpegFrameHeader {
    int version = 0;  // 10 for MPEG-1, 20 for MPEG-2, 25 for MPEG-2.5
    int layer = 0;    // 1, 2 or 3
    int rate = 0;
    int channels = 0;
    size_t frameBytes = 0;
};

// The header at `bytes` (4 are needed); none for a free-format or malformed one.
std::optional<MpegFrameHeader> parseMpegFrameHeader(const uint8_t* bytes, size_t size);

// `bytes` is what follows any ID3v2 tag. Zero padding after the tag is passed over; the first
// frame must then begin, and a second of the same stream must follow it within `bytes`.
std::optional<MpegFrameHeader> confirmMpegAudio(const uint8_t* bytes, size_t size);

// How many bytes after the tag confirmMpegAudio wants to see: two frames of the largest kind,
// and room for padding.
inline constexpr size_t kMpegProbeBytes = 8 * 1024;

}  // namespace audio::detail
