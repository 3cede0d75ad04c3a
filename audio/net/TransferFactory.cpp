#include <strings.h>

#include "audio/net/CurlTransfer.h"
#include "audio/net/MmsTransfer.h"
#include "audio/net/Transfer.h"

namespace audio::net {

std::unique_ptr<Transfer> makeTransfer(std::string_view address) {
    auto has = [&](const char* scheme) {
        size_t n = std::char_traits<char>::length(scheme);
        return address.size() > n && strncasecmp(address.data(), scheme, n) == 0;
    };
    if (has("http://") || has("https://") || has("ftp://")) return std::make_unique<CurlTransfer>();
    if (has("mms://") || has("mmsh://") || has("mmst://")) return std::make_unique<MmsTransfer>();
    return nullptr;
}

}  // namespace audio::net
