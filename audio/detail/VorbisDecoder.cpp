#include "audio/detail/VorbisDecoder.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

namespace audio::detail {

namespace {
// A network stream's reads take from the download buffer, whose fill tells the player when to
// start; small reads let opening take only the first pages.
constexpr int64_t kStreamReadLimit = 4 * 1024;
// How much the decoder may read past damage without finding sound before the stream is taken to
// end: libvorbisfile itself would search a live stream of noise for ever.
constexpr int64_t kResyncLimit = 1024 * 1024;
// Damaged pages passed over in a row before the stream is taken to end.
constexpr int kMaxHoles = 1000;
constexpr int kOutputChannels = 2;

SourceCursor& cursorOf(void* datasource) { return *static_cast<SourceCursor*>(datasource); }

size_t readBytes(void* buffer, size_t size, size_t count, void* datasource) {
    if (size == 0) return 0;
    const int64_t wanted = int64_t(std::min<size_t>(count, INT64_MAX / size) * size);
    const int64_t got = cursorOf(datasource).read(static_cast<uint8_t*>(buffer), wanted);
    // libvorbisfile tells a failure from the end by errno; both end the stream the same way here.
    return got > 0 ? size_t(got) / size : 0;
}

int seekBytes(void* datasource, ogg_int64_t offset, int whence) {
    return cursorOf(datasource).seek(offset, whence) < 0 ? -1 : 0;
}

long tellBytes(void* datasource) { return long(cursorOf(datasource).position); }

// The source is not ours to close.
int keepOpen(void*) { return 0; }
}  // namespace

VorbisDecoder::VorbisDecoder(InputSource& source)
    : cursor_{&source, 0, source.seekable() ? 0 : kStreamReadLimit}, file_(std::make_unique<OggVorbis_File>()) {}

VorbisDecoder::~VorbisDecoder() {
    if (opened_) ov_clear(file_.get());
}

std::unique_ptr<VorbisDecoder> VorbisDecoder::open(InputSource& source, int outputRate, int& error) {
    auto decoder = std::unique_ptr<VorbisDecoder>(new VorbisDecoder(source));
    error = decoder->openStream(outputRate);
    if (error != ERROR_OK) return nullptr;
    return decoder;
}

int VorbisDecoder::openStream(int outputRate) {
    // Without a seek callback libvorbisfile reads the source as a stream: from the first page on,
    // the length unknown.
    const bool seekable = cursor_.source->seekable();
    const ov_callbacks callbacks = {readBytes, seekable ? seekBytes : nullptr, keepOpen, seekable ? tellBytes : nullptr};
    // Not Vorbis, or not Ogg at all; a failed opening has freed what it took.
    if (ov_open_callbacks(&cursor_, file_.get(), nullptr, 0, callbacks) != 0) return ERROR_FILEFORM;
    opened_ = true;
    const vorbis_info* info = ov_info(file_.get(), -1);
    if (!info || info->rate != outputRate || info->channels < 1 || info->channels > kOutputChannels)
        return ERROR_FILEFORM;
    format_.rate = int(info->rate);
    format_.channels = info->channels;
    // As told when FFmpeg decoded these: its Vorbis decoder gives floats.
    format_.bits = 32;
    format_.ctype = CTYPE_STREAM_OGG;
    format_.plugin = 0;
    const ogg_int64_t total = seekable ? ov_pcm_total(file_.get(), -1) : -1;
    format_.lengthFrames = total >= 0 ? int64_t(total) : -1;
    // Comments can hold a picture of megabytes; from here on sound must follow closely.
    cursor_.endsAt = cursor_.position + kResyncLimit;
    if (!nextBlock()) return ERROR_FILEFORM;  // nothing in it decodes
    return ERROR_OK;
}

bool VorbisDecoder::nextBlock() {
    for (int holes = 0; holes < kMaxHoles;) {
        int link = 0;
        float** samples = nullptr;
        const long got = ov_read_float(file_.get(), &samples, 4096, &link);
        if (got == OV_HOLE) {
            ++holes;  // damage or a gap in the pages: what follows plays on
            continue;
        }
        if (got <= 0) return false;  // the end, or a stream that no longer decodes
        const vorbis_info* info = ov_info(file_.get(), link);
        // A chained stream may change its format: another rate would play at the wrong speed, more
        // channels have no place, so the stream ends there.
        if (!info || info->rate != format_.rate || info->channels < 1 || info->channels > kOutputChannels)
            return false;
        cursor_.endsAt = cursor_.position + kResyncLimit;
        blockSamples_ = samples;
        blockChannels_ = info->channels;
        blockFrames_ = got;
        blockReady_ = true;
        return true;
    }
    return false;
}

bool VorbisDecoder::decode(std::vector<float>& out, size_t wanted) {
    const size_t goal = out.size() + wanted * kOutputChannels;
    while (out.size() < goal) {
        if (!blockReady_ && !nextBlock()) return false;
        blockReady_ = false;
        const float* left = blockSamples_[0];
        const float* right = blockSamples_[blockChannels_ > 1 ? 1 : 0];
        const size_t before = out.size();
        out.resize(before + size_t(blockFrames_) * kOutputChannels);
        float* to = out.data() + before;
        for (long i = 0; i < blockFrames_; ++i) {
            *to++ = left[i];
            *to++ = right[i];
        }
        nextSourceFrame_ += blockFrames_;
    }
    return true;
}

bool VorbisDecoder::seek(int64_t frame) {
    if (frame < 0 || !cursor_.source->seekable()) return false;
    cursor_.endsAt = INT64_MAX;  // finding the page reads wherever it must
    // Exact: libvorbisfile finds the page and decodes up to the very sample.
    const bool landed = ov_pcm_seek(file_.get(), ogg_int64_t(frame)) == 0;
    cursor_.endsAt = cursor_.position + kResyncLimit;
    blockReady_ = false;
    if (!landed) return false;
    nextSourceFrame_ = frame;
    return true;
}

}  // namespace audio::detail
