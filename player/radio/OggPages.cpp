#include "player/radio/OggPages.h"

#include <ogg/ogg.h>

#include <cstring>
#include <vector>

namespace {

// Headers larger than this are no codec's: the stream is taken to have none worth keeping.
constexpr qsizetype MostHeaderBytes = 4 * 1024 * 1024;
// Logical streams multiplexed in one group; further beginnings of a group are not followed.
constexpr size_t MostLogicalStreams = 16;

// How many header packets a logical stream opens with, from its first packet; -1 when the codec
// does not say, and its header pages are then those whose granule position is not past 0.
int headerPacketsOf(const unsigned char* packet, long size)
{
    const auto startsWith = [&](const char* magic, long length) {
        return size >= length && std::memcmp(packet, magic, size_t(length)) == 0;
    };
    if (startsWith("\x01vorbis", 7) || startsWith("\x80theora", 7))
        return 3;
    if (startsWith("OpusHead", 8) || startsWith("Speex   ", 8))
        return 2;
    if (startsWith("\x7f" "FLAC", 5) && size >= 9) {
        const int more = packet[7] << 8 | packet[8];
        return more > 0 ? 1 + more : -1;
    }
    return -1;
}

}  // namespace

struct OggPages::State {
    State() { ogg_sync_init(&sync); }
    ~State() { ogg_sync_clear(&sync); }

    struct Logical {
        int serial;
        int packetsLeft;  // -1: by the granule position
        bool done = false;
    };

    // Whether `page` is one of the headers, and the headers' bookkeeping after it.
    bool isHeader(const ogg_page& page, qsizetype kept)
    {
        const int serial = ogg_page_serialno(&page);
        if (ogg_page_bos(&page)) {
            if (!lastWasBos)
                streams.clear();
            if (streams.size() < MostLogicalStreams)
                streams.push_back({serial, headerPacketsOf(page.body, page.body_len)});
        }
        lastWasBos = ogg_page_bos(&page) != 0;
        Logical* stream = nullptr;
        for (Logical& s : streams) {
            if (s.serial == serial)
                stream = &s;
        }
        if (!stream || stream->done)
            return false;
        if (kept + page.header_len + page.body_len > MostHeaderBytes) {
            for (Logical& s : streams)
                s.done = true;
            return false;
        }
        if (stream->packetsLeft < 0) {
            if (ogg_page_granulepos(&page) > 0) {
                stream->done = true;
                return false;
            }
            return true;
        }
        stream->packetsLeft -= ogg_page_packets(&page);
        stream->done = stream->packetsLeft <= 0;
        return true;
    }

    ogg_sync_state sync;
    std::vector<Logical> streams;
    bool lastWasBos = false;
};

OggPages::OggPages() : state_(std::make_unique<State>()) {}

OggPages::~OggPages() = default;

void OggPages::restart()
{
    state_ = std::make_unique<State>();
    headers_.clear();
}

void OggPages::feed(const void* data, uint32_t size, const std::function<void(QByteArrayView)>& page)
{
    char* room = ogg_sync_buffer(&state_->sync, long(size));
    if (!room)
        return;
    std::memcpy(room, data, size);
    ogg_sync_wrote(&state_->sync, long(size));
    ogg_page next;
    int got;
    while ((got = ogg_sync_pageout(&state_->sync, &next)) != 0) {
        if (got < 0)
            continue;  // bytes skipped to the next page
        // The header and the body lie one after the other, as they arrived.
        const QByteArrayView bytes(reinterpret_cast<const char*>(next.header), next.header_len + next.body_len);
        if (ogg_page_bos(&next) && !state_->lastWasBos)
            headers_.clear();
        if (state_->isHeader(next, headers_.size()))
            headers_.append(bytes);
        page(bytes);
    }
}
