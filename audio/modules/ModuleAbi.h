#pragma once
// The start of the table every module returns. FFmpeg and libcurl, with the dozens of libraries
// they pull in, live in modules of their own that the player loads at the first stream needing
// them. A module is built from these sources with the player, so its table holds C++ function
// pointers; the header lets the loader refuse a module from another build before using any of
// them. A module's ABI number changes whenever its table, or a type that crosses it, changes.

#include <cstdint>

namespace audio::modules {

struct ModuleHeader {
    uint32_t abiVersion;
    uint32_t tableSize;  // sizeof the module's whole table
};

// A module's one exported function: receives what the module needs from the player (its own
// host table, or null) and returns the module's table, which starts with a ModuleHeader.
using ModuleEntry = const ModuleHeader* (*)(const void* host);

}  // namespace audio::modules

#define TAVRINO_MODULE_ENTRY extern "C" __attribute__((visibility("default"))) const audio::modules::ModuleHeader*
