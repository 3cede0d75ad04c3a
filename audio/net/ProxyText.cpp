#include "audio/net/ProxyText.h"

namespace audio::net {

ProxyText parseProxyText(const std::string& text) {
    ProxyText proxy;
    // The host part cannot hold "@", the password can: split at the last one.
    size_t at = text.rfind('@');
    if (at == std::string::npos) {
        proxy.hostPort = text;
        return proxy;
    }
    proxy.hostPort = text.substr(at + 1);
    std::string credentials = text.substr(0, at);
    size_t colon = credentials.find(':');
    proxy.user = credentials.substr(0, colon);
    proxy.password = colon == std::string::npos ? std::string() : credentials.substr(colon + 1);
    return proxy;
}

}  // namespace audio::net
