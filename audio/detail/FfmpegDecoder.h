#pragma once
// Demuxes and decodes one InputSource with FFmpeg: every format, the built-in ones and the
// add-ons'. Built into the FFmpeg module, and reached through its table (modules/FfmpegModule.h).

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/detail/Decoder.h"
#include "audio/detail/SourceCursor.h"
#include "audio/modules/FfmpegModule.h"

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace audio::detail {

class FfmpegDecoder final : public Decoder {
public:
    // `player` tells which add-on unlocks a format beyond the built-in ones.
    static std::unique_ptr<FfmpegDecoder> open(InputSource& source, int outputRate,
                                               const modules::FfmpegModuleHost& player, int& error);
    ~FfmpegDecoder() override;
    FfmpegDecoder(const FfmpegDecoder&) = delete;
    FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

    const StreamFormat& format() const override { return format_; }
    bool decode(std::vector<float>& out, size_t wanted) override;
    bool seek(int64_t frame) override;
    int64_t nextSourceFrame() const override { return nextSourceFrame_; }

private:
    explicit FfmpegDecoder(InputSource& source, int outputRate);
    int openInput();
    int openCodec(const modules::FfmpegModuleHost& player);
    bool headerTellsEnough() const;
    bool receiveFrame();
    int64_t mp3Padding();
    bool matchResampler();
    void convertFrame(std::vector<float>& out);
    void flushResampler(std::vector<float>& out);
    int64_t frameStart() const;

    SourceCursor cursor_;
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
