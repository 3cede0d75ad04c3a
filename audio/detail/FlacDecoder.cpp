#include "audio/detail/FlacDecoder.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstdio>

namespace audio::detail {

namespace {
// A network stream's reads take from the download buffer, whose fill tells the player when to
// start; small reads let opening take only the first frames.
constexpr int64_t kStreamReadLimit = 4 * 1024;
// How much the decoder may read past damage without finding a frame before the stream is taken
// to end: libFLAC itself would search a live stream of noise for ever.
constexpr int64_t kResyncLimit = 1024 * 1024;
constexpr int kOutputChannels = 2;

FlacDecoder& owner(void* client) { return *static_cast<FlacDecoder*>(client); }

FLAC__StreamDecoderReadStatus readBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* client) {
    const int64_t got = owner(client).cursor().read(buffer, int64_t(std::min<size_t>(*bytes, INT64_MAX)));
    *bytes = got > 0 ? size_t(got) : 0;
    if (got < 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    return got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus seekBytes(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* client) {
    SourceCursor& cursor = owner(client).cursor();
    if (!cursor.source->seekable()) return FLAC__STREAM_DECODER_SEEK_STATUS_UNSUPPORTED;
    return cursor.seek(int64_t(offset), SEEK_SET) == int64_t(offset) ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                                                                     : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
}

FLAC__StreamDecoderTellStatus tellBytes(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* client) {
    SourceCursor& cursor = owner(client).cursor();
    if (!cursor.source->seekable()) return FLAC__STREAM_DECODER_TELL_STATUS_UNSUPPORTED;
    *offset = FLAC__uint64(cursor.position);
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus lengthBytes(const FLAC__StreamDecoder*, FLAC__uint64* length, void* client) {
    const int64_t size = owner(client).cursor().source->size();
    if (size < 0) return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;
    *length = FLAC__uint64(size);
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool atEndOfBytes(const FLAC__StreamDecoder*, void* client) {
    // Only asked of seekable sources; a stream's end shows as a read of nothing.
    const SourceCursor& cursor = owner(client).cursor();
    const int64_t size = cursor.source->size();
    return cursor.source->seekable() && size >= 0 && cursor.position >= size;
}

FLAC__StreamDecoderWriteStatus writeFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const buffer[], void* client) {
    return owner(client).onFrame(*frame, buffer) ? FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE
                                                 : FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
}

void takeMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client) {
    owner(client).onMetadata(*metadata);
}

// Damage is normal input for a player: libFLAC searches on for the next frame by itself.
void ignoreError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
}  // namespace

FlacDecoder::FlacDecoder(InputSource& source) : cursor_{&source, 0, source.seekable() ? 0 : kStreamReadLimit} {}

FlacDecoder::~FlacDecoder() {
    if (handle_) FLAC__stream_decoder_delete(handle_);  // the source is not ours
}

std::unique_ptr<FlacDecoder> FlacDecoder::open(InputSource& source, int outputRate, HPLUGIN plugin, int& error) {
    auto decoder = std::unique_ptr<FlacDecoder>(new FlacDecoder(source));
    decoder->format_.plugin = plugin;
    error = decoder->openStream(outputRate);
    if (error != ERROR_OK) return nullptr;
    return decoder;
}

int FlacDecoder::openStream(int outputRate) {
    handle_ = FLAC__stream_decoder_new();
    if (!handle_) return ERROR_MEM;
    // The MD5 sum could only be checked after the last sample, too late to matter to a player.
    FLAC__stream_decoder_set_md5_checking(handle_, false);
    const bool seekable = cursor_.source->seekable();
    // A file's headers end where the file does; a stream's are searched for only so far.
    if (!seekable) cursor_.endsAt = kResyncLimit;
    if (FLAC__stream_decoder_init_stream(handle_, readBytes, seekable ? seekBytes : nullptr,
                                         seekable ? tellBytes : nullptr, seekable ? lengthBytes : nullptr,
                                         seekable ? atEndOfBytes : nullptr, writeFrame, takeMetadata, ignoreError,
                                         this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return ERROR_MEM;
    if (!FLAC__stream_decoder_process_until_end_of_metadata(handle_)) return ERROR_FILEFORM;
    // Pictures make headers of megabytes; from here on each frame must follow the last one closely.
    cursor_.endsAt = cursor_.position + kResyncLimit;
    // The first frame decides when the header told nothing; it must decode either way.
    if (!nextFrame() || pending_.empty()) return ERROR_FILEFORM;
    if (format_.rate != outputRate || format_.channels < 1 || format_.channels > kOutputChannels)
        return ERROR_FILEFORM;
    format_.ctype = CTYPE_STREAM_FLAC;
    // A stream's header may tell the length of the file it was made from; it counts for files only.
    if (!seekable) format_.lengthFrames = -1;
    return ERROR_OK;
}

void FlacDecoder::onMetadata(const FLAC__StreamMetadata& metadata) {
    if (metadata.type != FLAC__METADATA_TYPE_STREAMINFO) return;
    const auto& info = metadata.data.stream_info;
    format_.rate = int(info.sample_rate);
    format_.channels = int(info.channels);
    format_.bits = int(info.bits_per_sample);
    format_.lengthFrames = info.total_samples > 0 ? int64_t(info.total_samples) : -1;
    formatKnown_ = true;
}

bool FlacDecoder::onFrame(const FLAC__Frame& frame, const int32_t* const channels[]) {
    const FLAC__FrameHeader& header = frame.header;
    if (!formatKnown_) {
        format_.rate = int(header.sample_rate);
        format_.channels = int(header.channels);
        format_.bits = int(header.bits_per_sample);
        formatKnown_ = true;
    }
    // A change of rate would play at the wrong speed, more channels have no place: the stream ends.
    if (int(header.sample_rate) != format_.rate || header.channels < 1 || header.channels > kOutputChannels ||
        header.bits_per_sample < 4 || header.bits_per_sample > 32)
        return false;
    // Full scale at the sample size's own range, as FFmpeg scales the samples it gives.
    const float scale = 1.0f / float(int64_t(1) << (header.bits_per_sample - 1));
    const int32_t* left = channels[0];
    const int32_t* right = channels[header.channels > 1 ? 1 : 0];
    cursor_.endsAt = cursor_.position + kResyncLimit;
    const size_t frames = header.blocksize;
    pending_.resize(frames * kOutputChannels);
    float* to = pending_.data();
    for (size_t i = 0; i < frames; ++i) {
        *to++ = float(left[i]) * scale;
        *to++ = float(right[i]) * scale;
    }
    return true;
}

bool FlacDecoder::nextFrame() {
    pending_.clear();
    while (pending_.empty()) {
        if (atEnd_ || !FLAC__stream_decoder_process_single(handle_)) return false;
        const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(handle_);
        if (state == FLAC__STREAM_DECODER_END_OF_STREAM) {
            atEnd_ = true;
            return !pending_.empty();
        }
        if (state > FLAC__STREAM_DECODER_END_OF_STREAM) return false;  // aborted, failed or out of memory
    }
    return true;
}

bool FlacDecoder::decode(std::vector<float>& out, size_t wanted) {
    const size_t goal = out.size() + wanted * kOutputChannels;
    while (out.size() < goal) {
        if (pending_.empty() && !nextFrame()) return false;
        out.insert(out.end(), pending_.begin(), pending_.end());
        // Counted rather than read from the frames, whose numbers start again where two files
        // were joined and are large in a stream joined late.
        nextSourceFrame_ += int64_t(pending_.size() / kOutputChannels);
        pending_.clear();
    }
    return true;
}

bool FlacDecoder::seek(int64_t frame) {
    if (frame < 0 || !cursor_.source->seekable()) return false;
    pending_.clear();
    if (format_.lengthFrames >= 0 && frame >= format_.lengthFrames) {
        // libFLAC seeks only to a sample that exists; the very end is where nothing follows.
        if (frame > format_.lengthFrames) return false;
        atEnd_ = true;
        nextSourceFrame_ = frame;
        return true;
    }
    atEnd_ = false;
    cursor_.endsAt = INT64_MAX;  // finding the frame reads wherever it must
    // libFLAC hands the frame that holds the target to the write callback, cut to start there.
    if (!FLAC__stream_decoder_seek_absolute(handle_, FLAC__uint64(frame))) {
        // A failed seek leaves libFLAC unable to decode until it is flushed.
        FLAC__stream_decoder_flush(handle_);
        pending_.clear();
        cursor_.endsAt = cursor_.position + kResyncLimit;
        return false;
    }
    nextSourceFrame_ = frame;
    return true;
}

}  // namespace audio::detail
