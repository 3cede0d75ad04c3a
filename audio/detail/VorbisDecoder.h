#pragma once
// Decodes Ogg Vorbis files and streams with our own Vorbis decoder over libogg's pages, without
// FFmpeg. Only mono and stereo at the output rate are taken; other rates and more channels are
// left to the FFmpeg decoder, whose resampler and down-mix the player already relies on, and so is
// Ogg holding anything but Vorbis (Opus, FLAC) and the rare Vorbis this decoder does not take
// (floor type 0, very large codebooks).
//
// Positions follow the pages' granule positions: a stream whose first page says it starts late
// begins at 0 all the same, samples the first page says to drop are dropped, and the last page
// cuts the last block short. A chain of streams plays through while each link keeps the first's
// rate (mono and stereo may take turns); a file's chain is surveyed when it opens, so seeks go into
// any of its links, each with its own setup.

#include <ogg/ogg.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "audio/detail/Decoder.h"
#include "audio/detail/SourceCursor.h"

namespace audio::detail {

namespace vorbis {
class VorbisCodec;
}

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
    // A packet kept past the page it came in.
    struct HeldPacket {
        std::vector<uint8_t> bytes;
        int64_t granule = -1;
        bool last = false;
    };
    enum class Next { packet, hole, end, newLink };

    // One stream of a chained file: its pages lie between `offset` and `end`.
    struct Link {
        int64_t offset = 0;  // of its first page
        int64_t end = 0;     // of the next link's first page, or the file's end
        int serial = 0;
        int64_t origin = 0;        // granule of its first frame played
        int64_t lastGranule = -1;  // of its last page, -1 when none tells one
        int64_t firstFrame = 0;    // among the frames of the whole chain
    };

    explicit VorbisDecoder(InputSource& source);
    int openStream(int outputRate);
    bool nextPage(ogg_page& page);
    bool pageIn(ogg_page& page);
    Next nextPacket(ogg_packet& packet);
    Next streamPacket(ogg_packet& packet);
    bool hold(const ogg_packet& packet, bool first = false);
    void positionAt(int64_t offset);
    bool readHeaders(vorbis::VorbisCodec& codec);
    bool beginLink();
    bool enterLink(size_t link);
    void startFromFirstGranule(int64_t& startGranule);
    bool surveyLinks();
    int64_t lastGranuleInFile(int64_t size, int& serial);
    void scanLinks(int64_t size);
    int64_t findSeekStart(int64_t limit, int64_t end);
    bool clockFromPacketsAt(int64_t offset);
    bool fastForward(int64_t target);
    bool decodePacket();

    SourceCursor cursor_;
    StreamFormat format_;
    ogg_sync_state sync_{};
    ogg_stream_state stream_{};
    std::unique_ptr<vorbis::VorbisCodec> codec_;
    int64_t offset_ = 0;      // in the source, of the next byte the page reader takes
    int64_t pageOffset_ = 0;  // where the last page it gave began
    int serial_ = 0;
    int64_t linkStart_ = 0;     // where the playing link's first page is
    bool linkHasData_ = false;  // a page past its first pages came: a first page now starts the next link
    bool pendingLink_ = false;  // a new link's first page is in pendingPage_
    ogg_page pendingPage_{};
    int64_t pendingOffset_ = 0;
    std::deque<HeldPacket> held_;  // served before the stream's next packets
    size_t heldBytes_ = 0;
    HeldPacket served_;            // the held packet last served, while the codec reads it

    // A file's links as far as they play, where seeks go; empty for a network stream.
    std::vector<Link> links_;

    // Granule at the end of what the last decoded block gave, before any was dropped.
    int64_t clock_ = 0;
    int previousBlock_ = 0;  // size of the block before, 0 after a reset
    HeldPacket primer_;      // a seek's block before the one it lands in
    int64_t skip_ = 0;       // frames still to drop before playing
    int pendingAt_ = 0, pendingFrames_ = 0;  // what of the codec's output is not yet handed out
    int64_t nextSourceFrame_ = 0;
};

}  // namespace audio::detail
