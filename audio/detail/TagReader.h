#pragma once
// Title, artist and the other common tags of an audio file, read with TagLib (ID3v1/v2, Vorbis
// comments, FLAC, MP4, ASF, RIFF INFO, AIFF), as UTF-8.

#include <string>

namespace audio::detail {

struct FileTags {
    std::string title, artist, album, comment, genre, year, track;
};

// Empty fields when the file has no such tag or cannot be read.
FileTags readFileTags(const std::string& path);

// Expands "%TITL", "%ARTI", "%ALBM", "%CMNT", "%GNRE", "%YEAR" and "%TRCK" in `format`; any other
// text is copied as it is.
std::string formatTags(const FileTags& tags, const std::string& format);

}  // namespace audio::detail
