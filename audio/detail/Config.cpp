/*
 * Maps option codes to atomics, so the generic get and set calls and the named getters share the
 * same values. The proxy is text, which no plain atomic can hold, so it has a lock. Settings load
 * one by one, so two reads may straddle a change.
 */
#include "audio/detail/Config.h"

#include <atomic>
#include <mutex>

#include "audio/Audio.h"

namespace audio::detail {

namespace {

// Numbers are read on download threads for every connection, so plain atomics are enough.
std::atomic<uint32_t> gNetTimeoutMs{kDefaultNetTimeoutMs};
std::atomic<uint32_t> gNetBufferMs{kDefaultNetBufferMs};
std::atomic<uint32_t> gNetPrebufPercent{kDefaultNetPrebufPercent};
std::atomic<uint32_t> gNetPlaylist{kDefaultNetPlaylist};
std::atomic<uint32_t> gNetOpenLimitMs{kDefaultNetOpenLimitMs};

// Null for an unknown option, which both callers turn into false.
std::atomic<uint32_t>* slotOf(uint32_t option) {
    switch (option) {
    case CONFIG_NET_TIMEOUT: return &gNetTimeoutMs;
    case CONFIG_NET_BUFFER: return &gNetBufferMs;
    case CONFIG_NET_PREBUF: return &gNetPrebufPercent;
    case CONFIG_NET_PLAYLIST: return &gNetPlaylist;
    case CONFIG_NET_OPENLIMIT: return &gNetOpenLimitMs;
    default: return nullptr;
    }
}

std::mutex gProxyLock;
// Guarded by gProxyLock:
std::optional<std::string> gProxy;

}  // namespace

bool configValue(uint32_t option, uint32_t& value) {
    auto* slot = slotOf(option);
    if (!slot) return false;
    value = slot->load();
    return true;
}

bool setConfigValue(uint32_t option, uint32_t value) {
    auto* slot = slotOf(option);
    if (!slot) return false;
    // A percentage, so 250 is stored as 100; other options are stored as given.
    if (option == CONFIG_NET_PREBUF && value > 100) value = 100;
    slot->store(value);
    return true;
}

uint32_t netTimeoutMs() { return gNetTimeoutMs.load(); }
uint32_t netBufferMs() { return gNetBufferMs.load(); }
uint32_t netPrebufPercent() { return gNetPrebufPercent.load(); }
bool netFollowPlaylists() { return gNetPlaylist.load() != 0; }
uint32_t netOpenLimitMs() { return gNetOpenLimitMs.load(); }

// Returns a copy made under the lock, so a later change cannot touch the caller's text.
std::optional<std::string> netProxy() {
    std::lock_guard lock(gProxyLock);
    return gProxy;
}

void setNetProxy(const char* proxyOrNull) {
    std::lock_guard lock(gProxyLock);
    // Null and empty text both clear the proxy.
    if (proxyOrNull && *proxyOrNull) gProxy = std::string(proxyOrNull);
    else gProxy.reset();
}

}  // namespace audio::detail
