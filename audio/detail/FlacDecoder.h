#pragma once
// Decodes native FLAC files and streams with libFLAC, without FFmpeg. Only mono and stereo at the
// output rate are taken; other rates and more channels are left to the FFmpeg decoder, whose
// resampler and down-mix the player already relies on.

// libFLAC's types are unnamed structs, which cannot be declared ahead.
#include <FLAC/stream_decoder.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/detail/Decoder.h"
#include "audio/detail/SourceCursor.h"

namespace audio::detail {

class FlacDecoder final : public Decoder {
public:
    // Reads from the source where it stands; `plugin` is the add-on that FLAC belongs to. Null with
    // an error code when the source is not FLAC this decoder takes or nothing in it decodes.
    static std::unique_ptr<FlacDecoder> open(InputSource& source, int outputRate, HPLUGIN plugin, int& error);
    ~FlacDecoder() override;
    FlacDecoder(const FlacDecoder&) = delete;
    FlacDecoder& operator=(const FlacDecoder&) = delete;

    const StreamFormat& format() const override { return format_; }
    bool decode(std::vector<float>& out, size_t wanted) override;
    bool seek(int64_t frame) override;
    int64_t nextSourceFrame() const override { return nextSourceFrame_; }

    // libFLAC's callbacks, which reach the decoder through their client pointer.
    void onMetadata(const FLAC__StreamMetadata& metadata);
    bool onFrame(const FLAC__Frame& frame, const int32_t* const channels[]);
    SourceCursor& cursor() { return cursor_; }

private:
    explicit FlacDecoder(InputSource& source);
    int openStream(int outputRate);
    bool nextFrame();

    SourceCursor cursor_;
    StreamFormat format_;
    FLAC__StreamDecoder* handle_ = nullptr;
    // Set by the first frame's header when the stream has no STREAMINFO (a stream joined late).
    bool formatKnown_ = false;
    // The last decoded frame as interleaved stereo, while not yet handed out.
    std::vector<float> pending_;
    bool atEnd_ = false;
    int64_t nextSourceFrame_ = 0;
};

}  // namespace audio::detail
