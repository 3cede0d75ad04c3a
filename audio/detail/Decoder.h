#pragma once
// Turns one InputSource into interleaved float stereo at the output rate. Used by one thread at a
// time: the opener, then the channel's decoder thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/Audio.h"
#include "audio/InputSource.h"

namespace audio::detail {

struct StreamFormat {
    int rate = 0;      // the stream's own sample rate
    int channels = 0;  // and channel count
    int bits = 16;     // resolution of the original samples
    uint32_t ctype = 0;
    HPLUGIN plugin = 0;
    int64_t lengthFrames = -1;  // -1 when the container does not tell
};

class Decoder {
public:
    // Chooses a decoder for what the source holds; it probes, checks the format is enabled, opens
    // and decodes the first frame, so a stream that opens is known to play. Null with an error
    // code otherwise.
    static std::unique_ptr<Decoder> open(InputSource& source, int outputRate, int& error);
    virtual ~Decoder() = default;

    virtual const StreamFormat& format() const = 0;
    // Appends at least `wanted` output frames to `out` unless the stream ends first; false once
    // the stream has ended (whatever was left is appended).
    virtual bool decode(std::vector<float>& out, size_t wanted) = 0;
    // Positions exactly on source frame `frame`; false when the source cannot seek there.
    virtual bool seek(int64_t frame) = 0;
    // The source frame the next decoded sample belongs to.
    virtual int64_t nextSourceFrame() const = 0;
};

}  // namespace audio::detail
