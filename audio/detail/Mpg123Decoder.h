#pragma once
// Decodes MPEG audio (MP1, MP2, MP3) with libmpg123: the everyday case, played without FFmpeg.
// Only streams at the output rate are taken; others are left to the FFmpeg decoder, whose
// resampler is better than libmpg123's.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/detail/Decoder.h"
#include "audio/detail/SourceCursor.h"

struct mpg123_handle_struct;

namespace audio::detail {

class Mpg123Decoder final : public Decoder {
public:
    // Reads from the source where it stands. Null with an error code when the source is not MPEG
    // audio at `outputRate` or nothing in it decodes.
    static std::unique_ptr<Mpg123Decoder> open(InputSource& source, int outputRate, int& error);
    ~Mpg123Decoder() override;
    Mpg123Decoder(const Mpg123Decoder&) = delete;
    Mpg123Decoder& operator=(const Mpg123Decoder&) = delete;

    const StreamFormat& format() const override { return format_; }
    bool decode(std::vector<float>& out, size_t wanted) override;
    bool seek(int64_t frame) override;
    int64_t nextSourceFrame() const override { return nextSourceFrame_; }

private:
    explicit Mpg123Decoder(InputSource& source);
    int openStream(int outputRate);
    bool nextFrame();

    SourceCursor cursor_;
    StreamFormat format_;
    mpg123_handle_struct* handle_ = nullptr;
    // The last decoded frame, in libmpg123's own buffer, while not yet handed out.
    const float* frameSamples_ = nullptr;
    size_t frameFrames_ = 0;
    bool frameReady_ = false;
    int64_t nextSourceFrame_ = 0;
};

}  // namespace audio::detail
