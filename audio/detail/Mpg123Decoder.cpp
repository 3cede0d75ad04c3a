#include "audio/detail/Mpg123Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace audio::detail {

namespace {
// A network stream's reads take from the download buffer, whose fill tells the player when to
// start; small reads let opening take only the first frames.
constexpr int64_t kStreamReadLimit = 4 * 1024;
// How far past damage the decoder looks for the next frame before the stream is taken to end.
constexpr long kResyncLimit = 64 * 1024;
// Frames decoded and dropped before the target of a seek: layer III takes data from up to 511
// bytes of earlier frames, which at low bitrates spans several frames.
constexpr long kSeekPreFrames = 8;
constexpr int kOutputChannels = 2;

DWORD channelTypeOfLayer(int layer) {
    return layer == 1 ? CTYPE_STREAM_MP1 : layer == 2 ? CTYPE_STREAM_MP2 : CTYPE_STREAM_MP3;
}
}  // namespace

Mpg123Decoder::Mpg123Decoder(InputSource& source) : cursor_{&source, 0, source.seekable() ? 0 : kStreamReadLimit} {}

Mpg123Decoder::~Mpg123Decoder() {
    if (handle_) mpg123_delete(handle_);  // closes the stream; the source is not ours
}

std::unique_ptr<Mpg123Decoder> Mpg123Decoder::open(InputSource& source, int outputRate, int& error) {
    auto decoder = std::unique_ptr<Mpg123Decoder>(new Mpg123Decoder(source));
    error = decoder->openStream(outputRate);
    if (error != ERROR_OK) return nullptr;
    return decoder;
}

int Mpg123Decoder::openStream(int outputRate) {
    // A no-op since libmpg123 1.27, needed by older ones; once per process either way.
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });

    auto read = [](void* opaque, void* buffer, size_t size) -> mpg123_ssize_t {
        const int64_t wanted = int64_t(std::min<size_t>(size, INT64_MAX));
        const int64_t got = static_cast<SourceCursor*>(opaque)->read(static_cast<uint8_t*>(buffer), wanted);
        return got < 0 ? -1 : mpg123_ssize_t(got);
    };
    auto seek = [](void* opaque, off_t offset, int whence) -> off_t {
        return off_t(static_cast<SourceCursor*>(opaque)->seek(offset, whence));
    };

    int status = MPG123_OK;
    handle_ = mpg123_new(nullptr, &status);
    if (!handle_) return ERROR_MEM;
    // Gapless, quiet, tags left to the tag reader; no resampling of its own (its quality is poor).
    const long addFlags = MPG123_GAPLESS | MPG123_QUIET | MPG123_SKIP_ID3V2 |
                          (cursor_.source->seekable() ? 0 : MPG123_SEEKBUFFER);
    if (mpg123_param(handle_, MPG123_ADD_FLAGS, addFlags, 0) != MPG123_OK ||
        mpg123_param(handle_, MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0) != MPG123_OK ||
        mpg123_param(handle_, MPG123_RESYNC_LIMIT, kResyncLimit, 0) != MPG123_OK ||
        mpg123_param(handle_, MPG123_PREFRAMES, kSeekPreFrames, 0) != MPG123_OK ||
        mpg123_format_none(handle_) != MPG123_OK || mpg123_replace_reader_handle(handle_, read, seek, nullptr) != MPG123_OK)
        return ERROR_MEM;
    // Every rate is allowed, so that libmpg123 tells a stream's own rate rather than failing (and
    // printing why); a rate other than the output's is refused below. Stereo even for mono
    // streams: libmpg123 then writes each sample to both speakers.
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        if (mpg123_format(handle_, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK) return ERROR_MEM;
    if (mpg123_open_handle(handle_, &cursor_) != MPG123_OK) return ERROR_FILEFORM;

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_frameinfo2 info{};
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate != outputRate ||
        mpg123_info2(handle_, &info) != MPG123_OK)
        return ERROR_FILEFORM;
    format_.rate = int(rate);
    if (!nextFrame()) return ERROR_FILEFORM;  // nothing in it decodes

    format_.channels = info.mode == MPG123_M_MONO ? 1 : 2;
    // As told when FFmpeg decoded these: its layer III decoder gives floats, its layer I and II
    // decoders 16-bit samples.
    format_.bits = info.layer == 3 ? 32 : 16;
    format_.ctype = channelTypeOfLayer(info.layer);
    format_.plugin = 0;
    // Exact for files with an encoder's info frame (gapless), estimated from the size otherwise;
    // for a stream, libmpg123 would count what it has read so far.
    const off_t length = cursor_.source->seekable() ? mpg123_length(handle_) : -1;
    format_.lengthFrames = length >= 0 ? int64_t(length) : -1;
    return ERROR_OK;
}

bool Mpg123Decoder::nextFrame() {
    for (;;) {
        off_t frameNumber = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int status = mpg123_decode_frame(handle_, &frameNumber, &audio, &bytes);
        if (status == MPG123_NEW_FORMAT) {
            // Stitched from streams of different rates: what follows a change would play at the
            // wrong speed, so the stream ends there.
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate != format_.rate)
                return false;
            continue;
        }
        // The end, or a fault past the resync limit: the stream ends here.
        if (status != MPG123_OK) return false;
        frameSamples_ = reinterpret_cast<const float*>(audio);
        frameFrames_ = bytes / (sizeof(float) * kOutputChannels);
        frameReady_ = true;
        return true;
    }
}

bool Mpg123Decoder::decode(std::vector<float>& out, size_t wanted) {
    const size_t goal = out.size() + wanted * kOutputChannels;
    while (out.size() < goal) {
        if (!frameReady_ && !nextFrame()) return false;
        frameReady_ = false;
        out.insert(out.end(), frameSamples_, frameSamples_ + frameFrames_ * kOutputChannels);
        nextSourceFrame_ += int64_t(frameFrames_);
    }
    return true;
}

bool Mpg123Decoder::seek(int64_t frame) {
    // Exact: libmpg123 finds the frame (by its index, else by reading the headers up to it) and
    // decodes the frames before it that layer III needs, dropping what lies before the target.
    const off_t landed = mpg123_seek(handle_, off_t(frame), SEEK_SET);
    if (landed < 0) return false;
    frameReady_ = false;
    nextSourceFrame_ = int64_t(landed);
    return true;
}

}  // namespace audio::detail
