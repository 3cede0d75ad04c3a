#pragma once
// The proxy setting as the user types it: "user:pass@host:port", "host:port" or just "host".
// Split here so the credentials go to libcurl as credentials and never travel inside an address
// (nor into any message that might show an address).

#include <optional>
#include <string>

namespace audio::net {

struct ProxyText {
    std::string hostPort;
    std::optional<std::string> user;
    std::optional<std::string> password;
};

ProxyText parseProxyText(const std::string& text);

}  // namespace audio::net
