#pragma once
// Demuxes and decodes one InputSource with FFmpeg and hands out the sound as interleaved float
// stereo at the output rate. Used by one thread at a time: the opener, then the channel's decoder
// thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/Audio.h"
#include "audio/InputSource.h"

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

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
    // Probes, checks the format is enabled, opens the decoder and decodes the first frame, so a
    // stream that opens is known to play. Null with an error code otherwise.
    static std::unique_ptr<Decoder> open(InputSource& source, int outputRate, int& error);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    const StreamFormat& format() const { return format_; }

    // Appends at least `wanted` output frames to `out` unless the stream ends first; false once
    // the stream has ended (whatever was left is appended).
    bool decode(std::vector<float>& out, size_t wanted);
    // Positions exactly on source frame `frame`; false when the source cannot seek there.
    bool seek(int64_t frame);
    // The source frame the next decoded sample belongs to.
    int64_t nextSourceFrame() const { return nextSourceFrame_; }

private:
    struct SourceBridge {
        InputSource* source;
        int64_t position = 0;
        int maxRead = 0;  // bytes one read may take, 0 for no limit
    };

    explicit Decoder(InputSource& source, int outputRate);
    int openInput();
    int openCodec();
    bool headerTellsEnough() const;
    bool receiveFrame();
    int64_t mp3Padding();
    bool matchResampler();
    void convertFrame(std::vector<float>& out);
    void flushResampler(std::vector<float>& out);
    int64_t frameStart() const;

    SourceBridge bridge_;
    const int outputRate_;
    StreamFormat format_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* container_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVFrame* frame_ = nullptr;   // decoded, not yet converted when frameReady_
    AVPacket* packet_ = nullptr;
    int streamIndex_ = -1;
    int64_t startPts_ = 0;
    bool frameReady_ = false;
    bool draining_ = false;
    int64_t nextSourceFrame_ = 0;
    int64_t trimUntil_ = -1;  // after a seek: source frames before this are dropped
    std::vector<const uint8_t*> trimmedPlanes_;
    // The input format the resampler was set up for.
    int resamplerRate_ = 0;
    int resamplerFormat_ = -1;
    uint64_t resamplerLayoutKey_ = 0;
};

}  // namespace audio::detail
