#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The per-user folder for sockets and lock files: $XDG_RUNTIME_DIR when it is private (a folder of
// this user that nobody else may write into), else "tavrino-<uid>" in $TMPDIR (or /tmp) when that
// is private, else a private "tavrino-<uid>-XXXXXX" beside it, the same one for every start.
// Created with mode 0700; empty when none can be had.
std::string runtimeFolder();

// A file name of at most 200 bytes made from `name`: the name itself when short enough, else its
// head and a hash of the whole, so long program paths still give distinct, valid names.
std::string boundedFileName(const std::string& name);

// A hash that stays the same across runs and machines (FNV-1a), for naming files after paths.
uint64_t stableHash(const std::string& text);

}  // namespace platform
