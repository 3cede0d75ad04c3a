#pragma once
// Lists of names in one text, as FFmpeg gives its demuxer names ("mov,mp4,m4a,3gp,3g2,mj2") and
// the add-ons their containers. Inline, as the FFmpeg module reads such lists too.

#include <string>
#include <string_view>
#include <vector>

namespace audio::detail {

inline std::vector<std::string> splitNames(std::string_view names, char separator) {
    std::vector<std::string> out;
    while (!names.empty()) {
        const size_t end = names.find(separator);
        const auto piece = names.substr(0, end);
        if (!piece.empty()) out.emplace_back(piece);
        if (end == std::string_view::npos) break;
        names.remove_prefix(end + 1);
    }
    return out;
}

}  // namespace audio::detail
