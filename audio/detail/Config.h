#pragma once
// The settings store behind SetConfig/GetConfig/SetConfigPtr. Every function here is safe to call
// from any thread (download and decoder threads read the network settings while the user-interface
// thread changes them).

#include <cstdint>
#include <optional>
#include <string>

namespace audio::detail {

// Defaults when nothing was set.
inline constexpr uint32_t kDefaultNetTimeoutMs = 5000;   // CONFIG_NET_TIMEOUT
inline constexpr uint32_t kDefaultNetBufferMs = 5000;    // CONFIG_NET_BUFFER
inline constexpr uint32_t kDefaultNetPrebufPercent = 75; // CONFIG_NET_PREBUF
inline constexpr uint32_t kDefaultNetPlaylist = 0;       // CONFIG_NET_PLAYLIST: 0 = do not follow
inline constexpr uint32_t kDefaultNetOpenLimitMs = 15000; // CONFIG_NET_OPENLIMIT

// The value of a numeric option; false when the option is unknown.
bool configValue(uint32_t option, uint32_t& value);
bool setConfigValue(uint32_t option, uint32_t value);

// Shorthands for the network settings.
uint32_t netTimeoutMs();
uint32_t netBufferMs();
uint32_t netPrebufPercent();
bool netFollowPlaylists();
uint32_t netOpenLimitMs();

// CONFIG_NET_PROXY: "user:pass@host:port" (or "host:port"); nullopt means a direct connection.
std::optional<std::string> netProxy();
void setNetProxy(const char* proxyOrNull);  // copies the text

}  // namespace audio::detail
