/*
 * Opens add-on modules, turns the descriptor each one exports into a record, and searches those
 * records for the owner of a codec or demuxer. load() has describe() build the record and files it
 * under a new handle. A record keeps name pointers that lead into its module, so the module must
 * stay open as long as the record is in use. The map of records is read and changed under one
 * mutex.
 */
#include "audio/detail/AddonRegistry.h"

#include <dlfcn.h>

#include <algorithm>

#include "audio/addons/AddonAbi.h"
#include "audio/detail/HandleTable.h"

namespace audio::detail {

AddonRegistry& AddonRegistry::instance() {
    static AddonRegistry registry;
    return registry;
}

std::unique_ptr<AddonRegistry::Addon> AddonRegistry::describe(void* module, std::string path, int& error) {
    auto entry = reinterpret_cast<TavrinoAddonEntry>(dlsym(module, TAVRINO_ADDON_ENTRY));
    const TavrinoAddonDescriptor* d = entry ? entry() : nullptr;
    if (!d || d->abiVersion != TAVRINO_ADDON_ABI_VERSION) {
        // The module is left open on this path; load() closes it when it gets no record.
        error = ERROR_FILEFORM;
        return nullptr;
    }
    auto addon = std::make_unique<Addon>();
    addon->module = module;
    addon->path = std::move(path);
    for (uint32_t i = 0; i < d->formatCount; ++i)
        addon->forms.push_back({d->formats[i].ctype, d->formats[i].name, d->formats[i].exts});
    // Must follow the loop above: info points into the storage of `forms`, which a later push_back
    // could move.
    addon->info = {d->version, static_cast<DWORD>(addon->forms.size()), addon->forms.data()};
    addon->codecs.assign(d->codecIds, d->codecIds + d->codecCount);
    addon->containers = splitNames(d->containers ? d->containers : "", ';');
    return addon;
}

HPLUGIN AddonRegistry::load(const std::string& path, int& error) {
    std::lock_guard guard(lock_);
    for (const auto& [handle, addon] : addons_) {
        if (addon->path == path) {
            error = ERROR_ALREADY;
            return 0;
        }
    }
    // RTLD_NOW makes a module with missing symbols fail here instead of at a later call.
    // RTLD_LOCAL keeps its symbols out of the lookups of other modules, which all export the same
    // entry name.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        error = ERROR_FILEOPEN;
        return 0;
    }
    auto addon = describe(module, path, error);
    if (!addon) {
        dlclose(module);
        return 0;
    }
    const HPLUGIN handle = nextHandle();
    addons_.emplace(handle, std::move(addon));
    return handle;
}

const PLUGININFO* AddonRegistry::info(HPLUGIN handle) const {
    std::lock_guard guard(lock_);
    auto it = addons_.find(handle);
    // The record is held by unique_ptr, so this address survives other add-ons being loaded or
    // freed.
    return it == addons_.end() ? nullptr : &it->second->info;
}

bool AddonRegistry::unload(HPLUGIN handle) {
    std::lock_guard guard(lock_);
    auto close = [](Addon& addon) { dlclose(addon.module); };
    if (handle == 0) {
        for (auto& [h, addon] : addons_) close(*addon);
        addons_.clear();
        return true;
    }
    auto it = addons_.find(handle);
    if (it == addons_.end()) return false;
    close(*it->second);
    addons_.erase(it);
    return true;
}

HPLUGIN AddonRegistry::ownerOfCodec(int codecId) const {
    std::lock_guard guard(lock_);
    for (const auto& [handle, addon] : addons_)
        if (std::ranges::find(addon->codecs, codecId) != addon->codecs.end()) return handle;
    return 0;
}

HPLUGIN AddonRegistry::ownerOfContainer(std::string_view demuxerName) const {
    // FFmpeg may give one demuxer several names: "mov,mp4,m4a" is split into three, and an add-on
    // listing "mp4" matches on the second. The split needs no shared state, so it is done before
    // locking.
    const auto names = splitNames(demuxerName, ',');
    std::lock_guard guard(lock_);
    for (const auto& [handle, addon] : addons_)
        for (const auto& name : names)
            if (std::ranges::find(addon->containers, name) != addon->containers.end()) return handle;
    return 0;
}

}  // namespace audio::detail
