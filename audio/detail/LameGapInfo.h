#pragma once
// MP3 files from LAME (and FFmpeg) carry, in an "Info"/"Xing" frame, how many silent samples the
// encoder added at the start and at the end. FFmpeg drops both while decoding but tells a duration
// that still counts them; this reads the padding so the length we report matches what plays.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace audio::detail {

struct EncoderGaps {
    int startPadding;  // as written by the encoder (the decoder adds 529 of its own)
    int endPadding;
};

// The bytes an ID3v2 tag at the start of a file takes (0 when there is none); needs 10 bytes.
size_t id3v2Size(const uint8_t* head, size_t size);
// `frame` is where the first MPEG frame starts.
std::optional<EncoderGaps> readLameGaps(const uint8_t* frame, size_t size);

}  // namespace audio::detail
