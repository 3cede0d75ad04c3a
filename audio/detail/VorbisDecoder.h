#pragma once
// Decodes Ogg Vorbis files and streams with libvorbisfile, without FFmpeg. Only mono and stereo
// at the output rate are taken; other rates and more channels are left to the FFmpeg decoder,
// whose resampler and down-mix the player already relies on, and so is Ogg holding anything but
// Vorbis (Opus, FLAC). A file's every link is looked at when it opens: one at another rate or with
// more channels hands the whole file to FFmpeg, which plays it through.
//
// libvorbisfile trims the end by the pages' granule positions and seeks to the sample; the start
// is trimmed here (VorbisStart.h). A chained file is opened one link at a time (OggLinks.h), each
// as a file of its own, so links that share a serial number count too; the length is theirs
// together and seeks go into any of them. A network stream's links are handed over one at a time
// (OggLinkFeed.h) for the same reason. A link whose setup header libvorbis would crash on
// (VorbisSetupCheck.h) does not open: a file's chain ends before it, a stream ends there.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/detail/Decoder.h"
#include "audio/detail/OggLinkFeed.h"
#include "audio/detail/OggLinks.h"
#include "audio/detail/SourceCursor.h"
#include "audio/detail/VorbisStart.h"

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

    // What libvorbisfile's callbacks read: the source, as far as the open link reaches.
    struct Window {
        SourceCursor cursor{nullptr};
        int64_t start = 0;  // the link's first byte, which libvorbisfile sees as the file's first
        int64_t end = 0;
        int64_t changedAt = -1;     // where a page header is read as `changedHeader` instead
        std::string changedHeader;  // (VorbisStart.h)
        OggLinkFeed* feed = nullptr;  // a network stream's pages, read instead of the cursor
    };

private:
    struct Link {
        OggLink bytes;
        int64_t firstFrame = 0;  // among the frames of the whole chain
        int64_t frames = -1;     // -1 when its pages do not tell
        bool started = false;    // `start` was read
        VorbisStart start;       // without its bytes
    };

    explicit VorbisDecoder(InputSource& source);
    int openFile();
    int openStream();
    bool openStreamLink();
    bool openLink(size_t index);
    void closeLink();
    bool takes(int link) const;
    // The links libvorbisfile found itself in the open one, past the ones looked for, have setup
    // headers it may decode with.
    bool innerSetupsDecodable();
    void tellFormat();
    bool nextBlock();

    Window window_;
    StreamFormat format_;
    std::unique_ptr<OggVorbis_File> file_;
    bool opened_ = false;  // file_ holds what ov_clear must free
    int outputRate_ = 0;
    std::vector<Link> links_;  // a file's; empty for a network stream
    std::unique_ptr<OggLinkFeed> feed_;  // a network stream's
    size_t link_ = 0;          // the open one
    // The last decoded block, in libvorbisfile's own buffers, while not yet handed out.
    float** blockSamples_ = nullptr;
    int blockChannels_ = 0;
    long blockAt_ = 0;  // frames of it dropped
    long blockFrames_ = 0;
    bool blockReady_ = false;
    int64_t skip_ = 0;  // frames still to drop before playing
    int64_t nextSourceFrame_ = 0;
};

}  // namespace audio::detail
