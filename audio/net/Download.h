#pragma once
// What one download shares between its transfer thread, the decoder thread reading it and the
// caller that opened it: the buffered bytes, the server's header lines and metadata, the user's
// download callback and the outcome of the opening.
//
// The user's callback sees, in this order: with STREAM_STATUS one call with length 0 whose buffer
// holds the response's header lines ("line\0line\0\0", the status line first) once the headers
// are complete; every audio block as received with the metadata removed; then exactly one call
// with a null buffer when the download ends by itself (the server closed, the connection broke,
// nothing arrived for the idle time-out). A download stopped by us - the stream freed, or the
// opening given up - makes no end call: freeing is the caller's own act, and the call would
// reach a player that is busy freeing. The playlist text of a followed playlist never reaches the
// callback.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "audio/Audio.h"
#include "audio/net/CallbackGate.h"
#include "audio/net/DownloadBuffer.h"
#include "audio/net/IcyDemuxer.h"
#include "audio/net/ResponseHeaders.h"

namespace audio::net {

struct DownloadRequest {
    std::string address;
    uint64_t offset = 0;
    bool statusLines = false;        // STREAM_STATUS: hand the header lines to the callback
    DOWNLOADPROC proc = nullptr;
    void* user = nullptr;
    bool followPlaylists = false;    // a playlist answer is read as text instead of played
    std::optional<std::string> proxy;
    uint32_t connectTimeoutMs = 5000;
    uint32_t bufferMs = 5000;
};

class Download {
public:
    enum class Outcome { Pending, Stream, Playlist, Failed };
    enum class BodyResult { Continue, Pause, Stop };

    explicit Download(DownloadRequest request);

    const DownloadRequest& request() const { return request_; }
    DownloadBuffer& buffer() { return buffer_; }

    // --- The transfer thread ---
    // The response's headers are complete (empty for protocols without headers).
    void headersComplete(const ResponseHeaders& headers);
    bool headersSeen() const;
    BodyResult body(const uint8_t* data, size_t size);
    // The transfer is over. `error` is ERROR_OK when the server ended it normally.
    void finished(int error);
    // Set by the transfer: wakes its loop from another thread (abort, room in the buffer).
    void setWaker(std::function<void()> waker);
    bool stopRequested() const;
    // The transfer thread's last act.
    void threadExited();

    // --- The opener and the channel ---
    // Waits until the download is known to be a stream, a playlist or a failure.
    Outcome waitOpened(std::chrono::steady_clock::time_point deadline, int& error);
    std::string playlistText() const;
    // Stops the transfer; no callback begins after this returns. `patience` bounds the wait for a
    // callback that is running; false when one was still running after it.
    bool stop(std::chrono::milliseconds patience);
    bool waitThreadExit(std::chrono::milliseconds patience);
    // Stops the transfer of an opening that was given up: as stop(), but it never waits for a
    // running callback (the one giving up may be what that callback waits for).
    void abandon();
    bool abandoned() const;
    void setMetaListener(std::function<void()> listener);

    const char* tags(uint32_t type) const;
    std::string contentType() const;
    uint64_t filePosition(uint32_t mode) const;

private:
    void deliverAudio(const uint8_t* data, size_t size);
    void deliverMeta(std::string text);
    void settle(Outcome outcome, int error);
    void wake();

    const DownloadRequest request_;
    DownloadBuffer buffer_;
    CallbackGate gate_;
    // Used by the transfer thread only:
    IcyDemuxer demuxer_;
    bool playlistMode_ = false;
    std::string playlist_;  // read by the opener only after the outcome is settled

    mutable std::mutex lock_;
    std::condition_variable changed_;
    // Guarded by lock_:
    Outcome outcome_ = Outcome::Pending;
    int error_ = ERROR_OK;
    bool headersSeen_ = false;
    bool stopRequested_ = false;
    bool threadExited_ = false;
    bool abandoned_ = false;
    std::string httpTags_;
    std::string icyTags_;
    std::string contentType_;
    std::deque<std::string> metaTags_;  // the last few, so a text handed out stays readable
    std::function<void()> waker_;
    std::function<void()> metaListener_;
};

}  // namespace audio::net
