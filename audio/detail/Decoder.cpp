#include "audio/detail/Decoder.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <string>

#include "audio/detail/AddonRegistry.h"
#include "audio/detail/FlacDecoder.h"
#include "audio/detail/LameGapInfo.h"
#include "audio/detail/MpegAudioProbe.h"
#include "audio/detail/Mpg123Decoder.h"
#include "audio/detail/NativeFormat.h"
#include "audio/detail/ReplayingDecoder.h"
#include "audio/detail/VorbisDecoder.h"
#include "audio/modules/Modules.h"

namespace audio::detail {

namespace {

int64_t readFully(InputSource& source, uint8_t* buffer, int64_t size) {
    int64_t total = 0;
    while (total < size) {
        const int64_t got = source.read(buffer + total, size - total);
        if (got <= 0) break;
        total += got;
    }
    return total;
}

// Looks at a seekable source's first bytes, then puts it back at its start.
NativeFormat probeFile(InputSource& source, int rate) {
    constexpr int kMostTags = 3;  // some taggers add a tag before the one already there
    uint8_t head[kMpegProbeBytes];
    int64_t at = 0;
    for (int tags = 0; tags < kMostTags && source.seek(at) == at && readFully(source, head, 10) == 10; ++tags) {
        const auto tag = int64_t(id3v2Size(head, 10));
        if (tag == 0) break;
        at += tag;
    }
    const int64_t got = source.seek(at) == at ? readFully(source, head, sizeof head) : 0;
    const NativeFormat format = nativeFormatOfHead(head, size_t(got), rate);
    return source.seek(0) == 0 ? format : NativeFormat::none;
}

// FLAC plays only while the add-on that owns it is loaded, which FFmpeg's decoder asks of its
// container and its codec alike; the add-on is then the stream's owner.
HPLUGIN ownerOfFlac() {
    const AddonRegistry& addons = AddonRegistry::instance();
    return addons.ownerOfContainer("flac") ? addons.ownerOfCodec(AV_CODEC_ID_FLAC) : 0;
}

std::unique_ptr<Decoder> openNative(NativeFormat format, InputSource& source, int rate, int& error) {
    switch (format) {
    case NativeFormat::mpegAudio: return Mpg123Decoder::open(source, rate, error);
    case NativeFormat::flac: return FlacDecoder::open(source, rate, ownerOfFlac(), error);
    case NativeFormat::oggVorbis: return VorbisDecoder::open(source, rate, error);
    case NativeFormat::none: break;
    }
    error = ERROR_FILEFORM;
    return nullptr;
}

}  // namespace

std::unique_ptr<Decoder> Decoder::open(InputSource& source, int outputRate, int& error) {
    // MPEG audio, FLAC and Ogg Vorbis, the everyday cases, have decoders of their own; everything
    // else, and whatever those refuse, goes to FFmpeg, which finds the source as it was given.
    const NativeFormat format =
        source.seekable() ? probeFile(source, outputRate) : nativeFormatOfContentType(source.formatHint());
    if (format == NativeFormat::flac && !ownerOfFlac()) {
        error = ERROR_FILEFORM;  // FFmpeg would refuse it just the same
        return nullptr;
    }
    std::unique_ptr<ReplaySource> replay;
    if (format != NativeFormat::none && source.seekable()) {
        if (auto decoder = openNative(format, source, outputRate, error)) return decoder;
        if (source.seek(0) != 0) {
            error = ERROR_FILEOPEN;
            return nullptr;
        }
    } else if (format != NativeFormat::none) {
        // Nothing is peeked at: the decoders read as little as FFmpeg would to open.
        replay = std::make_unique<ReplaySource>(source);
        if (auto decoder = openNative(format, *replay, outputRate, error)) {
            replay->forget();
            return std::make_unique<ReplayingDecoder>(std::move(replay), std::move(decoder));
        }
        replay->rewind();
    }
    auto decoder = modules::openFfmpegDecoder(replay ? *replay : source, outputRate, error);
    if (!decoder || !replay) return decoder;
    return std::make_unique<ReplayingDecoder>(std::move(replay), std::move(decoder));
}

}  // namespace audio::detail
