#pragma once
// Where a stream's encoded bytes come from: a local file, or a download running on a thread of its
// own. The decoder thread reads from it; everything here may be called from that thread while the
// user-interface thread asks for positions and tags.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace audio {

class InputSource {
public:
    virtual ~InputSource() = default;

    // Blocks until some bytes are there; 0 at the end of the data, -1 once the source failed or
    // was aborted. A network source blocks while its buffer is dry (the channel is then stalled).
    virtual int64_t read(uint8_t* buffer, int64_t size) = 0;

    virtual bool seekable() const { return false; }
    virtual int64_t seek(int64_t absolutePosition) { return -1; }  // new position or -1
    virtual int64_t size() const { return -1; }                    // -1 when unknown

    // Makes every blocked and later read return -1; called when the stream is freed.
    virtual void abort() {}

    // A hint for format probing: a file name, an address or a content type.
    virtual std::string formatHint() const { return {}; }

    // Network sources answer these; a file source has no tags and no download.
    virtual const char* tags(uint32_t tagType) const { return nullptr; }
    virtual uint64_t filePosition(uint32_t mode) const { return UINT64_MAX; }
    // True while the decoder waits for data that has not arrived yet.
    virtual bool starving() const { return false; }

    // Set by the channel before playback; a source calls it on its own thread whenever a new
    // metadata block arrives (it fires the channel's META syncs).
    std::function<void()> onMetaChanged;
};

}  // namespace audio
