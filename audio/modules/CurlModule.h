#pragma once
// The table of the libcurl module ("tavrino-curl.so"): HTTP, HTTPS and FTP downloads, and the
// resolution of a playlist's relative entries. It needs nothing of the player.

#include <string>

#include "audio/modules/ModuleAbi.h"

namespace audio::net {
class TransferTarget;
}

namespace audio::modules {

inline constexpr uint32_t kCurlModuleAbi = 1;
inline constexpr const char* kCurlModuleFile = "tavrino-curl.so";
inline constexpr const char* kCurlModuleEntry = "tavrino_curl_module";

struct CurlModule {
    ModuleHeader header;
    // The body of an "http://", "https://" or "ftp://" download's thread (see Transfer).
    void (*runTransfer)(net::TransferTarget& download);
    // `reference` resolved against the absolute address `base` as a browser does; false when
    // either does not parse.
    bool (*resolveAddress)(const std::string& base, const std::string& reference, std::string& resolved);
};

}  // namespace audio::modules
