// libFuzzer target for the Ogg Vorbis decoder: libvorbisfile behind our callbacks, the search for a
// chain's links and the way through them. The input is an Ogg file; every page in it gets its
// checksum made right first, so mutations reach libvorbis instead of stopping at libogg. It is
// opened both as a file (with seeks) and as a live stream, and decoded to its end.
#include <ogg/ogg.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "audio/InputSource.h"
#include "audio/detail/VorbisDecoder.h"

namespace {

class MemorySource final : public audio::InputSource {
public:
    MemorySource(const std::vector<uint8_t>& bytes, bool seekable) : bytes_(bytes), seekable_(seekable) {}
    int64_t read(uint8_t* buffer, int64_t size) override {
        const int64_t count = std::min<int64_t>(size, int64_t(bytes_.size() - at_));
        if (count > 0) std::memcpy(buffer, bytes_.data() + at_, size_t(count));
        at_ += size_t(count);
        return count;
    }
    bool seekable() const override { return seekable_; }
    int64_t seek(int64_t to) override {
        if (!seekable_ || to < 0) return -1;
        at_ = size_t(std::min<int64_t>(to, int64_t(bytes_.size())));
        return int64_t(at_);
    }
    int64_t size() const override { return seekable_ ? int64_t(bytes_.size()) : -1; }

private:
    const std::vector<uint8_t>& bytes_;
    bool seekable_;
    size_t at_ = 0;
};

// Sets the checksum of everything shaped like a page.
void fixChecksums(std::vector<uint8_t>& bytes) {
    for (size_t at = 0; at + 27 <= bytes.size(); ++at) {
        if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) continue;
        const size_t segments = bytes[at + 26];
        if (at + 27 + segments > bytes.size()) break;
        size_t body = 0;
        for (size_t s = 0; s < segments; ++s) body += bytes[at + 27 + s];
        const size_t header = 27 + segments;
        if (at + header + body > bytes.size()) break;
        ogg_page page{bytes.data() + at, long(header), bytes.data() + at + header, long(body)};
        ogg_page_checksum_set(&page);
        at += header + body - 1;
    }
}

void check(bool good) {
    if (!good) std::abort();
}

void play(audio::detail::VorbisDecoder& decoder, int64_t limit) {
    std::vector<float> out;
    while (out.size() < size_t(limit) * 2) {
        out.clear();
        const bool more = decoder.decode(out, 4096);
        for (const float s : out) check(std::isfinite(s));
        if (!more) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    fixChecksums(bytes);
    for (const bool seekable : {true, false}) {
        MemorySource source(bytes, seekable);
        int error = -1;
        auto decoder = audio::detail::VorbisDecoder::open(source, 44100, error);
        check(bool(decoder) == (error == audio::ERROR_OK));
        if (!decoder) continue;
        const int64_t length = decoder->format().lengthFrames;
        check(length >= -1);
        // A hostile granule may claim days of sound; the decoding itself must stay bounded by input.
        play(*decoder, 44100 * 60);
        if (!seekable) continue;
        const int64_t targets[] = {length / 2, length - 1, length + 1, 1};
        for (const int64_t target : targets) {
            if (decoder->seek(target)) check(decoder->nextSourceFrame() == target);
            play(*decoder, 8192);
        }
    }
    return 0;
}
