#include "platform/RuntimeFolder.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <vector>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A folder only its owner can put things in: a real folder (not a link), ours, and writable by
// nobody else.
bool isPrivateFolder(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
           && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string temporaryBase()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp == '/' ? std::string(tmp) : std::string("/tmp");
}

// When the usual name is taken by something unsafe, starts must still agree on one folder: the
// first private "<usual>-XXXXXX" in name order, made the way mkdtemp makes it when there is none.
std::string privateFolderBeside(const std::string& usual)
{
    const std::string base = usual.substr(0, usual.rfind('/'));
    const std::string prefix = usual.substr(base.size() + 1) + "-";
    std::vector<std::string> candidates;
    if (DIR* dir = ::opendir(base.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
                candidates.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(candidates.begin(), candidates.end());
    for (const std::string& name : candidates)
        if (isPrivateFolder(base + "/" + name))
            return base + "/" + name;
    std::string pattern = usual + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

}  // namespace

std::string runtimeFolder()
{
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/') {
        const std::string path = xdg;
        ::mkdir(path.c_str(), 0700);
        if (isPrivateFolder(path))
            return path;
    }
    const std::string usual = temporaryBase() + "/tavrino-" + std::to_string(::getuid());
    ::mkdir(usual.c_str(), 0700);
    if (isPrivateFolder(usual))
        return usual;
    // Someone else's folder (or a link, or one others may write into) must not receive our sockets.
    return privateFolderBeside(usual);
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
