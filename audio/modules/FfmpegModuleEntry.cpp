// The entry of the FFmpeg module.
extern "C" {
#include <libavutil/log.h>
}

#include "audio/detail/FfmpegDecoder.h"
#include "audio/modules/FfmpegModule.h"
#include "audio/net/MmsTransfer.h"

namespace {

using namespace audio;

const modules::FfmpegModuleHost* host = nullptr;  // set by the entry, before any other call

std::unique_ptr<detail::Decoder> openDecoder(InputSource& source, int outputRate, int& error) {
    return detail::FfmpegDecoder::open(source, outputRate, *host, error);
}

void runMmsTransfer(net::TransferTarget& download) { net::MmsTransfer().run(download); }

const modules::FfmpegModule table = {
    {modules::kFfmpegModuleAbi, sizeof(modules::FfmpegModule)},
    &openDecoder,
    &runMmsTransfer,
};

}  // namespace

TAVRINO_MODULE_ENTRY tavrino_ffmpeg_module(const void* player) {
    host = static_cast<const modules::FfmpegModuleHost*>(player);
    // Damaged files are normal input for a player; FFmpeg's complaints about them are not ours to print.
    av_log_set_level(AV_LOG_QUIET);
    return &table.header;
}
