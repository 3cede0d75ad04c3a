#pragma once
// The add-on modules loaded by PluginLoad. The core decodes AAC/MP4, FLAC and WMA only while the
// add-on that owns them is loaded; the registry answers which add-on (if any) unlocks a decoder or
// a container.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "audio/Audio.h"
#include "audio/detail/NameList.h"

namespace audio::detail {

class AddonRegistry {
public:
    static AddonRegistry& instance();

    HPLUGIN load(const std::string& path, int& error);
    // Stays valid until the add-on is freed.
    const PLUGININFO* info(HPLUGIN handle) const;
    bool unload(HPLUGIN handle);  // 0 unloads every add-on
    // The loaded add-on that enables the decoder or the demuxer, or 0.
    HPLUGIN ownerOfCodec(int codecId) const;
    HPLUGIN ownerOfContainer(std::string_view demuxerName) const;

private:
    struct Addon {
        void* module = nullptr;
        std::string path;
        std::vector<PLUGINFORM> forms;
        PLUGININFO info{};
        std::vector<int> codecs;
        std::vector<std::string> containers;
    };
    static std::unique_ptr<Addon> describe(void* module, std::string path, int& error);

    mutable std::mutex lock_;
    // Guarded by lock_:
    std::map<HPLUGIN, std::unique_ptr<Addon>> addons_;
};

}  // namespace audio::detail
