/*
 * Cuts the cursor's bytes into whole Ogg pages and serves them until the first page of another
 * link turns up. read() sets that page aside in nextFirst_ and returns 0 until nextLink() makes it
 * the pending page. Bytes already in sync_ carry over from link to link.
 */
#include "audio/detail/OggLinkFeed.h"

#include <algorithm>
#include <cstring>

namespace audio::detail {

OggLinkFeed::OggLinkFeed(SourceCursor& cursor, int64_t junkLimit) : cursor_(cursor), junkLimit_(junkLimit) {
    ogg_sync_init(&sync_);
}

OggLinkFeed::~OggLinkFeed() { ogg_sync_clear(&sync_); }

int64_t OggLinkFeed::read(uint8_t* buffer, int64_t size) {
    constexpr long kChunk = 4096;
    while (pendingAt_ == pending_.size()) {
        if (!nextFirst_.empty()) return 0;
        pending_.clear();
        pendingAt_ = 0;
        ogg_page page;
        const long got = ogg_sync_pageseek(&sync_, &page);
        if (got > 0) {
            junk_ = 0;
            // Copied, as the page points into sync_'s own buffer, which taking in more data may
            // move or overwrite.
            std::string bytes(reinterpret_cast<char*>(page.header), size_t(page.header_len));
            bytes.append(reinterpret_cast<char*>(page.body), size_t(page.body_len));
            const bool first = ogg_page_bos(&page) != 0;
            // A link may open with several first pages, one for each logical stream; only one that
            // follows another kind of page starts a new link.
            if (first && linkHasData_) nextFirst_ = std::move(bytes);
            else pending_ = std::move(bytes);
            linkHasData_ |= !first;
            continue;
        }
        if (got < 0) {
            junk_ -= got;  // bytes that are no page, passed over
            if (junk_ > junkLimit_) return 0;
            continue;
        }
        char* into = ogg_sync_buffer(&sync_, kChunk);
        const int64_t count = into ? cursor_.read(reinterpret_cast<uint8_t*>(into), kChunk) : -1;
        if (count <= 0) return count;
        ogg_sync_wrote(&sync_, long(count));
    }
    // At most the rest of one page is handed out, so a call may return less than it was asked for.
    const auto count = size_t(std::min<int64_t>(size, int64_t(pending_.size() - pendingAt_)));
    std::memcpy(buffer, pending_.data() + pendingAt_, count);
    pendingAt_ += count;
    return int64_t(count);
}

bool OggLinkFeed::nextLink() {
    if (nextFirst_.empty()) return false;
    pending_ = std::move(nextFirst_);
    nextFirst_.clear();
    pendingAt_ = 0;
    linkHasData_ = false;
    return true;
}

}  // namespace audio::detail
