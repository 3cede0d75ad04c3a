#include "audio/net/NetSource.h"

namespace audio::net {

namespace {
// How long freeing waits for a user callback that is running; see CallbackGate.
constexpr std::chrono::milliseconds kCallbackPatience{500};
// How long freeing waits for the thread to leave its transfer after being told to stop.
constexpr std::chrono::milliseconds kExitPatience{2000};
// An abandoned download's thread is not waited for: whoever gave it up must not wait on the network.
constexpr std::chrono::milliseconds kAbandonedExitPatience{50};
}  // namespace

std::unique_ptr<NetSource> NetSource::start(DownloadRequest request) {
    auto transfer = makeTransfer(request.address);
    if (!transfer) return nullptr;
    auto download = std::make_shared<Download>(std::move(request));
    std::unique_ptr<NetSource> source(new NetSource(download));
    source->thread_ = std::thread([download, transfer = std::move(transfer)] {
        transfer->run(*download);
        download->threadExited();
    });
    return source;
}

NetSource::NetSource(std::shared_ptr<Download> download) : download_(std::move(download)) {}

NetSource::~NetSource() {
    // A callback still running after the gate's wait holds the thread for as long as it likes;
    // the thread then finishes on its own.
    const bool abandoned = download_->abandoned();
    bool callbackDone = download_->stop(abandoned ? std::chrono::milliseconds(0) : kCallbackPatience);
    if (thread_.joinable()) {
        // Freed from inside one of its own callbacks: the thread is us, and leaves on its own.
        bool self = thread_.get_id() == std::this_thread::get_id();
        auto patience = abandoned ? kAbandonedExitPatience : kExitPatience;
        if (!self && callbackDone && download_->waitThreadExit(patience)) thread_.join();
        else thread_.detach();
    }
}

int64_t NetSource::read(uint8_t* buffer, int64_t size) {
    // The channel sets onMetaChanged on the thread that reads (or before starting the thread that
    // reads), while the download thread runs all along. Taking a copy here, on the reading side,
    // hands it to the download thread without both threads touching the member.
    if (!metaListenerTaken_ && onMetaChanged) {
        download_->setMetaListener(onMetaChanged);
        metaListenerTaken_ = true;
    }
    return download_->buffer().read(buffer, size);
}

void NetSource::abort() { download_->stop(kCallbackPatience); }

std::string NetSource::formatHint() const {
    std::string type = download_->contentType();
    return type.empty() ? download_->request().address : type;
}

const char* NetSource::tags(uint32_t tagType) const { return download_->tags(tagType); }

uint64_t NetSource::filePosition(uint32_t mode) const { return download_->filePosition(mode); }

bool NetSource::starving() const { return download_->buffer().starving(); }

}  // namespace audio::net
