#include "audio/detail/VorbisDecoder.h"

#include <algorithm>
#include <cstdio>

#include "audio/detail/vorbis/VorbisCodec.h"

namespace audio::detail {

using vorbis::VorbisCodec;

namespace {
// A network stream's reads take from the download buffer, whose fill tells the player when to
// start; small reads let opening take only the first pages.
constexpr int64_t kStreamReadLimit = 4 * 1024;
constexpr long kReadSize = 8 * 1024;
// How much the decoder may read past damage without finding sound before the stream is taken to
// end: a live stream of noise would otherwise be searched for ever.
constexpr int64_t kResyncLimit = 1024 * 1024;
// Damaged pages passed over in a row before the stream is taken to end.
constexpr int kMaxHoles = 1000;
constexpr int kOutputChannels = 2;
constexpr int kHeaderPackets = 3;
// A seek searches the file by halves down to this much, then reads on.
constexpr int64_t kBisectWindow = 32 * 1024;
// The end of the file looked at for the last page, doubled until one is found, up to a bound: a
// file whose end is nothing but zeros (a download not yet finished) then plays without a length,
// instead of being read whole, twice, before it starts.
constexpr int64_t kTailScan = 64 * 1024;
constexpr int64_t kLongestTailScan = 4 * 1024 * 1024;
// A packet that never ends would take the whole source into memory; comments with a picture take
// megabytes, sound a few kilobytes.
constexpr long kLargestPacket = 32 * 1024 * 1024;
// Packets kept while counting back from a granule: a page holds at most 255, so more is damage.
constexpr size_t kMostHeld = 4096;
constexpr size_t kMostHeldBytes = 1024 * 1024;
// Granules past this are damage (centuries of sound); below it their sums cannot overflow.
constexpr int64_t kLatestGranule = int64_t(1) << 50;
// A chain of more links than this is played through without a length or seeks: surveying each
// link's setup would make opening slow.
constexpr size_t kMostLinks = 1000;

bool isHeaderPacket(const ogg_packet& packet) { return packet.bytes > 0 && (packet.packet[0] & 1); }
int64_t granuleOf(int64_t granule) { return granule >= 0 && granule <= kLatestGranule ? granule : -1; }
}  // namespace

VorbisDecoder::VorbisDecoder(InputSource& source)
    : cursor_{&source, 0, source.seekable() ? 0 : kStreamReadLimit}, codec_(std::make_unique<VorbisCodec>()) {
    ogg_sync_init(&sync_);
    ogg_stream_init(&stream_, 0);
}

VorbisDecoder::~VorbisDecoder() {
    ogg_stream_clear(&stream_);
    ogg_sync_clear(&sync_);
}

std::unique_ptr<VorbisDecoder> VorbisDecoder::open(InputSource& source, int outputRate, int& error) {
    auto decoder = std::unique_ptr<VorbisDecoder>(new VorbisDecoder(source));
    error = decoder->openStream(outputRate);
    if (error != ERROR_OK) return nullptr;
    return decoder;
}

int VorbisDecoder::openStream(int outputRate) {
    const bool seekable = cursor_.source->seekable();
    // A file's headers end where the file does; a stream's are searched for only so far.
    if (!seekable) cursor_.endsAt = kResyncLimit;
    ogg_page page;
    do {
        if (!nextPage(page)) return ERROR_FILEFORM;
    } while (!ogg_page_bos(&page));
    serial_ = ogg_page_serialno(&page);
    linkStart_ = pageOffset_;
    ogg_stream_reset_serialno(&stream_, serial_);
    if (seekable) positionAt(linkStart_);
    else pageIn(page);
    // Not Vorbis, or Vorbis this decoder leaves to FFmpeg.
    if (!readHeaders(*codec_) || codec_->rate() != outputRate) return ERROR_FILEFORM;
    format_.rate = codec_->rate();
    format_.channels = codec_->channels();
    // As told when FFmpeg decoded these: its Vorbis decoder gives floats.
    format_.bits = 32;
    format_.ctype = CTYPE_STREAM_OGG;
    format_.plugin = 0;
    if (seekable) {
        if (!surveyLinks()) return ERROR_FILEFORM;
        // Comments can hold a picture of megabytes; from here on sound must follow closely.
        cursor_.endsAt = cursor_.position + kResyncLimit;
    } else {
        cursor_.endsAt = cursor_.position + kResyncLimit;
        int64_t start = 0;
        startFromFirstGranule(start);
    }
    if (!decodePacket()) return ERROR_FILEFORM;  // nothing in it decodes
    return ERROR_OK;
}

bool VorbisDecoder::nextPage(ogg_page& page) {
    for (;;) {
        const long got = ogg_sync_pageseek(&sync_, &page);
        if (got > 0) {
            pageOffset_ = offset_;
            offset_ += got;
            return true;
        }
        if (got < 0) {
            offset_ -= got;  // bytes that are no page, passed over
            continue;
        }
        char* buffer = ogg_sync_buffer(&sync_, kReadSize);
        if (!buffer) return false;
        const int64_t read = cursor_.read(reinterpret_cast<uint8_t*>(buffer), kReadSize);
        if (read <= 0) return false;  // the end, or a failed source: either ends the stream
        ogg_sync_wrote(&sync_, long(read));
    }
}

bool VorbisDecoder::pageIn(ogg_page& page) {
    ogg_stream_pagein(&stream_, &page);
    if (stream_.body_fill - stream_.body_returned <= kLargestPacket) return true;
    ogg_stream_reset(&stream_);
    return false;
}

VorbisDecoder::Next VorbisDecoder::streamPacket(ogg_packet& packet) {
    for (;;) {
        if (pendingLink_) return Next::newLink;
        const int got = ogg_stream_packetout(&stream_, &packet);
        if (got > 0) return Next::packet;
        if (got < 0) return Next::hole;
        ogg_page page;
        if (!nextPage(page)) return Next::end;
        if (ogg_page_bos(&page) && linkHasData_) {
            // The next link of a chain; its pages may even carry the same serial number.
            pendingPage_ = page;
            pendingOffset_ = pageOffset_;
            pendingLink_ = true;
            continue;
        }
        // First pages before any other are the link's other logical streams, whose pages are not
        // ours.
        if (!ogg_page_bos(&page)) linkHasData_ = true;
        if (ogg_page_serialno(&page) == serial_ && !pageIn(page)) return Next::hole;
    }
}

VorbisDecoder::Next VorbisDecoder::nextPacket(ogg_packet& packet) {
    if (held_.empty()) return streamPacket(packet);
    served_ = std::move(held_.front());
    held_.pop_front();
    heldBytes_ -= served_.bytes.size();
    packet = ogg_packet{};
    packet.packet = served_.bytes.data();
    packet.bytes = long(served_.bytes.size());
    packet.granulepos = served_.granule;
    packet.e_o_s = served_.last;
    return Next::packet;
}

bool VorbisDecoder::hold(const ogg_packet& packet, bool first) {
    if (held_.size() >= kMostHeld || heldBytes_ + size_t(packet.bytes) > kMostHeldBytes) return false;
    HeldPacket held{{packet.packet, packet.packet + packet.bytes}, packet.granulepos, packet.e_o_s != 0};
    heldBytes_ += held.bytes.size();
    if (first) held_.push_front(std::move(held));
    else held_.push_back(std::move(held));
    return true;
}

void VorbisDecoder::positionAt(int64_t offset) {
    cursor_.seek(offset, SEEK_SET);
    ogg_sync_reset(&sync_);
    offset_ = offset;
    ogg_stream_reset(&stream_);
    held_.clear();
    heldBytes_ = 0;
    pendingLink_ = false;
    linkHasData_ = offset != linkStart_;
}

bool VorbisDecoder::readHeaders(VorbisCodec& codec) {
    for (int count = 0; count < kHeaderPackets;) {
        ogg_packet packet;
        const int got = ogg_stream_packetout(&stream_, &packet);
        if (got < 0) return false;
        if (got == 0) {
            ogg_page page;
            if (!nextPage(page)) return false;
            if (ogg_page_bos(&page) && linkHasData_) return false;  // the link ended inside its headers
            if (!ogg_page_bos(&page)) linkHasData_ = true;
            if (ogg_page_serialno(&page) == serial_) {
                if (!pageIn(page)) return false;
                cursor_.endsAt = std::max(cursor_.endsAt, cursor_.position + kResyncLimit);
            }
            continue;
        }
        const auto* bytes = packet.packet;
        const auto size = size_t(packet.bytes);
        const bool read = count == 0   ? codec.readIdentification(bytes, size)
                          : count == 1 ? VorbisCodec::isComment(bytes, size)
                                       : codec.readSetup(bytes, size);
        if (!read) return false;
        ++count;
    }
    return true;
}

void VorbisDecoder::startFromFirstGranule(int64_t& startGranule) {
    // The first page that tells a granule tells where its last block ends: the blocks before it
    // on that page say where the stream starts. Earlier than 0 means samples to drop; later, a
    // stream taken up in its middle.
    held_.clear();
    heldBytes_ = 0;
    int64_t total = 0;
    int previous = 0;
    startGranule = 0;
    for (int holes = 0; holes < kMaxHoles;) {
        ogg_packet packet;
        const Next next = streamPacket(packet);
        if (next == Next::hole) {
            ++holes;
            continue;
        }
        if (next != Next::packet) break;  // no granule told: it starts at 0
        if (isHeaderPacket(packet)) continue;
        const int block = codec_->blockSizeOf(packet.packet, size_t(packet.bytes));
        if (block == 0) continue;
        if (!hold(packet)) break;  // so many blocks without a granule are damage: it starts at 0
        if (previous) total += previous / 4 + block / 4;
        previous = block;
        const int64_t granule = granuleOf(packet.granulepos);
        if (granule >= 0) {
            // On a stream's only page the granule cuts its end instead.
            if (!packet.e_o_s) startGranule = granule - total;
            break;
        }
    }
    codec_->reset();
    clock_ = startGranule;
    skip_ = std::max<int64_t>(-startGranule, 0);
    previousBlock_ = 0;
    pendingAt_ = pendingFrames_ = 0;
}

bool VorbisDecoder::beginLink() {
    pendingLink_ = false;
    serial_ = ogg_page_serialno(&pendingPage_);
    linkStart_ = pendingOffset_;
    linkHasData_ = false;
    ogg_stream_reset_serialno(&stream_, serial_);
    pageIn(pendingPage_);
    // Another rate would play at the wrong speed: the stream ends.
    auto codec = std::make_unique<VorbisCodec>();
    if (!readHeaders(*codec) || codec->rate() != format_.rate) return false;
    codec_ = std::move(codec);
    int64_t start = 0;
    startFromFirstGranule(start);
    return true;
}

bool VorbisDecoder::enterLink(size_t index) {
    Link& link = links_[index];
    const bool current = link.offset == linkStart_;
    linkStart_ = link.offset;
    positionAt(link.offset);
    serial_ = link.serial;
    ogg_stream_reset_serialno(&stream_, serial_);
    if (!current) {
        auto codec = std::make_unique<VorbisCodec>();
        if (!readHeaders(*codec) || codec->rate() != format_.rate) {
            linkStart_ = -1;  // the codec is another link's: a seek here must enter it anew
            return false;
        }
        codec_ = std::move(codec);
    }
    // The playing link's setup stays; its headers go by as packets that are no audio.
    int64_t start = 0;
    startFromFirstGranule(start);
    link.origin = std::max<int64_t>(start, 0);
    primer_.bytes.clear();
    return true;
}

bool VorbisDecoder::surveyLinks() {
    links_.clear();
    const int64_t size = cursor_.source->size();
    const Link first{linkStart_, size, serial_};
    if (size >= 0) {
        // Most files hold one stream, whose last page then tells its length; a chain's links are
        // found page by page.
        int lastSerial = serial_;
        const int64_t last = lastGranuleInFile(size, lastSerial);
        if (last >= 0 && lastSerial == serial_) {
            links_.push_back(first);
            links_.back().lastGranule = last;
        } else if (last >= 0) {
            scanLinks(size);
        }
    }
    if (links_.empty()) links_.push_back(first);  // its length is not known
    // Each link's own setup tells where its sound starts; one that does not play ends the chain.
    for (size_t k = 1; k < links_.size(); ++k) {
        if (!enterLink(k)) {
            links_.resize(k);
            break;
        }
    }
    if (!enterLink(0)) return false;
    int64_t total = 0;
    for (auto& link : links_) {
        link.firstFrame = total;
        if (total < 0) continue;
        total = link.lastGranule < link.origin ? -1 : total + (link.lastGranule - link.origin);
        if (total > kLatestGranule) total = -1;
    }
    format_.lengthFrames = total;
    return true;
}

int64_t VorbisDecoder::lastGranuleInFile(int64_t size, int& serial) {
    // -1 also when the last page tells a granule no stream reaches.
    int64_t last = -1;
    bool found = false;
    ogg_page page;
    for (int64_t span = kTailScan;; span *= 2) {
        const int64_t from = std::max<int64_t>(size - span, 0);
        positionAt(from);
        while (nextPage(page)) {
            if (ogg_page_granulepos(&page) == -1) continue;
            last = granuleOf(ogg_page_granulepos(&page));
            serial = ogg_page_serialno(&page);
            found = true;
        }
        if (found || from == 0 || span >= kLongestTailScan) return last;
    }
}

void VorbisDecoder::scanLinks(int64_t size) {
    // A first page after other pages starts the next link.
    positionAt(linkStart_);
    Link link{linkStart_, size, serial_};
    bool data = false;
    ogg_page page;
    while (nextPage(page)) {
        if (ogg_page_bos(&page) && data) {
            if (links_.size() + 1 >= kMostLinks) {
                links_.clear();
                return;
            }
            link.end = pageOffset_;
            links_.push_back(link);
            link = Link{pageOffset_, size, ogg_page_serialno(&page)};
            data = false;
            continue;
        }
        if (!ogg_page_bos(&page)) data = true;
        if (ogg_page_serialno(&page) == link.serial && ogg_page_granulepos(&page) != -1)
            link.lastGranule = granuleOf(ogg_page_granulepos(&page));
    }
    links_.push_back(link);
}

bool VorbisDecoder::decodePacket() {
    pendingAt_ = pendingFrames_ = 0;
    for (int holes = 0; holes < kMaxHoles;) {
        ogg_packet packet;
        switch (nextPacket(packet)) {
        case Next::end: return false;
        case Next::hole: ++holes; continue;  // damage or a gap in the pages: what follows plays on
        case Next::newLink:
            if (!beginLink()) return false;
            continue;
        case Next::packet: break;
        }
        if (isHeaderPacket(packet)) continue;
        int frames = codec_->decode(packet.packet, size_t(packet.bytes));
        cursor_.endsAt = cursor_.position + kResyncLimit;
        clock_ += frames;
        const int64_t granule = granuleOf(packet.granulepos);
        if (granule >= 0) {
            if (!packet.e_o_s) clock_ = granule;
            else if (clock_ > granule) {
                // The last page ends the stream inside its last block.
                frames -= int(std::min<int64_t>(frames, clock_ - granule));
                clock_ = granule;
            }
        }
        const int dropped = int(std::min<int64_t>(skip_, frames));
        skip_ -= dropped;
        pendingAt_ = dropped;
        pendingFrames_ = frames;
        if (pendingAt_ < pendingFrames_) return true;
    }
    return false;
}

bool VorbisDecoder::decode(std::vector<float>& out, size_t wanted) {
    const size_t goal = out.size() + wanted * kOutputChannels;
    while (out.size() < goal) {
        if (pendingAt_ >= pendingFrames_ && !decodePacket()) return false;
        const int frames = pendingFrames_ - pendingAt_;
        const float* left = codec_->output(0) + pendingAt_;
        const float* right = codec_->output(codec_->channels() > 1 ? 1 : 0) + pendingAt_;
        const size_t before = out.size();
        out.resize(before + size_t(frames) * kOutputChannels);
        float* to = out.data() + before;
        for (int i = 0; i < frames; ++i) {
            *to++ = left[i];
            *to++ = right[i];
        }
        pendingAt_ = pendingFrames_;
        nextSourceFrame_ += frames;
    }
    return true;
}

bool VorbisDecoder::seek(int64_t frame) {
    if (frame < 0 || links_.empty() || format_.lengthFrames < 0 || frame > format_.lengthFrames) return false;
    // The link holding the frame; its very end is the next one's start.
    size_t index = links_.size() - 1;
    while (index > 0 && links_[index].firstFrame > frame) --index;
    cursor_.endsAt = INT64_MAX;  // finding the page reads wherever it must
    bool landed = false;
    if (links_[index].offset == linkStart_ || enterLink(index)) {
        const Link& link = links_[index];
        const int64_t target = link.origin + (frame - link.firstFrame);
        // Far enough before the target that the block before the one holding it is read whole.
        const int64_t start = findSeekStart(target - 2 * int64_t(codec_->longestBlock()), link.end);
        landed = start >= 0 && clockFromPacketsAt(start) && clock_ <= target && fastForward(target);
        if (!landed) landed = enterLink(index) && fastForward(target);
    }
    cursor_.endsAt = cursor_.position + kResyncLimit;
    pendingAt_ = pendingFrames_ = 0;
    if (!landed) return false;
    nextSourceFrame_ = frame;
    return true;
}

int64_t VorbisDecoder::findSeekStart(int64_t limit, int64_t end) {
    // The end of the last page of the link, as far as it can be found, whose granule is no later
    // than `limit`. Pages of other serial numbers are another stream's, multiplexed with it.
    if (limit < 0) return -1;
    int64_t low = linkStart_, high = end, best = -1;
    ogg_page page;
    while (high - low > kBisectWindow) {
        const int64_t middle = low + (high - low) / 2;
        positionAt(middle);
        bool before = false;
        while (nextPage(page) && pageOffset_ < high) {
            if (ogg_page_serialno(&page) != serial_) continue;
            const int64_t granule = granuleOf(ogg_page_granulepos(&page));
            if (granule < 0) continue;
            before = granule <= limit;
            break;
        }
        if (before) best = low = offset_;
        else high = middle;
    }
    positionAt(low);
    while (nextPage(page) && pageOffset_ < end) {
        if (ogg_page_serialno(&page) != serial_) continue;
        const int64_t granule = granuleOf(ogg_page_granulepos(&page));
        if (granule < 0) continue;
        if (granule > limit) break;
        best = offset_;
    }
    return best;
}

bool VorbisDecoder::clockFromPacketsAt(int64_t offset) {
    // The packets from a page boundary up to the first that tells its granule: counting back from
    // it gives where each of them ends. The first only primes the next.
    positionAt(offset);
    codec_->reset();
    std::vector<int> blocks;
    int64_t granule = -1;
    while (granule < 0) {
        ogg_packet packet;
        const Next next = streamPacket(packet);
        if (next == Next::hole) continue;
        if (next != Next::packet) return false;
        if (isHeaderPacket(packet)) continue;
        const int block = codec_->blockSizeOf(packet.packet, size_t(packet.bytes));
        if (block == 0) continue;
        // The last page's granule may cut its end: no count starts from it.
        if (packet.granulepos >= 0 && packet.e_o_s) return false;
        if (!hold(packet)) return false;
        blocks.push_back(block);
        granule = granuleOf(packet.granulepos);
    }
    int64_t clock = granule;
    for (size_t i = blocks.size() - 1; i > 0; --i) clock -= blocks[i - 1] / 4 + blocks[i] / 4;
    primer_ = std::move(held_.front());
    held_.pop_front();
    heldBytes_ -= primer_.bytes.size();
    clock_ = clock;
    previousBlock_ = blocks.front();
    return true;
}

bool VorbisDecoder::fastForward(int64_t target) {
    // Passes over whole blocks, reading only their sizes, up to the one whose output holds the
    // target; decodes the block before it, whose second half that one overlaps.
    for (;;) {
        ogg_packet packet;
        const Next next = nextPacket(packet);
        if (next == Next::hole) continue;
        if (next != Next::packet) return clock_ == target;  // the very end
        if (isHeaderPacket(packet)) continue;
        const int block = codec_->blockSizeOf(packet.packet, size_t(packet.bytes));
        if (block == 0) continue;
        int64_t end = clock_ + (previousBlock_ ? previousBlock_ / 4 + block / 4 : 0);
        const int64_t granule = granuleOf(packet.granulepos);
        if (granule >= 0 && packet.e_o_s) end = std::max(std::min(end, granule), clock_);
        if (end > target) {
            codec_->reset();
            if (previousBlock_) codec_->decode(primer_.bytes.data(), primer_.bytes.size());
            hold(packet, true);
            skip_ = target - clock_;
            return true;
        }
        clock_ = end;
        previousBlock_ = block;
        primer_.bytes.assign(packet.packet, packet.packet + packet.bytes);
    }
}

}  // namespace audio::detail
