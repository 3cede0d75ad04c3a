#pragma once
// Station playlists (".pls" and ".m3u"): recognising a playlist address and reading its entries.

#include <string>
#include <string_view>
#include <vector>

namespace audio::net {

// True when a response is a playlist rather than audio: by its content type or, failing that, by
// the extension of the address's path (the query and fragment do not count).
bool looksLikePlaylist(std::string_view contentType, std::string_view address);

// The entries that are not blank, read as every playlist of the program is
// (common/playlist/PlaylistFormat.h): a PLS's "FileN" keys in their numbers' order, whatever its
// "NumberOfEntries" says, or an M3U's lines that are no comments. Relative entries are resolved
// against base.
std::vector<std::string> playlistEntries(std::string_view text, const std::string& base);

}  // namespace audio::net
