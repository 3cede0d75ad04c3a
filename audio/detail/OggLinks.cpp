/*
 * Walks the source page by page with libogg and notes where each link starts and ends, decoding no
 * sound. The cursor runs ahead of `offset` by the bytes still buffered in `sync`, and is left
 * where reading stopped, so a caller has to seek before reading a link.
 */
#include "audio/detail/OggLinks.h"

#include <ogg/ogg.h>

namespace audio::detail {

std::vector<OggLink> findOggLinks(SourceCursor& cursor, int64_t junkLimit, int64_t readLimit, size_t mostLinks) {
    constexpr long kChunk = 64 * 1024;
    std::vector<OggLink> links;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    int64_t offset = cursor.position;  // of the next byte the page search takes
    int64_t lastPageEnd = offset;
    int64_t junk = 0;  // bytes since the last page
    int64_t read = 0;
    bool linkHasData = false;
    ogg_page page;
    for (;;) {
        const long got = ogg_sync_pageseek(&sync, &page);
        if (got > 0) {
            const bool first = ogg_page_bos(&page) != 0;
            // Of the pages first, first, data, first, the second stays in the link and the fourth
            // closes it and opens another.
            if (links.empty() || (first && linkHasData && links.size() < mostLinks)) {
                if (!links.empty()) links.back().end = offset;
                links.push_back({offset, offset});
                linkHasData = false;
            }
            linkHasData |= !first;
            offset += got;
            lastPageEnd = offset;
            junk = 0;
            continue;
        }
        if (got < 0) {
            // A skip of 300 bytes comes back as -300, so subtracting moves both counts up by 300.
            offset -= got;
            junk -= got;
            if (junk > junkLimit) break;
            continue;
        }
        // Reached only when the buffered pages are used up, so the last chunk may carry `read`
        // past the limit.
        if (read >= readLimit) {
            if (!links.empty()) lastPageEnd = cursor.source->size() >= 0 ? cursor.source->size() : lastPageEnd;
            break;
        }
        char* buffer = ogg_sync_buffer(&sync, kChunk);
        const int64_t count = buffer ? cursor.read(reinterpret_cast<uint8_t*>(buffer), kChunk) : -1;
        if (count <= 0) break;
        ogg_sync_wrote(&sync, long(count));
        read += count;
    }
    ogg_sync_clear(&sync);
    if (!links.empty()) links.back().end = lastPageEnd;
    return links;
}

}  // namespace audio::detail
