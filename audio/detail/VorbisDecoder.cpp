#include "audio/detail/VorbisDecoder.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace audio::detail {

namespace {
// A network stream's reads take from the download buffer, whose fill tells the player when to
// start; small reads let opening take only the first pages.
constexpr int64_t kStreamReadLimit = 4 * 1024;
// How much a network stream may be read past damage without sound before it is taken to end:
// libvorbisfile itself would search a live stream of noise for ever. A file's bytes that are no
// pages end it after as much.
constexpr int64_t kResyncLimit = 1024 * 1024;
// A link's headers are read only so far: comments with a picture take megabytes, and a header
// whose pages never end would take a whole stream.
constexpr int64_t kLongestHeaders = 32 * 1024 * 1024;
// A file's links are looked for in this much of it; past that, libvorbisfile's own search (by
// serial numbers) takes the rest.
constexpr int64_t kLinkSearchLimit = 256 * 1024 * 1024;
// Opening each link reads its setup: past this many, the last link holds the rest.
constexpr size_t kMostLinks = 1000;
// Granules past this are damage (centuries of sound), and so is a length that long.
constexpr int64_t kLatestGranule = int64_t(1) << 50;
// Damaged pages passed over in a row before the stream is taken to end.
constexpr int kMaxHoles = 1000;
constexpr int kOutputChannels = 2;

VorbisDecoder::Window& windowOf(void* datasource) { return *static_cast<VorbisDecoder::Window*>(datasource); }

size_t readBytes(void* buffer, size_t size, size_t count, void* datasource) {
    if (size == 0) return 0;
    const int64_t wanted = int64_t(std::min<size_t>(count, INT64_MAX / size) * size);
    VorbisDecoder::Window& window = windowOf(datasource);
    if (window.feed) {
        const int64_t got = window.feed->read(static_cast<uint8_t*>(buffer), wanted);
        return got > 0 ? size_t(got) / size : 0;
    }
    const int64_t at = window.cursor.position;
    const int64_t got = window.cursor.read(static_cast<uint8_t*>(buffer), wanted);
    const auto changed = int64_t(window.changedHeader.size());
    if (got > 0 && window.changedAt >= 0 && at < window.changedAt + changed && window.changedAt < at + got) {
        const int64_t from = std::max(at, window.changedAt), to = std::min(at + got, window.changedAt + changed);
        std::memcpy(static_cast<uint8_t*>(buffer) + (from - at), window.changedHeader.data() + (from - window.changedAt),
                    size_t(to - from));
    }
    // libvorbisfile tells a failure from the end by errno; both end the stream the same way here.
    return got > 0 ? size_t(got) / size : 0;
}

int seekBytes(void* datasource, ogg_int64_t offset, int whence) {
    VorbisDecoder::Window& window = windowOf(datasource);
    const int64_t from = whence == SEEK_SET ? window.start : whence == SEEK_CUR ? window.cursor.position : window.end;
    if (offset < window.start - from || offset > window.end - from) return -1;
    return window.cursor.seek(from + offset, SEEK_SET) < 0 ? -1 : 0;
}

long tellBytes(void* datasource) {
    const VorbisDecoder::Window& window = windowOf(datasource);
    return long(window.cursor.position - window.start);
}

// The source is not ours to close.
int keepOpen(void*) { return 0; }
}  // namespace

VorbisDecoder::VorbisDecoder(InputSource& source)
    : file_(std::make_unique<OggVorbis_File>()) {
    window_.cursor = {&source, 0, source.seekable() ? 0 : kStreamReadLimit};
}

VorbisDecoder::~VorbisDecoder() { closeLink(); }

std::unique_ptr<VorbisDecoder> VorbisDecoder::open(InputSource& source, int outputRate, int& error) {
    auto decoder = std::unique_ptr<VorbisDecoder>(new VorbisDecoder(source));
    decoder->outputRate_ = outputRate;
    error = source.seekable() ? decoder->openFile() : decoder->openStream();
    if (error == ERROR_OK && !decoder->nextBlock()) error = ERROR_FILEFORM;  // nothing in it decodes
    if (error != ERROR_OK) return nullptr;
    return decoder;
}

int VorbisDecoder::openStream() {
    window_.cursor.endsAt = kLongestHeaders;
    feed_ = std::make_unique<OggLinkFeed>(window_.cursor, kResyncLimit);
    window_.feed = feed_.get();
    if (!openStreamLink()) return ERROR_FILEFORM;
    tellFormat();
    return ERROR_OK;
}

bool VorbisDecoder::openStreamLink() {
    closeLink();
    window_.cursor.endsAt = window_.cursor.position + kLongestHeaders;
    const VorbisStart start = readVorbisStart(
        [this](uint8_t* buffer, int64_t size) { return feed_->read(buffer, size); }, kLongestHeaders);
    if (!start.setupDecodable) return false;
    skip_ = start.trim;
    // Without a seek callback libvorbisfile reads the source as a stream: from the first page on,
    // the length unknown. Not Vorbis, or not Ogg at all; a failed opening has freed what it took.
    const ov_callbacks callbacks = {readBytes, nullptr, keepOpen, nullptr};
    if (ov_open_callbacks(&window_, file_.get(), start.bytes.data(), long(start.bytes.size()), callbacks) != 0)
        return false;
    opened_ = true;
    window_.cursor.endsAt = window_.cursor.position + kResyncLimit;
    return takes(-1);
}

int VorbisDecoder::openFile() {
    for (const OggLink& bytes : findOggLinks(window_.cursor, kResyncLimit, kLinkSearchLimit, kMostLinks)) {
        links_.emplace_back();
        links_.back().bytes = bytes;
    }
    // Each link is opened once to learn its length; the last one opened is the first, which plays.
    for (size_t k = links_.size(); k-- > 0;) {
        if (!openLink(k)) {
            links_.resize(k);  // a link that does not open ends the chain
            continue;
        }
        for (int inner = 0; inner < ov_streams(file_.get()); ++inner)
            if (!takes(inner)) return ERROR_FILEFORM;
        if (!innerSetupsDecodable()) return ERROR_FILEFORM;
        const ogg_int64_t frames = ov_pcm_total(file_.get(), -1);
        const bool farGranules = links_[k].start.firstGranule > kLatestGranule;
        links_[k].frames = frames >= 0 && frames <= kLatestGranule && !farGranules ? int64_t(frames) : -1;
    }
    if (links_.empty()) return ERROR_FILEFORM;
    tellFormat();
    skip_ = links_[0].start.trim;
    int64_t total = 0;
    for (Link& link : links_) {
        link.firstFrame = total;
        total = total < 0 || link.frames < 0 ? -1 : total + link.frames;
    }
    format_.lengthFrames = total <= kLatestGranule ? total : -1;
    return ERROR_OK;
}

bool VorbisDecoder::innerSetupsDecodable() {
    const int64_t resume = window_.cursor.position;  // libvorbisfile reads on from there
    for (int inner = 1; inner < ov_streams(file_.get()); ++inner) {
        const int64_t at = window_.start + int64_t(file_->offsets[inner]);
        if (window_.cursor.seek(at, SEEK_SET) != at) return false;
        const VorbisStart start = readVorbisStart(
            [this](uint8_t* buffer, int64_t size) { return window_.cursor.read(buffer, size); }, kLongestHeaders);
        if (!start.setupDecodable) return false;
    }
    return window_.cursor.seek(resume, SEEK_SET) == resume;
}

bool VorbisDecoder::takes(int link) const {
    const vorbis_info* info = ov_info(file_.get(), link);
    return info && info->rate == outputRate_ && info->channels >= 1 && info->channels <= kOutputChannels;
}

void VorbisDecoder::tellFormat() {
    const vorbis_info* info = ov_info(file_.get(), -1);
    format_.rate = int(info->rate);
    format_.channels = info->channels;
    // As told when FFmpeg decoded these: its Vorbis decoder gives floats.
    format_.bits = 32;
    format_.ctype = CTYPE_STREAM_OGG;
    format_.plugin = 0;
}

void VorbisDecoder::closeLink() {
    if (opened_) ov_clear(file_.get());
    opened_ = false;
    blockReady_ = false;
}

bool VorbisDecoder::openLink(size_t index) {
    closeLink();
    const OggLink& bytes = links_[index].bytes;
    window_.start = bytes.start;
    window_.end = bytes.end;
    window_.cursor.endsAt = bytes.end;
    window_.changedAt = -1;
    if (window_.cursor.seek(bytes.start, SEEK_SET) != bytes.start) return false;
    Link& link = links_[index];
    if (!link.started) {
        link.start = readVorbisStart(
            [this](uint8_t* buffer, int64_t size) { return window_.cursor.read(buffer, size); }, kLongestHeaders);
        link.start.bytes.clear();
        link.started = true;
        if (window_.cursor.seek(bytes.start, SEEK_SET) != bytes.start) return false;
    }
    if (!link.start.setupDecodable) return false;
    if (link.start.trim > 0) {
        window_.changedAt = bytes.start + link.start.pageAt;
        window_.changedHeader = link.start.pageHeader;
    }
    const ov_callbacks callbacks = {readBytes, seekBytes, keepOpen, tellBytes};
    if (ov_open_callbacks(&window_, file_.get(), nullptr, 0, callbacks) != 0) return false;
    opened_ = true;
    link_ = index;
    return true;
}

bool VorbisDecoder::nextBlock() {
    for (int holes = 0; holes < kMaxHoles && opened_;) {
        int inner = 0;
        float** samples = nullptr;
        const long got = ov_read_float(file_.get(), &samples, 4096, &inner);
        if (got == OV_HOLE) {
            ++holes;  // damage or a gap in the pages: what follows plays on
            continue;
        }
        if (got == 0 && link_ + 1 < links_.size()) {
            if (!openLink(link_ + 1)) break;
            skip_ = links_[link_].start.trim;
            continue;
        }
        if (got == 0 && feed_ && feed_->nextLink()) {
            if (!openStreamLink()) break;
            continue;
        }
        if (got <= 0) break;  // the end, or a stream that no longer decodes
        // A file's links were all looked at; a station's next link at another rate would play at
        // the wrong speed, and more channels have no place, so the stream ends there.
        if (!takes(inner)) break;
        if (links_.empty()) window_.cursor.endsAt = window_.cursor.position + kResyncLimit;
        const long dropped = long(std::min<int64_t>(skip_, got));
        skip_ -= dropped;
        if (dropped == got) continue;
        blockChannels_ = ov_info(file_.get(), inner)->channels;
        blockSamples_ = samples;
        blockAt_ = dropped;
        blockFrames_ = got - dropped;
        blockReady_ = true;
        return true;
    }
    return false;
}

bool VorbisDecoder::decode(std::vector<float>& out, size_t wanted) {
    const size_t goal = out.size() + wanted * kOutputChannels;
    while (out.size() < goal) {
        if (!blockReady_ && !nextBlock()) return false;
        blockReady_ = false;
        const float* left = blockSamples_[0] + blockAt_;
        const float* right = blockSamples_[blockChannels_ > 1 ? 1 : 0] + blockAt_;
        const size_t before = out.size();
        out.resize(before + size_t(blockFrames_) * kOutputChannels);
        float* to = out.data() + before;
        for (long i = 0; i < blockFrames_; ++i) {
            *to++ = left[i];
            *to++ = right[i];
        }
        nextSourceFrame_ += blockFrames_;
    }
    return true;
}

bool VorbisDecoder::seek(int64_t frame) {
    if (frame < 0 || format_.lengthFrames < 0 || frame > format_.lengthFrames) return false;
    // The link holding the frame; its very end is the next one's start.
    size_t index = links_.size() - 1;
    while (index > 0 && links_[index].firstFrame > frame) --index;
    if ((index != link_ || !opened_) && !openLink(index)) return false;
    blockReady_ = false;
    skip_ = 0;
    const Link& link = links_[index];
    int64_t target = frame - link.firstFrame;
    // Before the second page with a granule libvorbisfile counts the samples that are dropped at
    // the start: those pages are decoded from the start.
    if (link.start.trim > 0 && (link.start.secondGranule < 0 || target <= link.start.secondGranule)) {
        skip_ = target + link.start.trim;
        target = 0;
    }
    // Exact: libvorbisfile finds the page and decodes up to the very sample.
    if (ov_pcm_seek(file_.get(), ogg_int64_t(target)) != 0) return false;
    nextSourceFrame_ = frame;
    return true;
}

}  // namespace audio::detail
