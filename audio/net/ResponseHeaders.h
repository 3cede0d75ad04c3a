#pragma once
// The header lines of one HTTP or ICY response, collected line by line as libcurl hands them over,
// and the tag lists built from them: a run of zero-terminated lines ended by an empty one.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace audio::net {

class ResponseHeaders {
public:
    // Adds one raw line (with or without its CR LF). Returns true when it was the blank line that
    // ends the headers. A status line ("HTTP/..." or "ICY ...") starts a fresh response, so the
    // headers of a redirect or an interim response never mix with the final ones.
    bool addLine(std::string_view raw);

    bool empty() const { return lines_.empty(); }
    size_t byteCount() const { return bytes_; }
    const std::vector<std::string>& lines() const { return lines_; }

    // "ICY 200 OK" from Shoutcast-style servers instead of an HTTP status line.
    bool isIcyResponse() const;

    // The value of the first header of that name (letter case ignored), without leading blanks.
    std::optional<std::string> value(std::string_view name) const;

    // Every line, status line first: what the download callback receives.
    std::string allLines() const;
    // TAG_HTTP: every line of an HTTP response; empty for an ICY response.
    std::string httpLines() const;
    // TAG_ICY: every line of an ICY response; of an HTTP response the status line and the icy-*
    // lines, or empty when it has no icy-* line.
    std::string icyLines() const;

private:
    std::vector<std::string> lines_;
    size_t bytes_ = 0;
};

// Joins lines into the tag-list layout: "line\0line\0\0". Empty input gives an empty string.
std::string joinTagList(const std::vector<std::string>& lines);

}  // namespace audio::net
