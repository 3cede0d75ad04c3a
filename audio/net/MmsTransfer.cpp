#include "audio/net/MmsTransfer.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
}

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "audio/net/TransferTarget.h"

namespace audio::net {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBlockSize = 16 * 1024;
constexpr std::chrono::milliseconds kPausedWait{2000};

// FFmpeg asks this between its blocking steps; a non-zero answer abandons the operation.
struct Watch {
    TransferTarget* download;
    std::atomic<int64_t> deadlineTicks;

    void arm(Clock::duration budget) { deadlineTicks = (Clock::now() + budget).time_since_epoch().count(); }
    static int interrupted(void* context) {
        auto* w = static_cast<Watch*>(context);
        return w->download->stopRequested() || Clock::now().time_since_epoch().count() > w->deadlineTicks;
    }
};

std::string withScheme(const std::string& address, const char* scheme) {
    size_t colon = address.find("://");
    return scheme + address.substr(colon);
}

AVIOContext* open(const std::string& address, Watch& watch, uint32_t connectTimeoutMs) {
    for (const char* scheme : {"mmsh", "mmst"}) {
        AVIOInterruptCB interrupt{&Watch::interrupted, &watch};
        watch.arm(std::chrono::milliseconds(connectTimeoutMs) + kHeaderTimeout);
        AVIOContext* io = nullptr;
        if (avio_open2(&io, withScheme(address, scheme).c_str(), AVIO_FLAG_READ, &interrupt, nullptr) >= 0) return io;
        if (watch.download->stopRequested()) break;
    }
    return nullptr;
}

}  // namespace

void MmsTransfer::run(TransferTarget& download) {
    static std::once_flag once;
    std::call_once(once, [] { avformat_network_init(); });

    Watch watch{&download, {0}};
    AVIOContext* io = open(download.request().address, watch, download.request().connectTimeoutMs);
    if (!io) {
        download.finished(ERROR_FILEOPEN);
        return;
    }
    // The buffer's drain wakes a paused transfer through this.
    std::mutex wakeLock;
    std::condition_variable wakeUp;
    download.setWaker([&] { wakeUp.notify_all(); });

    std::vector<uint8_t> block(kBlockSize);
    int error = ERROR_OK;
    while (!download.stopRequested()) {
        watch.arm(kIdleTimeout);
        int got = avio_read_partial(io, block.data(), kBlockSize);
        if (got == AVERROR_EOF) break;
        if (got < 0) {
            error = watch.download->stopRequested() ? ERROR_OK : ERROR_FILEOPEN;
            break;
        }
        if (got == 0) continue;
        TransferTarget::BodyResult result;
        while ((result = download.body(block.data(), static_cast<size_t>(got))) == TransferTarget::BodyResult::Pause) {
            std::unique_lock guard(wakeLock);
            wakeUp.wait_for(guard, kPausedWait, [&] { return download.stopRequested() || download.hasRoom(); });
        }
        if (result == TransferTarget::BodyResult::Stop) break;
    }
    download.setWaker(nullptr);
    avio_closep(&io);
    download.finished(error);
}

}  // namespace audio::net
