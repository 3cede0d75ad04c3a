// The download half of network streams against scripted servers on loopback: what the callback,
// the buffer, the tags and the positions give for good stations and for broken ones. No decoder is
// involved, so the bytes can be anything.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>

#include "LoopbackServer.h"
#include "Stations.h"
#include "audio/net/NetSource.h"

namespace {

using namespace std::chrono_literals;
using audio::net::Download;
using audio::net::DownloadRequest;
using audio::net::NetSource;
using nettest::CallbackLog;
using nettest::LoopbackServer;
using nettest::Peer;
using nettest::StationScript;

struct Opened {
    std::unique_ptr<NetSource> source;
    Download::Outcome outcome;
    int error = 0;
};

Opened open(const std::string& url, CallbackLog* log, std::optional<std::string> proxy = std::nullopt,
            std::function<void()> onMeta = nullptr) {
    DownloadRequest request;
    request.address = url;
    request.statusLines = true;
    request.proc = log ? &CallbackLog::proc : nullptr;
    request.user = log;
    request.proxy = std::move(proxy);
    Opened opened;
    opened.source = NetSource::start(request);
    // As the channel does: set before reading, taken over by the first read.
    opened.source->onMetaChanged = std::move(onMeta);
    opened.source->read(nullptr, 0);
    opened.outcome = opened.source->download().waitOpened(std::chrono::steady_clock::now() + 60s, opened.error);
    return opened;
}

// Reads like a decoder until the end; each read ends by the source's own idle time-out at worst.
std::string drain(NetSource& source) {
    std::string out;
    uint8_t block[5000];
    int64_t n;
    while ((n = source.read(block, sizeof block)) > 0) out.append(reinterpret_cast<char*>(block), n);
    return out;
}

std::string firstLine(const char* list) { return list ? std::string(list) : std::string("(none)"); }

struct DeliveryCase {
    const char* name;
    const char* statusLine;
    size_t metaint;
    size_t chunk;
};

class StationDelivery : public ::testing::TestWithParam<DeliveryCase> {};

TEST_P(StationDelivery, CallbackAndReaderGetTheAudioWithoutMetadata) {
    const auto& c = GetParam();
    StationScript script;
    script.statusLine = c.statusLine;
    script.headers = {"Content-Type: audio/mpeg", "icy-name: Loopback FM", "icy-br:128"};
    script.metaint = c.metaint;
    script.audio = nettest::patternBytes(150000);
    script.metas = {"StreamTitle='First';", "", "StreamTitle='Second - Song';StreamUrl='';"};
    script.chunk = c.chunk;
    LoopbackServer server(nettest::station(script));
    CallbackLog log;
    int metaCalls = 0;

    Opened opened = open(server.url("/stream"), &log, std::nullopt, [&] { ++metaCalls; });
    ASSERT_EQ(opened.outcome, Download::Outcome::Stream) << opened.error;
    EXPECT_EQ(drain(*opened.source), script.audio);
    ASSERT_TRUE(log.waitForEnd(20s));

    auto events = log.events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().kind, CallbackLog::Event::Header);
    EXPECT_EQ(events.front().bytes.substr(0, events.front().bytes.find('\n')), c.statusLine);
    EXPECT_NE(events.front().bytes.find("icy-name: Loopback FM"), std::string::npos);
    EXPECT_EQ(log.data(), script.audio);
    EXPECT_EQ(log.ends(), 1);
    EXPECT_EQ(events.back().kind, CallbackLog::Event::End);

    auto& source = *opened.source;
    EXPECT_EQ(firstLine(source.tags(audio::TAG_ICY)), c.statusLine);
    bool icy = std::string(c.statusLine).rfind("ICY", 0) == 0;
    EXPECT_EQ(source.tags(audio::TAG_HTTP) == nullptr, icy);
    if (c.metaint) {
        EXPECT_STREQ(source.tags(audio::TAG_META), "StreamTitle='Second - Song';StreamUrl='';");
        EXPECT_EQ(metaCalls, 2);
    } else {
        EXPECT_EQ(source.tags(audio::TAG_META), nullptr);
    }
    EXPECT_EQ(source.filePosition(audio::FILEPOS_CURRENT), script.audio.size());
    EXPECT_EQ(source.filePosition(audio::FILEPOS_DOWNLOAD), script.audio.size());
    EXPECT_EQ(source.filePosition(audio::FILEPOS_END), UINT64_MAX);  // nothing left to buffer
}

INSTANTIATE_TEST_SUITE_P(
    Stations, StationDelivery,
    ::testing::Values(DeliveryCase{"icy_status_line", "ICY 200 OK", 16000, 4096},
                      DeliveryCase{"http_with_metadata", "HTTP/1.0 200 OK", 8192, 1000},
                      DeliveryCase{"metadata_split_by_tiny_writes", "HTTP/1.1 200 OK", 1000, 7},
                      DeliveryCase{"no_metadata", "HTTP/1.1 200 OK", 0, 4096}),
    [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    LoopbackServer::Handler server;
    bool opens;
};

StationScript plainStation(std::vector<std::string> headers, std::string audio = nettest::patternBytes(20000)) {
    StationScript s;
    s.headers = std::move(headers);
    s.audio = std::move(audio);
    return s;
}

class BadServer : public ::testing::TestWithParam<FaultCase> {};

// A broken server either fails the opening or gives a stream that ends with one end call; it never
// hangs the caller and never crashes.
TEST_P(BadServer, FailsOrEndsCleanly) {
    LoopbackServer server(GetParam().server);
    CallbackLog log;
    Opened opened = open(server.url("/stream"), &log);
    if (!GetParam().opens) {
        EXPECT_EQ(opened.outcome, Download::Outcome::Failed);
        EXPECT_NE(opened.error, audio::ERROR_OK);
        opened.source.reset();
        EXPECT_EQ(log.ends(), 0);
        return;
    }
    ASSERT_EQ(opened.outcome, Download::Outcome::Stream);
    drain(*opened.source);
    ASSERT_TRUE(log.waitForEnd(30s));
    EXPECT_EQ(log.ends(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadServer,
    ::testing::Values(
        FaultCase{"accepts_and_never_answers", [](Peer& p) { p.holdOpen(); }, false},
        FaultCase{"endless_headers",
                  [](Peer& p) {
                      p.readHead();
                      if (!p.send("HTTP/1.0 200 OK\r\n")) return;
                      while (p.send("X-Filler: " + std::string(200, 'x') + "\r\n")) {
                      }
                  },
                  false},
        FaultCase{"binary_garbage",
                  [](Peer& p) {
                      p.readHead();
                      p.send(nettest::patternBytes(100000, 7));
                  },
                  false},
        FaultCase{"not_found", [](Peer& p) {
                      p.readHead();
                      p.send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
                  },
                  false},
        FaultCase{"huge_metaint", nettest::station(plainStation({"icy-metaint: 99999999999999999999"})), true},
        FaultCase{"zero_metaint", nettest::station(plainStation({"icy-metaint: 0"})), true},
        FaultCase{"metadata_longer_than_announced",
                  [](Peer& p) {
                      p.readHead();
                      std::string wire = "ICY 200 OK\r\nicy-metaint: 100\r\n\r\n" + std::string(100, 'a') + '\x01' +
                                         "StreamTitle='way too long for one block';" + nettest::patternBytes(5000, 3);
                      p.send(wire);
                  },
                  true},
        FaultCase{"goes_silent_mid_stream",
                  [](Peer& p) {
                      p.readHead();
                      p.send("ICY 200 OK\r\nicy-metaint: 1000\r\n\r\n" + nettest::patternBytes(700, 9));
                      p.holdOpen();
                  },
                  true},
        FaultCase{"closes_right_after_the_headers",
                  [](Peer& p) {
                      p.readHead();
                      p.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n");
                  },
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

StationScript endlessStation() {
    StationScript s = plainStation({"icy-br: 128"}, nettest::patternBytes(4 << 20));
    s.chunk = 2000;
    s.gap = 5ms;
    return s;
}

TEST(Download, FreedWhileStreamingMakesNoFurtherCalls) {
    LoopbackServer server(nettest::station(endlessStation()));
    CallbackLog log;
    Opened opened = open(server.url("/stream"), &log);
    ASSERT_EQ(opened.outcome, Download::Outcome::Stream);
    uint8_t block[1000];
    ASSERT_GT(opened.source->read(block, sizeof block), 0);
    opened.source.reset();
    log.seal();
    std::this_thread::sleep_for(200ms);  // room for a stray call to show up
    EXPECT_EQ(log.lateCalls(), 0);
    EXPECT_EQ(log.ends(), 0);  // freeing is not an end of the download
}

// The callback waits for a lock that the freeing thread holds, as a player's interface thread does
// when it frees the stream while the callback reports to it. Freeing must still return.
TEST(Download, FreeingWhileTheCallbackWaitsForTheFreeingThreadReturns) {
    // Static: the download thread may still be leaving the callback when the test ends.
    static struct Blocking {
        std::mutex interfaceLock;
        std::mutex m;
        std::condition_variable cv;
        bool inside = false;
        static void proc(const void* buffer, audio::DWORD length, void* user) {
            auto* self = static_cast<Blocking*>(user);
            if (!buffer || length == 0) return;
            {
                std::lock_guard g(self->m);
                self->inside = true;
            }
            self->cv.notify_all();
            std::lock_guard wait(self->interfaceLock);
        }
    } blocking;
    blocking.inside = false;
    LoopbackServer server(nettest::station(endlessStation()));
    DownloadRequest request;
    request.address = server.url("/stream");
    request.proc = &Blocking::proc;
    request.user = &blocking;
    std::unique_lock held(blocking.interfaceLock);
    auto source = NetSource::start(request);
    {
        std::unique_lock g(blocking.m);
        ASSERT_TRUE(blocking.cv.wait_for(g, 20s, [&] { return blocking.inside; }));
    }
    source.reset();
    held.unlock();
}

TEST(Download, BufferFillsToItsCapacityPausesAndLosesNothing) {
    StationScript script = plainStation({"icy-br: 64"}, nettest::patternBytes(1 << 20, 5));
    LoopbackServer server(nettest::station(script));
    Opened opened = open(server.url("/stream"), nullptr);
    ASSERT_EQ(opened.outcome, Download::Outcome::Stream);
    auto& source = *opened.source;
    uint64_t capacity = source.filePosition(audio::FILEPOS_END);
    EXPECT_EQ(capacity, 5000u * 64 / 8);  // five seconds at the announced bit rate
    source.download().buffer().waitForFill(capacity, std::chrono::steady_clock::now() + 20s);
    uint64_t unplayed = source.filePosition(audio::FILEPOS_DOWNLOAD) - source.filePosition(audio::FILEPOS_CURRENT);
    EXPECT_GT(unplayed * 100 / capacity, 75u);
    EXPECT_LT(source.filePosition(audio::FILEPOS_DOWNLOAD), script.audio.size());  // paused, not swallowed
    EXPECT_EQ(drain(source), script.audio);
}

TEST(Download, RedirectIsFollowedAndOnlyTheFinalHeadersAreReported) {
    StationScript script = plainStation({"icy-name: Final"});
    LoopbackServer server([&](Peer& p) {
        std::string head = p.readHead();
        if (head.rfind("GET /old ", 0) == 0) p.send("HTTP/1.1 302 Found\r\nLocation: /new\r\nContent-Length: 0\r\n\r\n");
        else nettest::serveStation(p, script);
    });
    CallbackLog log;
    Opened opened = open(server.url("/old"), &log);
    ASSERT_EQ(opened.outcome, Download::Outcome::Stream);
    EXPECT_EQ(drain(*opened.source), script.audio);
    ASSERT_TRUE(log.waitForEnd(20s));
    auto header = log.events().front();
    ASSERT_EQ(header.kind, CallbackLog::Event::Header);
    EXPECT_EQ(header.bytes, "HTTP/1.0 200 OK\nicy-name: Final");
}

TEST(Download, MmsAddressWithNoServerFails) {
    uint16_t port = nettest::freePort();
    Opened opened = open("mms://127.0.0.1:" + std::to_string(port) + "/station", nullptr);
    EXPECT_EQ(opened.outcome, Download::Outcome::Failed);
}

TEST(Download, UnsupportedSchemeIsRefused) {
    DownloadRequest request;
    request.address = "gopher://127.0.0.1/1";
    EXPECT_EQ(NetSource::start(request), nullptr);
}

}  // namespace
