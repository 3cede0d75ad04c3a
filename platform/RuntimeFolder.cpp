#include "platform/RuntimeFolder.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool isPrivateFolder(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

}  // namespace

std::string runtimeFolder()
{
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
        std::string path = xdg;
        ::mkdir(path.c_str(), 0700);
        if (isPrivateFolder(path))
            return path;
    }
    std::string path = "/tmp/tavrino-" + std::to_string(::getuid());
    ::mkdir(path.c_str(), 0700);
    // Someone else's folder of that name must not receive our sockets.
    if (!isPrivateFolder(path))
        return {};
    ::chmod(path.c_str(), 0700);
    return path;
}

std::string boundedFileName(const std::string& name)
{
    constexpr size_t limit = 200;
    if (name.size() <= limit)
        return name;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(stableHash(name)));
    return name.substr(0, limit - 17) + "-" + hex;
}

uint64_t stableHash(const std::string& text)
{
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace platform
