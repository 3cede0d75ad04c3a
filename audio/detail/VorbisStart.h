#pragma once
// The start of an Ogg Vorbis stream as libvorbisfile should see it. The first page's granule
// position may be less than the samples its packets give: the difference is to be dropped from
// the start. libvorbis drops it from what it has not yet handed out when that page ends, which
// with libvorbisfile is the page's last block instead of its first samples; so that page is
// shown with the granule its packets give, and the decoder drops the difference itself.

#include <cstdint>
#include <functional>
#include <string>

namespace audio::detail {

struct VorbisStart {
    std::string bytes;        // as read, that page changed as told
    int64_t trim = 0;         // samples to drop from the start; 0 leaves the bytes as read
    int64_t pageAt = -1;      // in `bytes`, of that page's header
    std::string pageHeader;   // its first 27 bytes, changed
    int64_t firstGranule = -1;   // of the first page that tells one, -1 when none came
    int64_t secondGranule = -1;  // of the next page that tells one
    // Its setup header was read and is fit for libvorbis to decode with (VorbisSetupCheck.h);
    // until then libvorbis has seen only the headers before it.
    bool setupDecodable = false;
};

// Reads bytes as `read` gives them (0 at the end, -1 on failure) up to the first Vorbis stream's
// second page that tells a granule, or at most `limit` bytes. Nothing to trim when its headers are
// not Vorbis; its setup header is not handed to libvorbis when unfit.
using ByteReader = std::function<int64_t(uint8_t* buffer, int64_t size)>;
VorbisStart readVorbisStart(const ByteReader& read, int64_t limit);

}  // namespace audio::detail
