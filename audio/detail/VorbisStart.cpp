/*
 * Feeds the source's bytes to libogg while keeping a copy, picks out the first Vorbis stream and
 * adds up the samples its packets give until a page tells its granule. If that granule is smaller,
 * the page's header is rewritten in the copy and reading goes on for one more granule. The header
 * packets must pass through HeaderReader first, since block sizes cannot be told without them. The
 * page's place in the copy is known because offset follows every byte libogg consumes or skips.
 */
#include "audio/detail/VorbisStart.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstring>

#include "audio/detail/VorbisSetupCheck.h"

namespace audio::detail {

namespace {
constexpr int kHeaderPackets = 3;
constexpr int kPageHeader = 27;
// Vorbis's first page is searched for only so far, as libvorbisfile does.
constexpr int64_t kFirstPageLimit = 64 * 1024;

// Owns the two libvorbis structures, so that they are freed on every way out; a copy would free
// the same memory twice.
class HeaderReader {
public:
    HeaderReader() {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    ~HeaderReader() {
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    HeaderReader(const HeaderReader&) = delete;
    HeaderReader& operator=(const HeaderReader&) = delete;
    bool take(ogg_packet& packet) { return vorbis_synthesis_headerin(&info_, &comment_, &packet) == 0; }
    long blockSize(ogg_packet& packet) { return vorbis_packet_blocksize(&info_, &packet); }

private:
    vorbis_info info_;
    vorbis_comment comment_;
};
}  // namespace

VorbisStart readVorbisStart(const ByteReader& read, int64_t limit) {
    constexpr long kChunk = 4096;
    VorbisStart start;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream;
    bool streaming = false;
    HeaderReader headers;
    int headerPackets = 0;
    int64_t offset = 0;  // in start.bytes, of the next byte the page search takes
    int64_t samples = 0, previous = 0;
    bool done = false;
    ogg_page page;
    while (!done) {
        const long got = ogg_sync_pageseek(&sync, &page);
        if (got < 0) {
            // A negative result is the number of bytes skipped to find a page, so this moves the
            // offset forward.
            offset -= got;
            continue;
        }
        if (got == 0) {
            if (int64_t(start.bytes.size()) >= limit || (!streaming && offset > kFirstPageLimit)) break;
            char* buffer = ogg_sync_buffer(&sync, kChunk);
            const int64_t count = buffer ? read(reinterpret_cast<uint8_t*>(buffer), kChunk) : -1;
            if (count <= 0) break;
            start.bytes.append(buffer, size_t(count));
            ogg_sync_wrote(&sync, long(count));
            continue;
        }
        const int64_t pageAt = offset;
        offset += got;
        if (!streaming) {
            // First pages of other streams in the file are passed over until one begins with a
            // Vorbis identification header.
            if (!ogg_page_bos(&page) || page.body_len < 7 || std::memcmp(page.body, "\x01vorbis", 7) != 0) continue;
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streaming = true;
        }
        if (ogg_page_serialno(&page) != stream.serialno) continue;
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        while (!done && ogg_stream_packetout(&stream, &packet) == 1) {
            if (headerPackets < kHeaderPackets) {
                const bool setup = headerPackets == kHeaderPackets - 1;
                // The check comes before take(), so libvorbis does not get an unfit setup header.
                // Either refusal ends the reading with setupDecodable still false.
                if (setup && !vorbisSetupDecodable(packet.packet, size_t(packet.bytes))) done = true;
                else if (!headers.take(packet)) done = true;
                else start.setupDecodable = setup;
                ++headerPackets;
                continue;
            }
            const long block = headers.blockSize(packet);
            if (block <= 0) continue;
            // A packet completes a quarter of its own and the previous block's size together, and
            // the first completes nothing: 256 then 2048 gives 576 samples.
            if (previous) samples += (previous + block) / 4;
            previous = block;
            // libogg gives a granule only to the last packet finished on a page; the others have
            // -1.
            if (packet.granulepos < 0) continue;
            if (start.firstGranule < 0) start.firstGranule = packet.granulepos;
            // The first granule has been dealt with already, so this is the second one and ends
            // the search.
            if (start.pageAt >= 0 || start.trim > 0) {
                start.secondGranule = packet.granulepos;
                done = true;
            } else if (!packet.e_o_s && samples > packet.granulepos) {
                // The only page's granule cuts the end instead.
                start.trim = samples - packet.granulepos;
                start.pageAt = pageAt;
                // Taken afresh here, as appending to the string may move its bytes.
                auto* bytes = reinterpret_cast<unsigned char*>(start.bytes.data() + pageAt);
                std::memcpy(bytes + 6, &samples, 8);  // granules are little-endian, as this machine
                ogg_page changed{bytes, page.header_len, bytes + page.header_len, page.body_len};
                // The checksum covers the granule, so without a new one libogg would reject the
                // page.
                ogg_page_checksum_set(&changed);
                start.pageHeader.assign(reinterpret_cast<char*>(bytes), kPageHeader);
            } else {
                done = true;  // nothing to drop
            }
        }
    }
    if (streaming) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return start;
}

}  // namespace audio::detail
