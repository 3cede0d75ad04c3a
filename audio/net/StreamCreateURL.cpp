// Opening a stream from an address: fetch it on a download thread, follow a playlist answer when
// the setting asks, wait for the pre-buffer share, then hand the source to the decoder. The whole
// opening has one deadline (CONFIG_NET_OPENLIMIT) and can be given up from another thread.

#include <set>
#include <string>

#include "audio/Audio.h"
#include "audio/detail/Config.h"
#include "audio/detail/Error.h"
#include "audio/detail/StreamFactory.h"
#include "audio/net/NetSource.h"
#include "audio/net/Opening.h"
#include "audio/net/Playlist.h"

namespace audio {

namespace {

using Clock = std::chrono::steady_clock;

// Playlists naming playlists: deeper than this is a loop or a mistake.
constexpr int kDeepestPlaylist = 3;
// Entries tried per playlist before giving up on it.
constexpr size_t kEntriesTried = 8;

struct OpenRequest {
    DWORD flags;
    DOWNLOADPROC proc;
    void* user;
    int depth;
    std::set<std::string>* visited;
    net::Opening* opening;
    Clock::time_point deadline;
};

// The opening was given up or ran out of time: its error, and no handle.
HSTREAM endedOpening(const OpenRequest& how) {
    detail::setError(how.opening->error());
    return 0;
}

HSTREAM open(const std::string& address, uint64_t offset, const OpenRequest& how);

HSTREAM openPlaylist(const std::string& text, const std::string& address, const OpenRequest& how) {
    if (how.depth >= kDeepestPlaylist) {
        detail::setError(ERROR_FILEFORM);
        return 0;
    }
    int error = ERROR_FILEFORM;
    size_t tried = 0;
    for (const auto& entry : net::playlistEntries(text, address)) {
        if (how.visited->count(entry) || tried == kEntriesTried) continue;
        if (how.opening->ended() != net::Opening::End::None) return endedOpening(how);
        ++tried;
        OpenRequest deeper = how;
        deeper.depth = how.depth + 1;
        if (HSTREAM stream = open(entry, 0, deeper)) return stream;
        error = detail::lastError();
    }
    detail::setError(error);
    return 0;
}

HSTREAM open(const std::string& address, uint64_t offset, const OpenRequest& how) {
    how.visited->insert(address);
    net::DownloadRequest request;
    request.address = address;
    request.offset = offset;
    request.statusLines = (how.flags & STREAM_STATUS) != 0;
    request.proc = how.proc;
    request.user = how.user;
    request.followPlaylists = detail::netFollowPlaylists();
    request.proxy = detail::netProxy();
    request.connectTimeoutMs = detail::netTimeoutMs();
    request.bufferMs = detail::netBufferMs();
    auto source = net::NetSource::start(std::move(request));
    if (!source) {
        detail::setError(ERROR_PROTOCOL);
        return 0;
    }
    // From here every wait below ends when the opening is given up or expires.
    how.opening->watch(source->sharedDownload());
    struct Unwatch {
        net::Opening* opening;
        ~Unwatch() { opening->unwatch(); }
    } unwatch{how.opening};

    int error = ERROR_OK;
    auto outcome = source->download().waitOpened(how.deadline, error);
    if (how.opening->ended() != net::Opening::End::None) return endedOpening(how);
    if (outcome == net::Download::Outcome::Failed) {
        detail::setError(error);
        return 0;
    }
    if (outcome == net::Download::Outcome::Playlist) {
        std::string text = source->download().playlistText();
        source.reset();
        return openPlaylist(text, address, how);
    }

    auto& buffer = source->download().buffer();
    if (uint32_t prebuf = detail::netPrebufPercent()) {
        // Ends by the fill, by the end of the download, or by the idle time-out's worth of waiting.
        buffer.waitForFill(buffer.capacity() * prebuf / 100, std::min(how.deadline, Clock::now() + net::kIdleTimeout));
        if (how.opening->ended() != net::Opening::End::None) return endedOpening(how);
    }
    HSTREAM stream = detail::createStream(std::move(source), how.flags);
    if (how.opening->ended() != net::Opening::End::None) {
        // Also when the probe failed: it failed because its reads were cut off.
        if (stream) (void)StreamFree(stream);
        return endedOpening(how);
    }
    return stream;
}

HSTREAM openWith(const std::shared_ptr<net::Opening>& opening, const char* url, DWORD offset, DWORD flags,
                 DOWNLOADPROC proc, void* user) {
    if (!url || !*url) {
        detail::setError(ERROR_ILLPARAM);
        return 0;
    }
    if (opening->ended() != net::Opening::End::None) {
        detail::setError(opening->error());
        return 0;
    }
    auto inProgress = net::openings::inProgress(opening);
    const auto deadline = Clock::now() + std::chrono::milliseconds(detail::netOpenLimitMs());
    net::OpeningDeadline watchdog(opening, deadline);
    std::set<std::string> visited;
    HSTREAM stream = open(url, offset, OpenRequest{flags, proc, user, 0, &visited, opening.get(), deadline});
    if (stream) detail::setError(ERROR_OK);
    return stream;
}

}  // namespace

HSTREAM StreamCreateURL(const char* url, DWORD offset, DWORD flags, DOWNLOADPROC proc, void* user) {
    return openWith(std::make_shared<net::Opening>(), url, offset, flags, proc, user);
}

HOPENING OpeningCreate() { return detail::succeed(net::openings::create()); }

HSTREAM StreamCreateURLFor(HOPENING handle, const char* url, DWORD offset, DWORD flags, DOWNLOADPROC proc, void* user) {
    auto opening = net::openings::find(handle);
    if (!opening) return detail::fail(ERROR_HANDLE, HSTREAM(0));
    return openWith(opening, url, offset, flags, proc, user);
}

bool OpeningAbandon(HOPENING handle) {
    auto opening = net::openings::find(handle);
    if (!opening) return detail::fail(ERROR_HANDLE, false);
    opening->abandon();
    return detail::succeed(true);
}

bool OpeningFree(HOPENING handle) {
    return net::openings::release(handle) ? detail::succeed(true) : detail::fail(ERROR_HANDLE, false);
}

}  // namespace audio
