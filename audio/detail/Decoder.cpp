#include "audio/detail/Decoder.h"

#include <string>

#include "audio/detail/LameGapInfo.h"
#include "audio/detail/MpegAudioProbe.h"
#include "audio/detail/Mpg123Decoder.h"
#include "audio/detail/ReplayingDecoder.h"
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
bool startsWithMpegAudio(InputSource& source, int rate) {
    constexpr int kMostTags = 3;  // some taggers add a tag before the one already there
    uint8_t head[kMpegProbeBytes];
    int64_t at = 0;
    for (int tags = 0; tags < kMostTags && source.seek(at) == at && readFully(source, head, 10) == 10; ++tags) {
        const auto tag = int64_t(id3v2Size(head, 10));
        if (tag == 0) break;
        at += tag;
    }
    const int64_t got = source.seek(at) == at ? readFully(source, head, sizeof head) : 0;
    const auto header = confirmMpegAudio(head, size_t(got));
    // Another rate needs resampling, which FFmpeg does better.
    const bool found = header && header->rate == rate;
    return source.seek(0) == 0 && found;
}

// A network stream's content type, perhaps with parameters.
bool namesMpegAudio(const std::string& hint) {
    const std::string type = hint.substr(0, hint.find(';'));
    return type == "audio/mpeg" || type == "audio/mp3";
}

}  // namespace

std::unique_ptr<Decoder> Decoder::open(InputSource& source, int outputRate, int& error) {
    // MPEG audio, the everyday case, is decoded by libmpg123; everything else, and whatever it
    // refuses, by FFmpeg, which finds the source as it was given.
    std::unique_ptr<ReplaySource> replay;
    if (source.seekable()) {
        if (startsWithMpegAudio(source, outputRate)) {
            if (auto decoder = Mpg123Decoder::open(source, outputRate, error)) return decoder;
            if (source.seek(0) != 0) {
                error = ERROR_FILEOPEN;
                return nullptr;
            }
        }
    } else if (namesMpegAudio(source.formatHint())) {
        // Nothing is peeked at: libmpg123 reads as little as FFmpeg would to open.
        replay = std::make_unique<ReplaySource>(source);
        if (auto decoder = Mpg123Decoder::open(*replay, outputRate, error)) {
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
