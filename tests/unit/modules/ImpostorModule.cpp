// Answers with tables the player must refuse: another ABI number, a table shorter than the
// player's, no table at all.
#include "audio/modules/CurlModule.h"
#include "audio/modules/FfmpegModule.h"

namespace {
const audio::modules::ModuleHeader otherBuild = {audio::modules::kFfmpegModuleAbi + 1,
                                                 sizeof(audio::modules::FfmpegModule)};
const audio::modules::ModuleHeader shortTable = {audio::modules::kCurlModuleAbi, sizeof(audio::modules::ModuleHeader)};
}  // namespace

TAVRINO_MODULE_ENTRY tavrino_ffmpeg_module(const void*) { return &otherBuild; }
TAVRINO_MODULE_ENTRY tavrino_curl_module(const void*) { return &shortTable; }
TAVRINO_MODULE_ENTRY tavrino_empty_module(const void*) { return nullptr; }
