#include "audio/net/Playlist.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "audio/modules/Modules.h"

namespace audio::net {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Resolves a relative entry the way a browser would; an absolute one comes back unchanged.
std::string resolve(const std::string& base, std::string_view entry) {
    std::string text(entry);
    return modules::resolveAddress(base, text).value_or(text);
}

bool isPls(std::string_view text) {
    for (auto line : splitLines(text)) {
        line = trim(line);
        if (!line.empty()) return lower(line) == "[playlist]";
    }
    return false;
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
    std::vector<std::string> entries;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 mark of some editors
    if (isPls(text)) {
        std::multimap<long, std::string_view> numbered;
        for (auto line : splitLines(text)) {
            line = trim(line);
            size_t eq = line.find('=');
            if (eq == std::string_view::npos || eq < 5 || strncasecmp(line.data(), "file", 4) != 0) continue;
            std::string number(line.substr(4, eq - 4));
            if (number.find_first_not_of("0123456789") != std::string::npos) continue;
            std::string_view value = trim(line.substr(eq + 1));
            if (!value.empty()) numbered.emplace(std::strtol(number.c_str(), nullptr, 10), value);
        }
        for (const auto& [n, value] : numbered) entries.push_back(resolve(base, value));
        return entries;
    }
    for (auto line : splitLines(text)) {
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        entries.push_back(resolve(base, line));
    }
    return entries;
}

}  // namespace audio::net
