#include "audio/net/Playlist.h"

#include <algorithm>
#include <cctype>

#include "audio/modules/Modules.h"
#include "common/playlist/PlaylistFormat.h"

namespace audio::net {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) { return PlaylistFormat::trimmed(s); }

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Resolves a relative entry the way a browser would; an absolute one comes back unchanged.
std::string resolve(const std::string& base, std::string_view entry) {
    std::string text(entry);
    return modules::resolveAddress(base, text).value_or(text);
}

}  // namespace

bool looksLikePlaylist(std::string_view contentType, std::string_view address) {
    std::string type = lower(trim(contentType.substr(0, contentType.find(';'))));
    static const char* const kTypes[] = {"audio/x-scpls", "audio/scpls", "application/pls+xml",
                                         "audio/x-mpegurl", "audio/mpegurl"};
    if (std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes)) return true;
    std::string_view path = address.substr(0, address.find_first_of("?#"));
    std::string ext = lower(path.substr(path.size() >= 4 ? path.size() - 4 : 0));
    return endsWith(ext, ".pls") || endsWith(ext, ".m3u");
}

std::vector<std::string> playlistEntries(std::string_view text, const std::string& base) {
    // A station's playlist is read for what plays: entries that name nothing are passed over, and
    // a PLS's own count is not needed to find them.
    std::vector<std::string> entries;
    if (PlaylistFormat::isPls(text)) {
        for (const PlaylistFormat::PlsEntry& entry : PlaylistFormat::readPls(text).entries)
            if (!entry.value.empty()) entries.push_back(resolve(base, entry.value));
        return entries;
    }
    for (const std::string_view line : PlaylistFormat::m3uEntries(text)) {
        const std::string_view entry = trim(line);
        if (!entry.empty()) entries.push_back(resolve(base, entry));
    }
    return entries;
}

}  // namespace audio::net
