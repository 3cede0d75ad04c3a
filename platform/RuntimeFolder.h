#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The per-user folder for sockets and lock files: $XDG_RUNTIME_DIR, or a private folder in /tmp
// when the session has none. Created with mode 0700; empty when it cannot be had safely.
std::string runtimeFolder();

// A file name of at most 200 bytes made from `name`: the name itself when short enough, else its
// head and a hash of the whole, so long program paths still give distinct, valid names.
std::string boundedFileName(const std::string& name);

// A hash that stays the same across runs and machines (FNV-1a), for naming files after paths.
uint64_t stableHash(const std::string& text);

}  // namespace platform
