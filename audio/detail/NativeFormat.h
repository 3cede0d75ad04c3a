#pragma once
// Which of the decoders that need no FFmpeg a stream is for, from its first bytes or, for a
// network stream, its content type. What none of them takes, or what they refuse on opening
// (another rate, more channels), FFmpeg decodes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace audio::detail {

enum class NativeFormat { none, mpegAudio, flac, oggVorbis };

// `head` is what follows any ID3v2 tags; MPEG audio counts only at `outputRate`, as libmpg123
// does not resample.
NativeFormat nativeFormatOfHead(const uint8_t* head, size_t size, int outputRate);

// A network stream's content type, perhaps with parameters. Ogg may turn out to hold something
// other than Vorbis, which its decoder then refuses.
NativeFormat nativeFormatOfContentType(const std::string& hint);

}  // namespace audio::detail
