#pragma once
// The table of the FFmpeg module ("tavrino-ffmpeg.so"): every use of FFmpeg's libraries - the
// decoder of every file and stream format, MMS - and what the module asks of the player.

#include <memory>

#include "audio/Audio.h"
#include "audio/InputSource.h"
#include "audio/modules/ModuleAbi.h"

namespace audio::detail {
class Decoder;
}
namespace audio::net {
class TransferTarget;
}

namespace audio::modules {

inline constexpr uint32_t kFfmpegModuleAbi = 1;
inline constexpr const char* kFfmpegModuleFile = "tavrino-ffmpeg.so";
inline constexpr const char* kFfmpegModuleEntry = "tavrino_ffmpeg_module";

// What the module asks of the player: which loaded add-on, if any, unlocks a decoder or a
// container (AddonRegistry); 0 when none does.
struct FfmpegModuleHost {
    HPLUGIN (*ownerOfCodec)(int codecId);
    HPLUGIN (*ownerOfContainer)(const char* demuxerNames);
};

struct FfmpegModule {
    ModuleHeader header;
    // As Decoder::open, for every format FFmpeg reads.
    std::unique_ptr<detail::Decoder> (*openDecoder)(InputSource& source, int outputRate, int& error);
    // The body of an "mms://" download's thread (see Transfer).
    void (*runMmsTransfer)(net::TransferTarget& download);
};

}  // namespace audio::modules
