/*
 * Classifies a stream from FFmpeg's demuxer name and codec id: whether each belongs to the
 * built-in set, and which channel type to report. A demuxer name may list several aliases, so
 * container checks split it first and look for a whole alias. For the channel type the container
 * is asked before the codec, which decides alone only when no container rule applies.
 */
#include "audio/detail/FormatTable.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <algorithm>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "audio/detail/NameList.h"

namespace audio::detail {

namespace {

constexpr AVCodecID kBuiltInCodecs[] = {
    AV_CODEC_ID_MP1,       AV_CODEC_ID_MP2,       AV_CODEC_ID_MP3,       AV_CODEC_ID_VORBIS,
    AV_CODEC_ID_PCM_U8,    AV_CODEC_ID_PCM_S8,    AV_CODEC_ID_PCM_S16LE, AV_CODEC_ID_PCM_S16BE,
    AV_CODEC_ID_PCM_S24LE, AV_CODEC_ID_PCM_S24BE, AV_CODEC_ID_PCM_S32LE, AV_CODEC_ID_PCM_S32BE,
    AV_CODEC_ID_PCM_F32LE, AV_CODEC_ID_PCM_F32BE, AV_CODEC_ID_PCM_F64LE, AV_CODEC_ID_PCM_F64BE,
    AV_CODEC_ID_PCM_ALAW,  AV_CODEC_ID_PCM_MULAW,
};
constexpr std::string_view kBuiltInContainers[] = {"mp3", "ogg", "wav", "aiff"};

bool isFloatPcm(int codecId) {
    return codecId == AV_CODEC_ID_PCM_F32LE || codecId == AV_CODEC_ID_PCM_F32BE ||
           codecId == AV_CODEC_ID_PCM_F64LE || codecId == AV_CODEC_ID_PCM_F64BE;
}

// Matching whole entries lets "mov,mp4,m4a" answer to "mp4" but not to "mp".
bool hasName(std::string_view demuxerName, std::string_view wanted) {
    const auto names = splitNames(demuxerName, ',');
    return std::ranges::find(names, std::string(wanted)) != names.end();
}

}  // namespace

bool isBuiltInCodec(int codecId) {
    return std::ranges::find(kBuiltInCodecs, static_cast<AVCodecID>(codecId)) != std::end(kBuiltInCodecs);
}

bool isBuiltInContainer(std::string_view demuxerName) {
    return std::ranges::any_of(kBuiltInContainers,
                               [&](std::string_view name) { return hasName(demuxerName, name); });
}

// The order of the tests matters: MP3 inside a WAV file is reported as WAV with its codec tag, not
// as plain MP3.
uint32_t channelType(std::string_view demuxer, int codecId, uint32_t codecTag) {
    if (hasName(demuxer, "wav")) {
        // Float has to be tested first, because its ids also lie inside the PCM range checked
        // next. A-law and mu-law lie there too and are reported as PCM.
        if (isFloatPcm(codecId)) return CTYPE_STREAM_WAV_FLOAT;
        if (codecId >= AV_CODEC_ID_PCM_S16LE && codecId < AV_CODEC_ID_ADPCM_IMA_QT) return CTYPE_STREAM_WAV_PCM;
        // The mask keeps the tag within the low 16 bits, so a wider one cannot disturb the upper
        // bits of the type.
        return CTYPE_STREAM_WAV | (codecTag & 0xFFFF);
    }
    if (hasName(demuxer, "aiff")) return CTYPE_STREAM_AIFF;
    if (hasName(demuxer, "asf")) return codecId == AV_CODEC_ID_MP3 ? CTYPE_STREAM_WMA_MP3 : CTYPE_STREAM_WMA;
    if (hasName(demuxer, "mp4")) return CTYPE_STREAM_MP4;
    switch (codecId) {
    case AV_CODEC_ID_MP1: return CTYPE_STREAM_MP1;
    case AV_CODEC_ID_MP2: return CTYPE_STREAM_MP2;
    case AV_CODEC_ID_MP3: return CTYPE_STREAM_MP3;
    case AV_CODEC_ID_VORBIS: return CTYPE_STREAM_OGG;
    // Ogg has no container rule above, so FLAC carried in it is told apart here.
    case AV_CODEC_ID_FLAC: return hasName(demuxer, "ogg") ? CTYPE_STREAM_FLAC_OGG : CTYPE_STREAM_FLAC;
    case AV_CODEC_ID_AAC:
    case AV_CODEC_ID_AAC_LATM: return CTYPE_STREAM_AAC;
    case AV_CODEC_ID_WMAV1:
    case AV_CODEC_ID_WMAV2:
    case AV_CODEC_ID_WMAPRO:
    case AV_CODEC_ID_WMALOSSLESS:
    case AV_CODEC_ID_WMAVOICE: return CTYPE_STREAM_WMA;
    default: return CTYPE_STREAM_WAV_PCM;  // raw PCM in another container: tell it as PCM
    }
}

}  // namespace audio::detail
