#pragma once
// Decodes Ogg Vorbis files and streams with libvorbisfile, without FFmpeg. Only mono and stereo
// at the output rate are taken; other rates and more channels are left to the FFmpeg decoder,
// whose resampler and down-mix the player already relies on. Ogg holding anything but Vorbis
// (Opus, FLAC) is refused too.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/detail/Decoder.h"
#include "audio/detail/SourceCursor.h"

struct OggVorbis_File;

namespace audio::detail {

class VorbisDecoder final : public Decoder {
public:
    // Reads from the source where it stands. Null with an error code when the source is not Ogg
    // Vorbis this decoder takes or nothing in it decodes.
    static std::unique_ptr<VorbisDecoder> open(InputSource& source, int outputRate, int& error);
    ~VorbisDecoder() override;
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    const StreamFormat& format() const override { return format_; }
    bool decode(std::vector<float>& out, size_t wanted) override;
    bool seek(int64_t frame) override;
    int64_t nextSourceFrame() const override { return nextSourceFrame_; }

private:
    explicit VorbisDecoder(InputSource& source);
    int openStream(int outputRate);
    bool nextBlock();

    SourceCursor cursor_;
    StreamFormat format_;
    std::unique_ptr<OggVorbis_File> file_;
    bool opened_ = false;  // file_ holds what ov_clear must free
    // The last decoded block, in libvorbisfile's own buffers, while not yet handed out.
    float** blockSamples_ = nullptr;
    int blockChannels_ = 0;
    long blockFrames_ = 0;
    bool blockReady_ = false;
    int64_t nextSourceFrame_ = 0;
};

}  // namespace audio::detail
