#pragma once
// A network stream's Ogg pages, one link of a chain at a time: the read that would begin the next
// link (a first page after pages that were not first pages) finds the end instead, and moving on
// starts from that page. libvorbisfile tells a stream's links apart by serial numbers only, so
// links that share one (files sent one after another as they are) would run into each other.
// Used by one thread at a time, as the decoder is.

#include <ogg/ogg.h>

#include <cstdint>
#include <string>

#include "audio/detail/SourceCursor.h"

namespace audio::detail {

class OggLinkFeed {
public:
    // More than `junkLimit` bytes in a row that are no page end the stream.
    OggLinkFeed(SourceCursor& cursor, int64_t junkLimit);
    ~OggLinkFeed();
    OggLinkFeed(const OggLinkFeed&) = delete;
    OggLinkFeed& operator=(const OggLinkFeed&) = delete;

    // Whole pages of the link; 0 at its end or the source's, -1 once the source failed.
    int64_t read(uint8_t* buffer, int64_t size);
    // Starts the next link; false when the source ended instead.
    bool nextLink();

private:
    SourceCursor& cursor_;
    const int64_t junkLimit_;
    int64_t junk_ = 0;  // bytes since the last page
    ogg_sync_state sync_{};
    std::string pending_;  // pages not yet read
    size_t pendingAt_ = 0;
    std::string nextFirst_;    // the page that begins the next link, once found
    bool linkHasData_ = false;
};

}  // namespace audio::detail
