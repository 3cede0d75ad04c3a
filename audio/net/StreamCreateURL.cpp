// Opening a stream from an address: fetch it on a download thread, follow a playlist answer when
// the setting asks, wait for the pre-buffer share, then hand the source to the decoder.

#include <set>
#include <string>

#include "audio/Audio.h"
#include "audio/detail/Config.h"
#include "audio/detail/Error.h"
#include "audio/detail/StreamFactory.h"
#include "audio/net/NetSource.h"
#include "audio/net/Playlist.h"

namespace audio {

namespace {

using Clock = std::chrono::steady_clock;

// Playlists naming playlists: deeper than this is a loop or a mistake.
constexpr int kDeepestPlaylist = 3;
// Entries tried per playlist before giving up on it.
constexpr size_t kEntriesTried = 8;
// The opening never waits longer than a connection, a redirect chain and the header time-out
// could take; the transfer's own time-outs normally end it far sooner.
constexpr auto kOpenPatience = std::chrono::seconds(40);

struct OpenRequest {
    DWORD flags;
    DOWNLOADPROC proc;
    void* user;
    int depth;
    std::set<std::string>* visited;
};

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

    int error = ERROR_OK;
    auto outcome = source->download().waitOpened(Clock::now() + kOpenPatience, error);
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
        buffer.waitForFill(buffer.capacity() * prebuf / 100, Clock::now() + net::kIdleTimeout);
    }
    return detail::createStream(std::move(source), how.flags);
}

}  // namespace

HSTREAM StreamCreateURL(const char* url, DWORD offset, DWORD flags, DOWNLOADPROC proc, void* user) {
    if (!url || !*url) {
        detail::setError(ERROR_ILLPARAM);
        return 0;
    }
    std::set<std::string> visited;
    HSTREAM stream = open(url, offset, OpenRequest{flags, proc, user, 0, &visited});
    if (stream) detail::setError(ERROR_OK);
    return stream;
}

}  // namespace audio
