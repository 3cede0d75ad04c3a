// Entry points for the add-on modules.
#include "audio/Audio.h"
#include "audio/detail/AddonRegistry.h"
#include "audio/detail/Error.h"

namespace audio {

using detail::AddonRegistry;
using detail::fail;
using detail::succeed;

HPLUGIN PluginLoad(const char* file, DWORD) {
    if (!file || !*file) return fail(ERROR_FILEOPEN, HPLUGIN(0));
    int error = ERROR_OK;
    // Zero means failure, and `error` then holds the reason, such as ERROR_ALREADY for a path
    // already loaded.
    const HPLUGIN handle = AddonRegistry::instance().load(file, error);
    return handle ? succeed(handle) : fail(error, HPLUGIN(0));
}

const PLUGININFO* PluginGetInfo(HPLUGIN handle) {
    const PLUGININFO* info = AddonRegistry::instance().info(handle);
    return info ? succeed(info) : fail(ERROR_HANDLE, info);
}

bool PluginFree(HPLUGIN handle) {
    // Handle 0 unloads every add-on and succeeds even when none is loaded; any other handle fails
    // if it is unknown or already freed.
    return AddonRegistry::instance().unload(handle) ? succeed(true) : fail(ERROR_HANDLE, false);
}

}  // namespace audio
