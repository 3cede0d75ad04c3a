#pragma once
// What a transfer sees of the download it fills. The transfers live in modules loaded at first
// need (libcurl's, FFmpeg's for MMS), which must not link to the player's own code: they reach
// the download only through these virtual calls.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "audio/Audio.h"

namespace audio::net {

class ResponseHeaders;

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

// Called by the transfer thread only.
class TransferTarget {
public:
    enum class BodyResult { Continue, Pause, Stop };

    virtual const DownloadRequest& request() const = 0;
    // The response's headers are complete (empty for protocols without headers).
    virtual void headersComplete(const ResponseHeaders& headers) = 0;
    virtual bool headersSeen() const = 0;
    virtual BodyResult body(const uint8_t* data, size_t size) = 0;
    // Room for more blocks: a paused transfer may go on.
    virtual bool hasRoom() const = 0;
    // The transfer is over. `error` is ERROR_OK when the server ended it normally.
    virtual void finished(int error) = 0;
    // Set by the transfer: wakes its loop from another thread (abort, room in the buffer).
    virtual void setWaker(std::function<void()> waker) = 0;
    virtual bool stopRequested() const = 0;

protected:
    ~TransferTarget() = default;
};

}  // namespace audio::net
