#pragma once
// The player's side of its modules: each is loaded at the first call that needs it and kept. A
// module that is missing or broken is reported once on stderr, and then everything that needs
// it fails as an unplayable stream would.

#include <memory>
#include <optional>
#include <string>

#include "audio/InputSource.h"

namespace audio::detail {
class Decoder;
}
namespace audio::net {
class TransferTarget;
}

namespace audio::modules {

// FFmpeg's decoder for `source` (see Decoder::open); ERROR_FILEFORM without the FFmpeg module.
std::unique_ptr<detail::Decoder> openFfmpegDecoder(InputSource& source, int outputRate, int& error);

// The bodies of the download threads: "mms://" through the FFmpeg module, "http://", "https://"
// and "ftp://" through the libcurl module. Without the module the download fails at once with
// ERROR_FILEOPEN, as a server that cannot be reached.
void runMmsTransfer(net::TransferTarget& download);
void runCurlTransfer(net::TransferTarget& download);

// A playlist entry resolved against the playlist's address (libcurl module); nothing when either
// does not parse or the module is missing.
std::optional<std::string> resolveAddress(const std::string& base, const std::string& reference);

}  // namespace audio::modules
