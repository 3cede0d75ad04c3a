#pragma once
// Finds and opens the player's modules (see ModuleAbi.h). An opened module stays loaded for the
// life of the process: the decoders and transfers it made may still run anywhere.

#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/modules/ModuleAbi.h"

namespace audio::modules {

// The folder of the running program, where the modules are installed beside it; the environment
// variable TAVRINO_MODULE_DIR names another (the tests' build tree, or an empty folder).
std::string moduleFolder();

// Opens the module at `path`, calls its entry `entryName` with `host` and checks that the table it
// returns is for `abiVersion` and at least `tableSize` bytes. Null, with the file and the reason
// in `failure`, when the file is missing or broken or from another build; it is then closed again.
const ModuleHeader* openModule(const std::string& path, const char* entryName, uint32_t abiVersion,
                               size_t tableSize, const void* host, std::string& failure);

}  // namespace audio::modules
