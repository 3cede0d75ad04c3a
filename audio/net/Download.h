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
#include "audio/net/TransferTarget.h"

namespace audio::net {

class Download final : public TransferTarget {
public:
    enum class Outcome { Pending, Stream, Playlist, Failed };

    explicit Download(DownloadRequest request);

    const DownloadRequest& request() const override { return request_; }
    DownloadBuffer& buffer() { return buffer_; }

    // --- The transfer thread (see TransferTarget) ---
    void headersComplete(const ResponseHeaders& headers) override;
    bool headersSeen() const override;
    BodyResult body(const uint8_t* data, size_t size) override;
    bool hasRoom() const override { return buffer_.hasRoom(); }
    void finished(int error) override;
    void setWaker(std::function<void()> waker) override;
    bool stopRequested() const override;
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
