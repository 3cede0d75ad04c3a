/*
 * Turns what a transfer delivers into buffered audio, metadata texts and the outcome of an
 * opening. The headers decide between playlist and stream; body() then either collects playlist
 * text or sends the bytes through the demuxer to the user's callback and the buffer. The outcome
 * leaves Pending once, in settle(), which releases an opener blocked in waitOpened(). State shared
 * between threads is guarded by lock_, while user callbacks and the metadata listener run through
 * the gate with lock_ released.
 */
#include "audio/net/Download.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "audio/net/Playlist.h"

namespace audio::net {

namespace {

// A playlist is a few lines; anything longer is not one we want to read.
constexpr size_t kLargestPlaylist = 64 * 1024;
// Assumed when the server does not say its bit rate: a common station rate.
constexpr uint64_t kFallbackKbps = 128;
constexpr uint64_t kSmallestBuffer = 16 * 1024;
constexpr size_t kMetaTagsKept = 8;

uint64_t bitRateKbps(const ResponseHeaders& headers) {
    auto text = headers.value("icy-br");
    if (!text) return kFallbackKbps;
    uint64_t kbps = std::strtoull(text->c_str(), nullptr, 10);  // "128" or "128,128"
    // Text without a number parses as 0 and an overflowing number as the largest value, so the
    // range check sends both to the fallback.
    return kbps >= 8 && kbps <= 10000 ? kbps : kFallbackKbps;
}

// "Audio/MPEG; charset=x" gives "audio/mpeg".
std::string bareMediaType(const std::string& contentType) {
    std::string type = contentType.substr(0, contentType.find(';'));
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
    return type;
}

}  // namespace

Download::Download(DownloadRequest request) : request_(std::move(request)) {
    buffer_.setRoomListener([this] { wake(); });
}

void Download::headersComplete(const ResponseHeaders& headers) {
    bool playlist;
    {
        std::lock_guard guard(lock_);
        if (headersSeen_) return;
        headersSeen_ = true;
        httpTags_ = headers.httpLines();
        icyTags_ = headers.icyLines();
        contentType_ = bareMediaType(headers.value("content-type").value_or(""));
        playlist = request_.followPlaylists && looksLikePlaylist(contentType_, request_.address);
    }
    if (playlist) {
        // The outcome stays Pending here: the opener needs the whole text, which is complete only
        // at finished().
        playlistMode_ = true;
        return;
    }
    demuxer_ = IcyDemuxer(parseMetaInterval(headers.value("icy-metaint").value_or("")));
    // Kilobits per second times milliseconds gives bits: 5000 ms at 128 kbps is 640000 bits, or
    // 80000 bytes. 100 ms would give 1600 bytes and is raised to 16384. The product is taken in 64
    // bits so that a long buffer time cannot overflow it.
    buffer_.setCapacity(std::max(kSmallestBuffer, uint64_t{request_.bufferMs} * bitRateKbps(headers) / 8));
    if (request_.statusLines && request_.proc && !headers.empty()) {
        std::string lines = headers.allLines();
        gate_.call([&] { request_.proc(lines.data(), 0, request_.user); });
    }
    // Comes last because the opener may go on from here; the capacity is set and the status call
    // made by then.
    settle(Outcome::Stream, ERROR_OK);
}

bool Download::headersSeen() const {
    std::lock_guard guard(lock_);
    return headersSeen_;
}

Download::BodyResult Download::body(const uint8_t* data, size_t size) {
    if (stopRequested()) return BodyResult::Stop;
    // An FTP transfer reports no headers, so its first block opens the stream with an empty set,
    // and the buffer is sized from kFallbackKbps.
    if (!headersSeen()) headersComplete(ResponseHeaders{});
    if (playlistMode_) {
        if (playlist_.size() + size > kLargestPlaylist) {
            settle(Outcome::Failed, ERROR_FILEFORM);
            return BodyResult::Stop;
        }
        playlist_.append(reinterpret_cast<const char*>(data), size);
        return BodyResult::Continue;
    }
    if (!buffer_.hasRoom()) return BodyResult::Pause;
    demuxer_.feed(
        data, size, [this](const uint8_t* audio, size_t n) { deliverAudio(audio, n); },
        [this](std::string text) { deliverMeta(std::move(text)); });
    return BodyResult::Continue;
}

void Download::deliverAudio(const uint8_t* data, size_t size) {
    if (request_.proc) gate_.call([&] { request_.proc(data, static_cast<DWORD>(size), request_.user); });
    buffer_.write(data, size);
}

void Download::deliverMeta(std::string text) {
    std::function<void()> listener;
    {
        std::lock_guard guard(lock_);
        metaTags_.push_back(std::move(text));
        if (metaTags_.size() > kMetaTagsKept) metaTags_.pop_front();
        // Copied so that it can be called without lock_; a listener that calls tags() would
        // otherwise deadlock.
        listener = metaListener_;
    }
    if (listener) gate_.call(listener);
}

void Download::finished(int error) {
    if (playlistMode_) {
        settle(error == ERROR_OK ? Outcome::Playlist : Outcome::Failed, error);
        return;
    }
    buffer_.finish();
    bool opened = headersSeen();
    // A clean end before any headers or data is still a failed opening, so ERROR_OK is replaced.
    settle(Outcome::Failed, error == ERROR_OK ? ERROR_FILEOPEN : error);  // only if still pending
    if (opened && !stopRequested() && request_.proc)
        gate_.call([&] { request_.proc(nullptr, 0, request_.user); });
}

void Download::settle(Outcome outcome, int error) {
    {
        std::lock_guard guard(lock_);
        // The first result stands. An oversized playlist settles as ERROR_FILEFORM in body(), and
        // the write error that finished() reports after it changes nothing.
        if (outcome_ != Outcome::Pending) return;
        outcome_ = outcome;
        error_ = error;
    }
    changed_.notify_all();
}

void Download::setWaker(std::function<void()> waker) {
    std::lock_guard guard(lock_);
    waker_ = std::move(waker);
}

// lock_ is held during the call, so setWaker(nullptr) cannot return while a waker runs, and the
// transfer may then destroy what the waker uses. A waker must not call back into a method that
// takes lock_.
void Download::wake() {
    std::lock_guard guard(lock_);
    if (waker_) waker_();
}

bool Download::stopRequested() const {
    std::lock_guard guard(lock_);
    return stopRequested_;
}

void Download::threadExited() {
    {
        std::lock_guard guard(lock_);
        threadExited_ = true;
    }
    changed_.notify_all();
}

Download::Outcome Download::waitOpened(std::chrono::steady_clock::time_point deadline, int& error) {
    std::unique_lock guard(lock_);
    if (!changed_.wait_until(guard, deadline, [&] { return outcome_ != Outcome::Pending; })) {
        // The time-out is reported to this caller only: the outcome stays Pending and the transfer
        // runs on until stop() or abandon().
        error = ERROR_TIMEOUT;
        return Outcome::Failed;
    }
    error = error_;
    return outcome_;
}

// Needs no lock once waitOpened() has returned Playlist: settling under lock_ after the last
// append makes the text visible to the opener.
std::string Download::playlistText() const { return playlist_; }

// The flag is set first, so that whoever is woken next finds it. abort() then releases a blocked
// reader, settle() the opener and wake() the sleeping transfer; the gate comes last because
// closing it may take all of `patience`.
bool Download::stop(std::chrono::milliseconds patience) {
    {
        std::lock_guard guard(lock_);
        stopRequested_ = true;
        metaListener_ = nullptr;
    }
    buffer_.abort();
    settle(Outcome::Failed, ERROR_FILEOPEN);
    wake();
    return gate_.close(patience);
}

void Download::abandon() {
    {
        std::lock_guard guard(lock_);
        abandoned_ = true;
    }
    stop(std::chrono::milliseconds(0));
}

bool Download::abandoned() const {
    std::lock_guard guard(lock_);
    return abandoned_;
}

bool Download::waitThreadExit(std::chrono::milliseconds patience) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, patience, [&] { return threadExited_; });
}

void Download::setMetaListener(std::function<void()> listener) {
    std::lock_guard guard(lock_);
    if (!stopRequested_) metaListener_ = std::move(listener);
}

// The returned pointer is used after lock_ is released. The HTTP and ICY texts are written once,
// so theirs stay valid as long as the download; a metadata text lasts until eight newer ones have
// pushed it out, as a deque leaves its other elements in place.
const char* Download::tags(uint32_t type) const {
    std::lock_guard guard(lock_);
    const std::string* text = nullptr;
    if (type == TAG_HTTP) text = &httpTags_;
    else if (type == TAG_ICY) text = &icyTags_;
    else if (type == TAG_META && !metaTags_.empty()) text = &metaTags_.back();
    return text && !text->empty() ? text->c_str() : nullptr;
}

std::string Download::contentType() const {
    std::lock_guard guard(lock_);
    return contentType_;
}

// Positions count from the start of the file: a download resumed at 1000 with 300 bytes read is at
// 1300. FILEPOS_END gives the buffer's capacity, not a file length, and UINT64_MAX stands for no
// answer.
uint64_t Download::filePosition(uint32_t mode) const {
    auto end = buffer_.end();
    if (end == DownloadBuffer::End::Aborted) return UINT64_MAX;
    switch (mode) {
    case FILEPOS_CURRENT: return request_.offset + buffer_.readPosition();
    case FILEPOS_DOWNLOAD: return request_.offset + buffer_.writePosition();
    // Once the download is over there is no buffer left to fill: the caller stops waiting.
    case FILEPOS_END: return end == DownloadBuffer::End::None ? buffer_.capacity() : UINT64_MAX;
    default: return UINT64_MAX;
    }
}

}  // namespace audio::net
