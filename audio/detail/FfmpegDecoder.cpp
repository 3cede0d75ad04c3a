#include "audio/detail/FfmpegDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <string>

#include "audio/detail/FormatTable.h"
#include "audio/detail/LameGapInfo.h"

namespace audio::detail {

namespace {
constexpr int kIoBufferSize = 64 * 1024;
// A network stream's reads take from the download buffer, whose fill tells the player when to
// start; small reads let opening take only the few frames it looks at.
constexpr int kStreamIoBufferSize = 4 * 1024;
constexpr int64_t kStreamProbeBytes = 256 * 1024;  // network streams: do not wait for megabytes
constexpr int kMaxBadPackets = 1000;
// What opening a file may read: FFmpeg's own analysis takes a few megabytes, headers with pictures
// some more. A file that shows no sound by then (gigabytes of nothing behind a header, as a
// download not yet finished leaves) is refused rather than searched to its end.
constexpr int64_t kOpeningReadBudget = 32 * 1024 * 1024;
constexpr int kOutputChannels = 2;

// Content types that name a container when the source is not a file.
const AVInputFormat* formatForContentType(const std::string& hint) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {"audio/mpeg", "mp3"},   {"audio/mp3", "mp3"}, {"audio/aac", "aac"},
        {"audio/aacp", "aac"},   {"audio/x-aac", "aac"}, {"application/ogg", "ogg"},
        {"audio/ogg", "ogg"},    {"audio/x-ms-wma", "asf"}, {"video/x-ms-asf", "asf"},
        {"audio/flac", "flac"},  {"audio/wav", "wav"}, {"audio/x-wav", "wav"},
    };
    // The whole hint is the type, perhaps with parameters ("audio/aacp; charset=..."), so that a
    // file in a folder named "audio" is never taken for one.
    const std::string type = hint.substr(0, hint.find(';'));
    for (const auto& [known, demuxer] : kTypes)
        if (type == known) return av_find_input_format(demuxer);
    return nullptr;
}

uint64_t layoutKey(const AVChannelLayout& layout) {
    return (uint64_t(layout.nb_channels) << 56) ^ (layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0);
}
}  // namespace

FfmpegDecoder::FfmpegDecoder(InputSource& source, int outputRate) : cursor_{&source}, outputRate_(outputRate) {}

FfmpegDecoder::~FfmpegDecoder() {
    swr_free(&resampler_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&container_);
    if (io_) av_freep(&io_->buffer);
    avio_context_free(&io_);
}

std::unique_ptr<FfmpegDecoder> FfmpegDecoder::open(InputSource& source, int outputRate,
                                                   const modules::FfmpegModuleHost& player, int& error) {
    auto decoder = std::unique_ptr<FfmpegDecoder>(new FfmpegDecoder(source, outputRate));
    if (source.seekable()) decoder->cursor_.budget = kOpeningReadBudget;
    error = decoder->openInput();
    if (error == ERROR_OK) error = decoder->openCodec(player);
    if (error != ERROR_OK) return nullptr;
    decoder->cursor_.budget = -1;
    return decoder;
}

int FfmpegDecoder::openInput() {
    auto read = [](void* opaque, uint8_t* buffer, int size) -> int {
        const int64_t got = static_cast<SourceCursor*>(opaque)->read(buffer, size);
        if (got > 0) return static_cast<int>(got);
        return got == 0 ? AVERROR_EOF : AVERROR_EXIT;
    };
    auto seek = [](void* opaque, int64_t offset, int whence) -> int64_t {
        auto* cursor = static_cast<SourceCursor*>(opaque);
        if (whence & AVSEEK_SIZE) return cursor->source->size() >= 0 ? cursor->source->size() : AVERROR(ENOSYS);
        return cursor->seek(offset, whence & ~AVSEEK_FORCE);
    };
    InputSource& source = *cursor_.source;
    const int ioSize = source.seekable() ? kIoBufferSize : kStreamIoBufferSize;
    // FFmpeg grows its buffer when a demuxer wants to look back; reads stay small all the same.
    cursor_.maxRead = source.seekable() ? 0 : kStreamIoBufferSize;
    auto* buffer = static_cast<uint8_t*>(av_malloc(ioSize));
    io_ = buffer ? avio_alloc_context(buffer, ioSize, 0, &cursor_, read, nullptr,
                                      source.seekable() ? +seek : nullptr)
                 : nullptr;
    if (!io_) {
        av_free(buffer);
        return ERROR_MEM;
    }
    io_->seekable = source.seekable() ? AVIO_SEEKABLE_NORMAL : 0;
    container_ = avformat_alloc_context();
    if (!container_) return ERROR_MEM;
    container_->pb = io_;
    container_->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (!source.seekable()) container_->probesize = kStreamProbeBytes;
    // Every byte comes through io_. A demuxer that follows what the data names (a segment list,
    // a reference to another file) would let a station's body open the listener's files.
    if (av_opt_set(container_, "protocol_whitelist", "", 0) < 0) return ERROR_MEM;

    const std::string hint = source.formatHint();
    const AVInputFormat* forced = formatForContentType(hint);
    if (avformat_open_input(&container_, forced ? "" : hint.c_str(), forced, nullptr) < 0)
        return ERROR_FILEFORM;  // FFmpeg has freed the context
    // Reading ahead to analyse the streams tells lengths of files; a live stream whose header
    // already says enough starts at once instead of waiting for seconds of data.
    if ((source.seekable() || !headerTellsEnough()) && avformat_find_stream_info(container_, nullptr) < 0)
        return ERROR_FILEFORM;
    streamIndex_ = av_find_best_stream(container_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Without the analysis FFmpeg does not know the rate yet and passes over the stream.
    for (unsigned i = 0; streamIndex_ < 0 && i < container_->nb_streams; ++i)
        if (container_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
            container_->streams[i]->codecpar->codec_id != AV_CODEC_ID_NONE)
            streamIndex_ = int(i);
    if (streamIndex_ < 0) return ERROR_FILEFORM;
    for (unsigned i = 0; i < container_->nb_streams; ++i)
        if (int(i) != streamIndex_) container_->streams[i]->discard = AVDISCARD_ALL;
    return ERROR_OK;
}

bool FfmpegDecoder::headerTellsEnough() const {
    for (unsigned i = 0; i < container_->nb_streams; ++i) {
        const AVCodecParameters* par = container_->streams[i]->codecpar;
        if (par->codec_type != AVMEDIA_TYPE_AUDIO || par->codec_id == AV_CODEC_ID_NONE) continue;
        // MPEG audio and ADTS frames carry their own format, which opening the codec reads from
        // the first frame; analysing would read some fifty frames looking for timestamps.
        const bool selfDescribing = par->codec_id == AV_CODEC_ID_MP3 || par->codec_id == AV_CODEC_ID_MP2 ||
                                    par->codec_id == AV_CODEC_ID_MP1 || par->codec_id == AV_CODEC_ID_AAC;
        if (selfDescribing || (par->sample_rate > 0 && par->ch_layout.nb_channels > 0)) return true;
    }
    return false;
}

int FfmpegDecoder::openCodec(const modules::FfmpegModuleHost& player) {
    AVStream* stream = container_->streams[streamIndex_];
    const AVCodecParameters* par = stream->codecpar;
    const std::string demuxer = container_->iformat->name;

    // Formats beyond the built-in ones play only while the add-on that owns them is loaded.
    HPLUGIN plugin = 0;
    if (!isBuiltInContainer(demuxer) && !(plugin = player.ownerOfContainer(demuxer.c_str()))) return ERROR_FILEFORM;
    if (!isBuiltInCodec(par->codec_id)) {
        plugin = player.ownerOfCodec(par->codec_id);
        if (!plugin) return ERROR_FILEFORM;
    }

    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return ERROR_CODEC;
    codec_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!codec_ || !frame_ || !packet_) return ERROR_MEM;
    if (avcodec_parameters_to_context(codec_, par) < 0) return ERROR_CODEC;
    codec_->pkt_timebase = stream->time_base;
    if (avcodec_open2(codec_, codec, nullptr) < 0) return ERROR_CODEC;

    if (!receiveFrame()) return ERROR_FILEFORM;  // nothing in it decodes
    frameReady_ = true;

    format_.rate = frame_->sample_rate;
    format_.channels = frame_->ch_layout.nb_channels;
    if (format_.rate <= 0 || format_.channels <= 0) return ERROR_FILEFORM;
    const int sampleBits = av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame_->format)) * 8;
    format_.bits = par->bits_per_raw_sample > 0 ? par->bits_per_raw_sample
                   : par->bits_per_coded_sample > 0 && av_get_exact_bits_per_sample(par->codec_id) > 0
                       ? par->bits_per_coded_sample
                       : sampleBits;
    format_.ctype = channelType(demuxer, par->codec_id, par->codec_tag);
    format_.plugin = plugin;
    startPts_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        format_.lengthFrames = av_rescale_q(stream->duration, stream->time_base, AVRational{1, format_.rate});
        if (par->codec_id == AV_CODEC_ID_MP3) format_.lengthFrames -= mp3Padding();
    } else if (container_->duration != AV_NOPTS_VALUE && container_->duration > 0)
        format_.lengthFrames = av_rescale(container_->duration, format_.rate, AV_TIME_BASE);
    if (!matchResampler()) return ERROR_MEM;
    nextSourceFrame_ = frameStart();
    return ERROR_OK;
}

int64_t FfmpegDecoder::mp3Padding() {
    // FFmpeg's duration of a gapless MP3 still counts the encoder's padding at both ends, which
    // the decoder drops; read the padding from the file itself.
    InputSource& source = *cursor_.source;
    if (!source.seekable()) return 0;
    uint8_t head[4096];
    std::optional<EncoderGaps> gaps;
    if (source.seek(0) == 0) {
        int64_t got = source.read(head, 10);
        const size_t tag = got == 10 ? id3v2Size(head, 10) : 0;
        if (got == 10 && source.seek(int64_t(tag)) == int64_t(tag)) {
            got = source.read(head, sizeof head);
            if (got > 0) gaps = readLameGaps(head, size_t(got));
        }
    }
    source.seek(cursor_.position);  // FFmpeg's reading goes on where it was
    if (!gaps) return 0;
    const AVStream* stream = container_->streams[streamIndex_];
    const int64_t skipped = av_rescale_q(startPts_, stream->time_base, AVRational{1, format_.rate});
    // The encoder's end padding includes the decoder's own delay, which the start skip already took.
    constexpr int kDecoderDelay = 529;
    return skipped + std::max(0, gaps->endPadding - kDecoderDelay);
}

bool FfmpegDecoder::receiveFrame() {
    int badPackets = 0;
    for (;;) {
        const int got = avcodec_receive_frame(codec_, frame_);
        if (got == 0) return true;
        if (got == AVERROR_EOF) return false;
        if (got != AVERROR(EAGAIN) && ++badPackets > kMaxBadPackets) return false;
        if (draining_) return false;
        if (av_read_frame(container_, packet_) < 0) {
            // End of the input (or a read failure, which ends it the same way): drain the decoder.
            draining_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (packet_->stream_index == streamIndex_ && avcodec_send_packet(codec_, packet_) < 0 &&
            ++badPackets > kMaxBadPackets) {
            av_packet_unref(packet_);
            return false;
        }
        av_packet_unref(packet_);  // a damaged packet is skipped, as players do
    }
}

int64_t FfmpegDecoder::frameStart() const {
    const int64_t pts = frame_->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return nextSourceFrame_;
    const AVRational timeBase = container_->streams[streamIndex_]->time_base;
    return av_rescale_q(pts - startPts_, timeBase, AVRational{1, format_.rate});
}

bool FfmpegDecoder::matchResampler() {
    const uint64_t key = layoutKey(frame_->ch_layout);
    if (resampler_ && resamplerRate_ == frame_->sample_rate && resamplerFormat_ == frame_->format &&
        resamplerLayoutKey_ == key)
        return true;
    swr_free(&resampler_);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_FLT, outputRate_, &frame_->ch_layout,
                            static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0, nullptr) < 0) {
        return false;
    }
    // Mono goes to both speakers at full level, not at the -3 dB libswresample gives a centre.
    if (frame_->ch_layout.nb_channels == 1) {
        const double bothSpeakers[2] = {1.0, 1.0};
        swr_set_matrix(resampler_, bothSpeakers, 1);
    }
    if (swr_init(resampler_) < 0) {
        swr_free(&resampler_);
        return false;
    }
    resamplerRate_ = frame_->sample_rate;
    resamplerFormat_ = frame_->format;
    resamplerLayoutKey_ = key;
    return true;
}

void FfmpegDecoder::convertFrame(std::vector<float>& out) {
    const int64_t start = frameStart();
    int drop = 0;
    if (trimUntil_ >= 0) {
        // A seek lands on a frame at or before the target; what lies before it is dropped.
        drop = static_cast<int>(std::clamp<int64_t>(trimUntil_ - start, 0, frame_->nb_samples));
        if (drop < frame_->nb_samples) trimUntil_ = -1;
    }
    nextSourceFrame_ = start + frame_->nb_samples;
    const int count = frame_->nb_samples - drop;
    if (count <= 0 || !matchResampler()) return;

    const uint8_t** input = const_cast<const uint8_t**>(frame_->extended_data);
    if (drop > 0) {
        // Only the first frame after a seek: point every plane past the dropped samples.
        const auto format = static_cast<AVSampleFormat>(frame_->format);
        const bool planar = av_sample_fmt_is_planar(format);
        const int planes = planar ? frame_->ch_layout.nb_channels : 1;
        const int skip = drop * av_get_bytes_per_sample(format) * (planar ? 1 : frame_->ch_layout.nb_channels);
        trimmedPlanes_.resize(planes);
        for (int p = 0; p < planes; ++p) trimmedPlanes_[p] = frame_->extended_data[p] + skip;
        input = trimmedPlanes_.data();
    }

    const int room = swr_get_out_samples(resampler_, count);
    const size_t before = out.size();
    out.resize(before + size_t(room) * kOutputChannels);
    auto* target = reinterpret_cast<uint8_t*>(out.data() + before);
    const int made = swr_convert(resampler_, &target, room, input, count);
    out.resize(before + size_t(std::max(made, 0)) * kOutputChannels);
}

void FfmpegDecoder::flushResampler(std::vector<float>& out) {
    if (!resampler_) return;
    const int room = swr_get_out_samples(resampler_, 0);
    if (room <= 0) return;
    const size_t before = out.size();
    out.resize(before + size_t(room) * kOutputChannels);
    auto* target = reinterpret_cast<uint8_t*>(out.data() + before);
    const int made = swr_convert(resampler_, &target, room, nullptr, 0);
    out.resize(before + size_t(std::max(made, 0)) * kOutputChannels);
}

bool FfmpegDecoder::decode(std::vector<float>& out, size_t wanted) {
    const size_t goal = out.size() + wanted * kOutputChannels;
    while (out.size() < goal) {
        if (!frameReady_ && !receiveFrame()) {
            flushResampler(out);
            return false;
        }
        frameReady_ = false;
        convertFrame(out);
        av_frame_unref(frame_);
    }
    return true;
}

bool FfmpegDecoder::seek(int64_t frame) {
    AVStream* stream = container_->streams[streamIndex_];
    const int64_t timestamp = startPts_ + av_rescale_q(frame, AVRational{1, format_.rate}, stream->time_base);
    if (av_seek_frame(container_, streamIndex_, timestamp, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(codec_);
    av_frame_unref(frame_);
    frameReady_ = false;
    draining_ = false;
    if (resampler_) swr_init(resampler_);  // forget what was buffered before the jump
    trimUntil_ = frame;
    nextSourceFrame_ = frame;
    return true;
}

}  // namespace audio::detail
