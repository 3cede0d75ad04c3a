/*
 * Runs one download on the calling thread, as a loop around a libcurl multi handle that holds a
 * single easy handle. curl_multi_perform calls onHeader and onBody, which pass the data to the
 * TransferTarget and note in the shared Session when data last came and whether the target asked
 * for a pause. Between rounds the loop sleeps in curl_multi_poll until there is socket activity, a
 * wake-up or a deadline. A stop request, a finished transfer or a time-out ends the loop, and
 * finished() then reports the result.
 */
#include "audio/net/CurlTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "audio/net/ProxyText.h"
#include "audio/net/ResponseHeaders.h"
#include "audio/net/TransferTarget.h"

namespace audio::net {

namespace {

using Clock = std::chrono::steady_clock;

// Real stations send about a kilobyte of headers; a server that keeps sending is broken.
constexpr size_t kLargestHeaders = 64 * 1024;
constexpr long kMostRedirects = 5;
// While paused the buffer's drain wakes us; this only bounds the sleep.
constexpr std::chrono::milliseconds kPausedWait{2000};

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

struct Session {
    explicit Session(TransferTarget& d) : download(d) {}

    TransferTarget& download;
    CURL* easy = nullptr;
    bool http = false;
    bool paused = false;
    Clock::time_point lastData = Clock::now();
    ResponseHeaders headers;
};

size_t onHeader(char* data, size_t size, size_t count, void* context) {
    auto& s = *static_cast<Session*>(context);
    size_t length = size * count;
    // libcurl also hands FTP server replies here; those are not a response's header lines.
    if (!s.http) return length;
    // A return value other than the length makes libcurl abort the transfer; errorFor then turns
    // its write error into ERROR_FILEOPEN.
    if (s.headers.byteCount() + length > kLargestHeaders) return 0;
    s.lastData = Clock::now();
    if (!s.headers.addLine(std::string_view(data, length))) return length;
    long code = 0;
    curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &code);
    // libcurl follows a redirect that names its target; the next response is the one that counts.
    bool interim = code / 100 == 1 || (code / 100 == 3 && s.headers.value("location"));
    // A 100, or a 302 with a Location, is skipped; a 200 is passed on. A 404 is left to
    // CURLOPT_FAILONERROR, which ends the transfer with an error.
    if (!interim && code < 400) s.download.headersComplete(s.headers);
    return length;
}

size_t onBody(char* data, size_t size, size_t count, void* context) {
    auto& s = *static_cast<Session*>(context);
    size_t length = size * count;
    s.lastData = Clock::now();
    switch (s.download.body(reinterpret_cast<const uint8_t*>(data), length)) {
    case TransferTarget::BodyResult::Continue: return length;
    // libcurl keeps a block refused this way and delivers it again after the pause, so the target
    // must not have consumed any of it.
    case TransferTarget::BodyResult::Pause: s.paused = true; return CURL_WRITEFUNC_PAUSE;
    case TransferTarget::BodyResult::Stop: return 0;
    }
    return 0;
}

int errorFor(CURLcode code) {
    switch (code) {
    case CURLE_OK: return ERROR_OK;
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_PROTOCOL;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_TIMEOUT;
    default: return ERROR_FILEOPEN;
    }
}

void globalInit() {
    static std::once_flag once;
    // curl_global_init is not thread-safe in every libcurl build, and several downloads may start
    // at the same time.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void applyProxy(CURL* easy, const std::optional<std::string>& proxy) {
    if (!proxy || proxy->empty()) {
        // An empty proxy also keeps libcurl from picking one up from the environment.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        return;
    }
    ProxyText parts = parseProxyText(*proxy);
    std::string address = "http://" + parts.hostPort;
    curl_easy_setopt(easy, CURLOPT_PROXY, address.c_str());  // libcurl copies option strings
    if (parts.user) {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, parts.user->c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, parts.password->c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_BASIC);
    }
    // Otherwise the proxy's own reply to CONNECT, which comes before an https response, would
    // reach onHeader as if the server had sent it.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
}

}  // namespace

void CurlTransfer::run(TransferTarget& download) {
    globalInit();
    const DownloadRequest& request = download.request();
    Session s(download);
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
    if (!easy || !multi) {
        download.finished(ERROR_MEM);
        return;
    }
    s.easy = easy.get();
    s.http = request.address.compare(0, 4, "http") == 0;

    // libcurl does not copy these lists, so they must live until the transfer is over. Some
    // stations answer "ICY 200 OK" in place of an HTTP status line; the alias makes libcurl accept
    // that as a success.
    Slist aliases(curl_slist_append(nullptr, "ICY 200 OK"));
    Slist extraHeaders(curl_slist_append(nullptr, "Icy-MetaData: 1"));
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, request.address.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMostRedirects);
    // libcurl takes a connect time-out of 0 as a request for its own long default, so at least one
    // second is passed.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<uint32_t>(request.connectTimeoutMs, 1000)));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Tavrino/3");
    curl_easy_setopt(e, CURLOPT_HTTP200ALIASES, aliases.get());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, extraHeaders.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &s);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &s);
    if (request.offset > 0) curl_easy_setopt(e, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(request.offset));
    applyProxy(e, request.proxy);

    curl_multi_add_handle(multi.get(), e);
    CURLM* m = multi.get();
    download.setWaker([m] { curl_multi_wakeup(m); });

    const auto start = Clock::now();
    s.lastData = start;
    int error = ERROR_OK;
    while (!download.stopRequested()) {
        if (s.paused && download.hasRoom()) {
            // Cleared before the transfer is resumed, because curl_easy_pause may call onBody at
            // once and that call may pause again; clearing it afterwards would lose the new pause.
            // lastData restarts too, so that time spent paused does not count as idle.
            s.paused = false;
            s.lastData = Clock::now();
            curl_easy_pause(e, CURLPAUSE_CONT);
        }
        int running = 0;
        curl_multi_perform(m, &running);
        bool done = false;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                error = errorFor(message->data.result);
                done = true;
            }
        }
        if (done) break;

        const auto now = Clock::now();
        auto deadline = s.lastData + kIdleTimeout;
        // Every header line refreshes lastData, so the idle limit alone would let a server string
        // out its headers; this limit counts from the start.
        if (!download.headersSeen()) deadline = std::min(deadline, start + kHeaderTimeout);
        if (s.paused) deadline = now + kPausedWait;
        else if (now >= deadline) {
            error = ERROR_TIMEOUT;
            break;
        }
        // The lower bound keeps the loop from spinning: 0.4 ms left is truncated to 0, which would
        // poll without sleeping, and becomes 1.
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        curl_multi_poll(m, nullptr, 0, static_cast<int>(std::clamp<long long>(wait, 1, 60000)), nullptr);
    }
    // Must come before the multi handle is destroyed on return, since the waker holds a plain
    // pointer to it.
    download.setWaker(nullptr);
    curl_multi_remove_handle(m, e);
    download.finished(error);
}

}  // namespace audio::net
