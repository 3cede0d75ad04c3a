/*
 * Connects the player to its two loadable modules. Each public function asks for a module's table,
 * which is loaded on first use and held in a function-local static, and then calls through one of
 * its function pointers. When the table is null, the caller gets a failure in a form it already
 * handles: an error code, a finished download or an empty optional.
 */
#include "audio/modules/Modules.h"

#include <cstddef>
#include <cstdio>
#include <type_traits>

#include "audio/detail/AddonRegistry.h"
#include "audio/detail/Decoder.h"
#include "audio/modules/CurlModule.h"
#include "audio/modules/FfmpegModule.h"
#include "audio/modules/ModuleLoader.h"
#include "audio/net/TransferTarget.h"

namespace audio::modules {

namespace {

template <typename Table>
const Table* load(const char* file, const char* entry, uint32_t abiVersion, const void* host) {
    static_assert(std::is_standard_layout_v<Table> && offsetof(Table, header) == 0, "a table starts with its header");
    const std::string path = moduleFolder() + "/" + file;
    std::string failure;
    const ModuleHeader* header = openModule(path, entry, abiVersion, sizeof(Table), host, failure);
    if (!header) {
        // Said once: this runs once per process, and the failure is kept.
        std::fprintf(stderr, "tavrino: %s; the streams that need it will not open\n", failure.c_str());
        return nullptr;
    }
    // The assertion above makes this cast valid: a standard-layout struct and its first member
    // share one address.
    return reinterpret_cast<const Table*>(header);
}

const FfmpegModule* ffmpeg() {
    // Static because the module keeps this pointer and uses it whenever it opens a decoder.
    static const FfmpegModuleHost host = {
        [](int codecId) { return detail::AddonRegistry::instance().ownerOfCodec(codecId); },
        [](const char* demuxerNames) { return detail::AddonRegistry::instance().ownerOfContainer(demuxerNames); },
    };
    // Initialising a local static is thread-safe, so streams opening together load the module
    // once. A null result is kept as well, and loading is not tried again.
    static const FfmpegModule* const table =
        load<FfmpegModule>(kFfmpegModuleFile, kFfmpegModuleEntry, kFfmpegModuleAbi, &host);
    return table;
}

const CurlModule* curl() {
    static const CurlModule* const table = load<CurlModule>(kCurlModuleFile, kCurlModuleEntry, kCurlModuleAbi, nullptr);
    return table;
}

}  // namespace

std::unique_ptr<detail::Decoder> openFfmpegDecoder(InputSource& source, int outputRate, int& error) {
    if (const FfmpegModule* module = ffmpeg()) return module->openDecoder(source, outputRate, error);
    error = ERROR_FILEFORM;
    return nullptr;
}

void runMmsTransfer(net::TransferTarget& download) {
    // Without the module finished() must still be called, or the opener would wait until its
    // deadline.
    if (const FfmpegModule* module = ffmpeg()) module->runMmsTransfer(download);
    else download.finished(ERROR_FILEOPEN);
}

void runCurlTransfer(net::TransferTarget& download) {
    if (const CurlModule* module = curl()) module->runTransfer(download);
    else download.finished(ERROR_FILEOPEN);
}

std::optional<std::string> resolveAddress(const std::string& base, const std::string& reference) {
    std::string resolved;
    const CurlModule* module = curl();
    if (!module || !module->resolveAddress(base, reference, resolved)) return std::nullopt;
    return resolved;
}

}  // namespace audio::modules
