// libFuzzer target for what a server sends before and between the audio: the response's header
// lines, the "icy-metaint" value, the ICY stream cut into reads at arbitrary points, and a
// playlist's text. The first byte picks which one; the rest is the server's bytes.
#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/modules/Modules.h"
#include "audio/net/IcyDemuxer.h"
#include "audio/net/Playlist.h"
#include "audio/net/ResponseHeaders.h"

// The player resolves playlist entries through its libcurl module; here libcurl is linked in.
namespace audio::modules {
// Setting a second URL on a handle that already holds one makes libcurl resolve it against the
// first, so the base has to be set before the reference. Failure at either step gives nullopt.
std::optional<std::string> resolveAddress(const std::string& base, const std::string& reference) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    char* full = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &full, 0) != CURLUE_OK) return std::nullopt;
    // The text belongs to libcurl, so it is copied before curl_free releases it.
    std::string resolved = full;
    curl_free(full);
    return resolved;
}
}  // namespace audio::modules

namespace {

using namespace audio::net;

// Aborts instead of using assert, so the checks also work in builds with NDEBUG, and libFuzzer
// records the input as a crash.
void check(bool good) {
    if (!good) std::abort();
}

struct Demuxed {
    std::string audio;
    std::vector<std::string> metas;
    bool operator==(const Demuxed&) const = default;
};

// The stream demuxed by the plain rule, one byte at a time.
Demuxed reference(const uint8_t* data, size_t size, uint64_t interval) {
    Demuxed out;
    size_t at = 0;
    while (at < size) {
        for (uint64_t n = 0; n < interval && at < size; ++n) out.audio.push_back(char(data[at++]));
        if (at == size) break;
        size_t length = size_t(data[at++]) * 16;
        std::string meta;
        while (length > 0 && at < size) {
            meta.push_back(char(data[at++]));
            --length;
        }
        // The input ended inside the block: an incomplete text is dropped, not reported.
        if (length > 0) break;
        // The text ends at its first zero byte, which removes the padding; a block that starts
        // with zero reports nothing.
        meta = meta.substr(0, meta.find('\0'));
        if (!meta.empty()) out.metas.push_back(meta);
    }
    return out;
}

// Two leading bytes set the interval and the seed for the cuts, and the rest is the stream. As the
// cuts derive from the input, a failing input fails again the same way.
void icy(const uint8_t* data, size_t size) {
    if (size < 3) return;
    // Runs from 1 to 64, so short inputs still reach several metadata blocks, and the 0 that means
    // no metadata does not occur. A byte of 130 gives 1 + 130 % 64 = 3.
    const uint64_t interval = 1 + data[0] % 64;
    unsigned cuts = data[1] | 1u;
    data += 2;
    size -= 2;
    IcyDemuxer demuxer(interval);
    Demuxed got;
    for (size_t at = 0; at < size;) {
        cuts = cuts * 1103515245u + 12345u;
        // Pieces are 0 to 39 bytes long, capped by what is left. A piece of 0 checks that an empty
        // read changes nothing.
        const size_t n = std::min<size_t>(size - at, (cuts >> 16) % 40);
        demuxer.feed(
            data + at, n,
            [&](const uint8_t* audio, size_t count) {
                check(count > 0);
                got.audio.append(reinterpret_cast<const char*>(audio), count);
            },
            [&](std::string text) {
                check(!text.empty());
                got.metas.push_back(std::move(text));
            });
        at += n;
    }
    // Audio and texts must both match the byte-by-byte result, whatever the cuts were.
    check(got == reference(data, size, interval));
}

void headers(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ResponseHeaders response;
    size_t start = 0;
    bool ended = false;
    while (start < text.size() && !ended) {
        size_t end = text.find('\n', start);
        // The line keeps its '\n'; a last line without one runs to the end of the text.
        end = end == std::string::npos ? text.size() : end + 1;
        ended = response.addLine(std::string_view(text).substr(start, end - start));
        start = end;
    }
    for (const std::string& list : {response.allLines(), response.httpLines(), response.icyLines()}) {
        if (list.empty()) continue;
        // A list that is not empty must close with two zero bytes, and the next check demands that
        // this pair is the first one. An earlier pair would hide the remaining lines from a reader
        // that stops there.
        check(list.size() >= 2 && list.substr(list.size() - 2) == std::string(2, '\0'));
        check(list.find(std::string(2, '\0')) == list.size() - 2);
    }
    // The other values go through the interval parser as well, as extra odd input; its result must
    // stay within 2^24 for any text.
    for (const char* name : {"icy-metaint", "content-type", "location", "icy-name"})
        if (const auto value = response.value(name)) check(parseMetaInterval(*value) <= (1u << 24));
}

// Entries must not be empty. Recognition gets the same bytes as content type and as address, and
// its answer is ignored: that call is there to find crashes.
void playlist(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& entry : playlistEntries(text, "http://radio.example/lists/station.pls")) check(!entry.empty());
    (void)looksLikePlaylist(text, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is nothing to choose by. Otherwise the remainder decides: a byte
    // of 4 gives 4 % 3 = 1, the header lines.
    if (size == 0) return 0;
    switch (data[0] % 3) {
    case 0: icy(data + 1, size - 1); break;
    case 1: headers(data + 1, size - 1); break;
    case 2: playlist(data + 1, size - 1); break;
    }
    return 0;
}
