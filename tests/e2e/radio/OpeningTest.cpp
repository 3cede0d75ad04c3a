// Opening a station address ends by its one deadline however the servers misbehave, and can be
// given up from another thread (or by freeing the library) without waiting on the network.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "AudioTestSupport.h"
#include "LoopbackServer.h"
#include "Stations.h"
#include "audio/Audio.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using nettest::LoopbackServer;
using nettest::Peer;

// One server for every case: playlists, nested playlists, and addresses that never answer.
LoopbackServer::Handler misbehaving(uint16_t* port)
{
    return [port](Peer& peer) {
        const std::string head = peer.readHead();
        const std::string base = "http://127.0.0.1:" + std::to_string(*port);
        auto answer = [&](const std::string& type, const std::string& body) {
            peer.send("HTTP/1.0 200 OK\r\nContent-Type: " + type + "\r\n\r\n" + body);
        };
        if (head.rfind("GET /silent-list.pls ", 0) == 0) {
            std::string pls = "[playlist]\r\nNumberOfEntries=8\r\n";
            for (int i = 1; i <= 8; ++i)
                pls += "File" + std::to_string(i) + "=" + base + "/silent" + std::to_string(i) + "\r\n";
            answer("audio/x-scpls", pls);
        } else if (head.rfind("GET /nest1.m3u ", 0) == 0) {
            answer("audio/x-mpegurl", base + "/nest2.m3u\r\n" + base + "/silent-a\r\n");
        } else if (head.rfind("GET /nest2.m3u ", 0) == 0) {
            answer("audio/x-mpegurl", base + "/nest3.m3u\r\n" + base + "/silent-b\r\n");
        } else if (head.rfind("GET /nest3.m3u ", 0) == 0) {
            answer("audio/x-mpegurl", base + "/silent-c\r\n" + base + "/silent-d\r\n");
        } else if (head.rfind("GET /headers-only ", 0) == 0) {
            peer.send("ICY 200 OK\r\ncontent-type:audio/mpeg\r\nicy-br:128\r\n\r\n");
            peer.holdOpen();
        } else {
            peer.holdOpen();  // accepts, reads the request, never answers
        }
    };
}

class Opening : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(audio::Init(0, 44100, 0, nullptr, nullptr)) << audio::ErrorGetCode();
        (void)audio::SetConfig(audio::CONFIG_NET_PREBUF, 0);
        (void)audio::SetConfig(audio::CONFIG_NET_PLAYLIST, 1);
        (void)audio::SetConfigPtr(audio::CONFIG_NET_PROXY, nullptr);
    }
    void TearDown() override
    {
        (void)audio::SetConfig(audio::CONFIG_NET_OPENLIMIT, 15000);
        (void)audio::Free();
    }

    uint16_t port = 0;
    LoopbackServer server{misbehaving(&port)};
    const bool portKnown = (port = server.port(), true);
};

// Every way an opening can hang: it must end at its deadline, not at the sum of the inner waits.
const char* const kHangingAddresses[] = {"/silent-list.pls", "/nest1.m3u", "/never-answers", "/headers-only"};

TEST_F(Opening, EveryHangingOpeningEndsAtItsOneDeadline)
{
    (void)audio::SetConfig(audio::CONFIG_NET_OPENLIMIT, 1500);
    for (const char* path : kHangingAddresses) {
        const auto start = Clock::now();
        const audio::HSTREAM stream = audio::StreamCreateURL(server.url(path).c_str(), 0, 0, nullptr, nullptr);
        const int error = audio::ErrorGetCode();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        EXPECT_EQ(stream, 0u) << path;
        EXPECT_EQ(error, audio::ERROR_TIMEOUT) << path;
        // Before the limit, each of these ran on for 15 s to minutes; the bound is only against that.
        EXPECT_LT(took, 6s) << path << " took " << took.count() << " ms";
        std::cout << path << ": ended after " << took.count() << " ms (limit 1500 ms)\n";
    }
}

TEST_F(Opening, AnAbandonedOpeningReturnsAtOnceWhereverItWaits)
{
    (void)audio::SetConfig(audio::CONFIG_NET_OPENLIMIT, 60000);
    for (const char* path : kHangingAddresses) {
        const size_t asked = server.heads().size();
        const audio::HOPENING opening = audio::OpeningCreate();
        ASSERT_NE(opening, 0u);
        nettest::CallbackLog log;
        const std::string url = server.url(path);
        auto result = std::async(std::launch::async, [&] {
            const audio::HSTREAM stream =
                audio::StreamCreateURLFor(opening, url.c_str(), 0, audio::STREAM_STATUS, &nettest::CallbackLog::proc, &log);
            return std::make_pair(stream, audio::ErrorGetCode());
        });
        // Give up once the opening waits on a silent server (the last request it made).
        const auto deadline = Clock::now() + 20s;
        const size_t requests = std::string(path).find(".m3u") != std::string::npos ? 4 : std::string(path).find(".pls") != std::string::npos ? 2 : 1;
        while (server.heads().size() < asked + requests && Clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(100ms);
        ASSERT_EQ(result.wait_for(0ms), std::future_status::timeout) << path << ": it should still be waiting";

        const auto start = Clock::now();
        EXPECT_TRUE(audio::OpeningAbandon(opening));
        ASSERT_EQ(result.wait_for(10s), std::future_status::ready) << path;
        const auto [stream, error] = result.get();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        log.seal();
        EXPECT_EQ(stream, 0u) << path;
        EXPECT_EQ(error, audio::ERROR_ABANDONED) << path;
        EXPECT_LT(took, 3s) << path << " took " << took.count() << " ms against a limit of 60 s";
        std::cout << path << ": abandoned opening returned after " << took.count() << " ms\n";

        // The handle stays given up; a later opening with it fails at once.
        EXPECT_EQ(audio::StreamCreateURLFor(opening, url.c_str(), 0, 0, nullptr, nullptr), 0u);
        EXPECT_EQ(audio::ErrorGetCode(), audio::ERROR_ABANDONED);
        EXPECT_TRUE(audio::OpeningFree(opening));
        EXPECT_FALSE(audio::OpeningAbandon(opening));
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(log.lateCalls(), 0) << path << ": no callback after the opening returned";
    }
}

TEST_F(Opening, FreeingTheLibraryAbandonsOpeningsInProgress)
{
    (void)audio::SetConfig(audio::CONFIG_NET_OPENLIMIT, 60000);
    const std::string url = server.url("/never-answers");
    auto result = std::async(std::launch::async, [&] {
        const audio::HSTREAM stream = audio::StreamCreateURL(url.c_str(), 0, 0, nullptr, nullptr);
        return std::make_pair(stream, audio::ErrorGetCode());
    });
    const auto deadline = Clock::now() + 20s;
    while (server.heads().empty() && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    (void)audio::Free();
    ASSERT_EQ(result.wait_for(3s), std::future_status::ready);
    const auto [stream, error] = result.get();
    EXPECT_EQ(stream, 0u);
    EXPECT_EQ(error, audio::ERROR_ABANDONED);
}

TEST_F(Opening, AGoodStationStillOpensWithAGiveUpHandle)
{
    nettest::StationScript script;
    script.statusLine = "ICY 200 OK";
    script.headers = {"content-type:audio/mpeg", "icy-br:128"};
    script.audio = audiotest::readFile(audiotest::makeTone("opening.mp3", 440, 3, "-c:a libmp3lame -b:a 128k"));
    LoopbackServer station(nettest::station(script));
    const audio::HOPENING opening = audio::OpeningCreate();
    const audio::HSTREAM stream = audio::StreamCreateURLFor(opening, station.url("/live").c_str(), 0, 0, nullptr, nullptr);
    EXPECT_NE(stream, 0u) << audio::ErrorGetCode();
    EXPECT_TRUE(audio::OpeningAbandon(opening)) << "too late to matter";
    EXPECT_NE(audio::ChannelIsActive(stream) , audio::DWORD(-1));
    EXPECT_TRUE(audio::StreamFree(stream)) << "a stream already returned is its owner's to free";
    EXPECT_FALSE(audio::StreamCreateURLFor(0, station.url("/live").c_str(), 0, 0, nullptr, nullptr));
    EXPECT_EQ(audio::ErrorGetCode(), audio::ERROR_HANDLE);
    (void)audio::OpeningFree(opening);
}

}  // namespace
