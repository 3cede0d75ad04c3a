#include "audio/net/ResponseHeaders.h"

#include <strings.h>

namespace audio::net {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool isStatusLine(std::string_view line) {
    return startsWithNoCase(line, "HTTP/") || startsWithNoCase(line, "ICY ");
}

}  // namespace

bool ResponseHeaders::addLine(std::string_view raw) {
    bytes_ += raw.size();
    while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) raw.remove_suffix(1);
    if (raw.empty()) return true;
    if (isStatusLine(raw)) {
        lines_.clear();
        bytes_ = raw.size();
    }
    // A zero inside a line would cut the tag list short; servers that send one get it dropped.
    std::string line;
    line.reserve(raw.size());
    for (char c : raw)
        if (c != '\0') line.push_back(c);
    // A line of nothing but zeros would end the list early.
    if (!line.empty()) lines_.push_back(std::move(line));
    return false;
}

bool ResponseHeaders::isIcyResponse() const {
    return !lines_.empty() && startsWithNoCase(lines_.front(), "ICY ");
}

std::optional<std::string> ResponseHeaders::value(std::string_view name) const {
    for (size_t i = 1; i < lines_.size(); ++i) {
        std::string_view line = lines_[i];
        if (line.size() > name.size() && line[name.size()] == ':' && startsWithNoCase(line, name)) {
            std::string_view rest = line.substr(name.size() + 1);
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
            return std::string(rest);
        }
    }
    return std::nullopt;
}

std::string ResponseHeaders::allLines() const { return joinTagList(lines_); }

std::string ResponseHeaders::httpLines() const { return isIcyResponse() ? std::string() : allLines(); }

std::string ResponseHeaders::icyLines() const {
    if (isIcyResponse()) return allLines();
    std::vector<std::string> picked;
    for (size_t i = 1; i < lines_.size(); ++i)
        if (startsWithNoCase(lines_[i], "icy-")) picked.push_back(lines_[i]);
    if (picked.empty()) return {};
    picked.insert(picked.begin(), lines_.front());
    return joinTagList(picked);
}

std::string joinTagList(const std::vector<std::string>& lines) {
    if (lines.empty()) return {};
    std::string out;
    for (const auto& line : lines) {
        out += line;
        out.push_back('\0');
    }
    out.push_back('\0');
    return out;
}

}  // namespace audio::net
