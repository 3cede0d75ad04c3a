#pragma once
// Where the links of a chained Ogg file lie. A link is a group of logical streams that begin
// together; the next one begins with a first page after pages that were not first pages. Links
// may carry the same serial numbers (files joined with `cat`), which libvorbisfile, going by
// serial numbers alone, takes for one link; so each link is given to it as a file of its own.

#include <cstdint>
#include <vector>

#include "audio/detail/SourceCursor.h"

namespace audio::detail {

struct OggLink {
    int64_t start = 0;  // of its first page
    int64_t end = 0;    // just past its last page, or the file's end
};

// Reads the source from the cursor's position page by page. A run of more than `junkLimit` bytes
// that are no page ends the file where the last page ended (a download not yet finished leaves
// zeros behind it); past `readLimit` bytes the last link runs to the source's end; past `mostLinks`
// links the last one holds the rest. Empty when no page was found.
std::vector<OggLink> findOggLinks(SourceCursor& cursor, int64_t junkLimit, int64_t readLimit, size_t mostLinks);

}  // namespace audio::detail
