#pragma once
// The input source of a stream opened from an address: a Download filled by its own thread.
// Destroying it (or abort()) stops the download promptly; the thread is joined when it ends within
// a short wait and otherwise left to finish on its own, holding the shared state it needs.

#include <memory>
#include <thread>

#include "audio/InputSource.h"
#include "audio/net/Download.h"
#include "audio/net/Transfer.h"

namespace audio::net {

class NetSource final : public InputSource {
public:
    // Starts the download thread; null when the address's scheme is not one we fetch.
    static std::unique_ptr<NetSource> start(DownloadRequest request);
    ~NetSource() override;

    Download& download() { return *download_; }
    std::shared_ptr<Download> sharedDownload() const { return download_; }

    // Also takes over onMetaChanged once the channel has set it (see the definition).
    int64_t read(uint8_t* buffer, int64_t size) override;
    void abort() override;
    // The response's content type when it gave one, else the address.
    std::string formatHint() const override;
    const char* tags(uint32_t tagType) const override;
    uint64_t filePosition(uint32_t mode) const override;
    bool starving() const override;

private:
    explicit NetSource(std::shared_ptr<Download> download);

    std::shared_ptr<Download> download_;
    std::thread thread_;
    bool metaListenerTaken_ = false;  // used by the reading thread only
};

}  // namespace audio::net
