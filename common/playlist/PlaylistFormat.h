#pragma once
// The lines and keys of PLS and M3U playlists, read one way for every playlist the program meets:
// a station's playlist fetched by the audio layer and a playlist file opened by the player. What
// the entries then become (addresses resolved against the station's, files found from the
// playlist's folder) is each caller's own business.
//
// Plain C++ on bytes, no Qt: the audio layer uses it too. Every function is pure; the views it
// returns point into the text it was given.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PlaylistFormat {

// Blanks and control characters (bytes up to 0x20) at both ends go.
std::string_view trimmed(std::string_view text);

// Hands each line to `take`, in order. A line break is CR LF, a lone CR or a lone LF; the break
// after the last line adds none.
template <typename Take>
void forEachLine(std::string_view text, Take&& take)
{
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        take(text.substr(start, i - start));
        i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < text.size())
        take(text.substr(start));
}

// The text a playlist's lines are read from: a UTF-8 byte order mark at its start is skipped
// (editors on other systems write one), and a zero byte ends it.
std::string_view body(std::string_view text);

// The lines of a playlist's body.
std::vector<std::string_view> lines(std::string_view text);

// A comment line of an M3U: its first character after blanks is "#" (the extended M3U header and
// track information are comments too).
bool isComment(std::string_view line);

// The entries of an M3U: every line that is no comment, as it stands, blank ones included.
std::vector<std::string_view> m3uEntries(std::string_view text);

// Whether a text is a PLS: its first line that is not blank is the header "[playlist]".
bool isPls(std::string_view text);

// The entry number of a PLS key: "File" in any letter case and a decimal number from 1 ("File01"
// is entry 1); 0 for any other key.
int entryNumber(std::string_view key);

struct PlsEntry {
    int number = 0;
    // Trimmed, and without one pair of quotes around it.
    std::string_view value;
};

struct Pls {
    // "NumberOfEntries", when the file gives it as a decimal number.
    std::optional<long long> numberOfEntries;
    // The entries of the section "playlist" in their numbers' order, one per number: where a
    // number is written twice, the first one written.
    std::vector<PlsEntry> entries;
};

// Reads the section "playlist" (its name and keys in any letter case; the first such section
// only). Other keys and sections are ignored.
Pls readPls(std::string_view text);

// A PLS of version 2 listing the entries in order ("File1=" on), CR LF after every line. An empty
// entry, or one that holds a line break, is left out: read back it would name something else.
std::string plsText(const std::vector<std::string_view>& entries);

}  // namespace PlaylistFormat
