/*
 * Opens a shared library, calls its one entry function and hands back the returned table header
 * only after its version and size have been checked; otherwise the result is null, with a text in
 * `failure` and the library closed if it was opened.
 */
#include "audio/modules/ModuleLoader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace audio::modules {

std::string moduleFolder() {
    if (const char* chosen = std::getenv("TAVRINO_MODULE_DIR"); chosen && *chosen) return chosen;
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::string(".") : program.parent_path().string();
}

const ModuleHeader* openModule(const std::string& path, const char* entryName, uint32_t abiVersion,
                               size_t tableSize, const void* host, std::string& failure) {
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        failure = why ? why : path + ": cannot be opened";  // dlerror names the file
        return nullptr;
    }
    auto entry = reinterpret_cast<ModuleEntry>(dlsym(module, entryName));
    // The entry has to run before the check, since the version is in the table it returns. A table
    // larger than `tableSize` is accepted, a smaller one is not.
    const ModuleHeader* header = entry ? entry(host) : nullptr;
    if (!entry)
        failure = path + ": has no " + entryName;
    else if (!header || header->abiVersion != abiVersion || header->tableSize < tableSize)
        failure = path + ": built for another version of the player";
    else
        return header;
    dlclose(module);
    return nullptr;
}

}  // namespace audio::modules
