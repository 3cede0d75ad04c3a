// Network streams through the library's public calls, decoded by the engine: scripted stations on
// loopback for playback, stalls, ends, playlists, the proxy and FTP.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "AudioTestSupport.h"
#include "ChildProcess.h"
#include "LoopbackServer.h"
#include "Stations.h"
#include "audio/Audio.h"

namespace {

using namespace std::chrono_literals;
using nettest::CallbackLog;
using nettest::LoopbackServer;
using nettest::Peer;
using nettest::StationScript;

const std::string& mp3Bytes() {
    static const std::string bytes = [] {
        std::string path = audiotest::makeTone("station.mp3", 440, 30,
                                               "-c:a libmp3lame -b:a 128k -id3v2_version 0 -write_xing 0");
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }();
    return bytes;
}

StationScript mp3Station(size_t bytes = SIZE_MAX) {
    StationScript s;
    s.statusLine = "ICY 200 OK";
    s.headers = {"content-type:audio/mpeg", "icy-name:Loopback FM", "icy-br:128"};
    s.metaint = 16000;
    s.audio = mp3Bytes().substr(0, bytes);
    for (int i = 0; i < 40; ++i) s.metas.push_back("StreamTitle='Song " + std::to_string(i) + "';StreamUrl='';");
    return s;
}

// The MP3 station sent in chunks with a pause between them; `endless` keeps the connection open.
StationScript pacedStation(size_t chunk, std::chrono::milliseconds gap, bool endless) {
    StationScript s = mp3Station();
    s.chunk = chunk;
    s.gap = gap;
    s.holdOpenAtEnd = endless;
    return s;
}

// Polls a channel state until it is reached; bounded.
bool waitForState(audio::DWORD handle, audio::DWORD state, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (audio::ChannelIsActive(handle) != state) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class NetStream : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(mp3Bytes().empty());
        ASSERT_TRUE(audio::Init(-1, 44100, 0, nullptr, nullptr)) << audio::ErrorGetCode();
        (void)audio::SetConfig(audio::CONFIG_NET_PREBUF, 0);
        (void)audio::SetConfig(audio::CONFIG_NET_PLAYLIST, 0);
        (void)audio::SetConfigPtr(audio::CONFIG_NET_PROXY, nullptr);
    }
    void TearDown() override { (void)audio::Free(); }

    audio::HSTREAM open(const std::string& url, CallbackLog* log = nullptr) {
        return audio::StreamCreateURL(url.c_str(), 0, audio::STREAM_STATUS, log ? &CallbackLog::proc : nullptr, log);
    }
};

TEST_F(NetStream, Mp3StationPlaysWithTagsTitlesAndBufferPositions) {
    LoopbackServer server(nettest::station(mp3Station()));
    CallbackLog log;
    audio::HSTREAM stream = open(server.url("/live"), &log);
    ASSERT_NE(stream, 0u) << audio::ErrorGetCode();

    audio::CHANNELINFO info{};
    ASSERT_TRUE(audio::ChannelGetInfo(stream, &info));
    EXPECT_EQ(info.ctype, audio::CTYPE_STREAM_MP3);
    EXPECT_EQ(info.plugin, 0u);
    const char* icy = audio::ChannelGetTags(stream, audio::TAG_ICY);
    ASSERT_NE(icy, nullptr);
    EXPECT_STREQ(icy, "ICY 200 OK");
    bool named = false;
    for (const char* line = icy; *line; line += strlen(line) + 1) named = named || std::string(line) == "icy-name:Loopback FM";
    EXPECT_TRUE(named);
    EXPECT_EQ(log.events().front().kind, CallbackLog::Event::Header);

    uint64_t end = audio::StreamGetFilePosition(stream, audio::FILEPOS_END);
    EXPECT_EQ(end, 5000u * 128 / 8);
    uint64_t unplayed =
        audio::StreamGetFilePosition(stream, audio::FILEPOS_DOWNLOAD) - audio::StreamGetFilePosition(stream, audio::FILEPOS_CURRENT);
    EXPECT_LE(unplayed, end + 16384);

    static std::atomic<int> syncs;
    syncs = 0;
    ASSERT_NE(audio::ChannelSetSync(stream, audio::SYNC_META, 0, [](audio::HSYNC, audio::DWORD, audio::DWORD, void*) { ++syncs; }, nullptr), 0u);
    ASSERT_TRUE(audio::ChannelPlay(stream, false));
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (syncs == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    EXPECT_GT(syncs.load(), 0);
    const char* meta = audio::ChannelGetTags(stream, audio::TAG_META);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(std::string(meta).rfind("StreamTitle='Song ", 0), 0u) << meta;

    EXPECT_TRUE(audio::StreamFree(stream));
    log.seal();
    EXPECT_EQ(audio::StreamGetFilePosition(stream, audio::FILEPOS_END), audio::QWORD(-1));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(log.lateCalls(), 0);
    EXPECT_EQ(log.ends(), 0);
}

TEST_F(NetStream, ServerClosingMidStreamEndsTheDownloadOnceAndTheStationOpensAgain) {
    LoopbackServer server(nettest::station(mp3Station(48000)));  // three seconds
    CallbackLog log;
    audio::HSTREAM stream = open(server.url("/live"), &log);
    ASSERT_NE(stream, 0u) << audio::ErrorGetCode();
    ASSERT_TRUE(audio::ChannelPlay(stream, false));
    ASSERT_TRUE(log.waitForEnd(30s));
    EXPECT_TRUE(waitForState(stream, audio::ACTIVE_STOPPED, 30s));
    EXPECT_EQ(log.ends(), 1);
    EXPECT_EQ(log.data(), mp3Station(48000).audio);
    (void)audio::StreamFree(stream);

    CallbackLog again;
    audio::HSTREAM second = open(server.url("/live"), &again);
    EXPECT_NE(second, 0u) << audio::ErrorGetCode();
    (void)audio::StreamFree(second);
}

TEST_F(NetStream, ChannelStallsWhileTheServerPausesAndResumes) {
    const std::string& mp3 = mp3Bytes();
    LoopbackServer server([&](Peer& p) {
        p.readHead();
        p.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-br: 128\r\n\r\n");
        p.send(std::string_view(mp3).substr(0, 32000));  // two seconds
        if (!p.pause(5s)) return;
        p.send(std::string_view(mp3).substr(32000, 160000));
        p.holdOpen();
    });
    audio::HSTREAM stream = open(server.url("/live"));
    ASSERT_NE(stream, 0u) << audio::ErrorGetCode();
    ASSERT_TRUE(audio::ChannelPlay(stream, false));
    EXPECT_TRUE(waitForState(stream, audio::ACTIVE_STALLED, 20s));
    EXPECT_TRUE(waitForState(stream, audio::ACTIVE_PLAYING, 20s));
    (void)audio::StreamFree(stream);
}

TEST_F(NetStream, FreeingRightAfterOpeningAnEndlessStationReturnsAndStopsTheCallbacks) {
    LoopbackServer server(nettest::station(pacedStation(1000, 20ms, true)));
    for (int round = 0; round < 3; ++round) {
        CallbackLog log;
        audio::HSTREAM stream = open(server.url("/live"), &log);
        ASSERT_NE(stream, 0u) << audio::ErrorGetCode();
        EXPECT_TRUE(audio::StreamFree(stream));
        log.seal();
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(log.lateCalls(), 0);
    }
}

TEST_F(NetStream, PreBufferingHoldsTheOpeningUntilTheShareIsDownloaded) {
    LoopbackServer server(nettest::station(pacedStation(4000, 20ms, false)));
    (void)audio::SetConfig(audio::CONFIG_NET_PREBUF, 100);
    CallbackLog log;
    audio::HSTREAM stream = open(server.url("/live"), &log);
    size_t downloaded = log.data().size();
    ASSERT_NE(stream, 0u) << audio::ErrorGetCode();
    EXPECT_GE(downloaded, 5000u * 128 / 8);  // the whole buffer: five seconds at 128 kbit/s
    (void)audio::StreamFree(stream);
}

TEST_F(NetStream, TheCallbackMayFreeItsOwnStream) {
    LoopbackServer server(nettest::station(pacedStation(2000, 10ms, true)));
    static std::atomic<audio::HSTREAM> handle;
    static std::atomic<int> freed, callsAfter;
    handle = 0;
    freed = 0;
    callsAfter = 0;
    auto proc = [](const void*, audio::DWORD, void*) {
        if (freed) ++callsAfter;
        if (audio::HSTREAM h = handle.exchange(0)) freed = audio::StreamFree(h) ? 1 : -1;
    };
    audio::HSTREAM stream = audio::StreamCreateURL(server.url("/live").c_str(), 0, 0, proc, nullptr);
    ASSERT_NE(stream, 0u) << audio::ErrorGetCode();
    handle = stream;
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!freed && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(freed.load(), 1);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(callsAfter.load(), 0);
    EXPECT_EQ(audio::ChannelIsActive(stream), audio::ACTIVE_STOPPED);
}

TEST_F(NetStream, AnAddressThatCannotBeOpenedFailsWithACode) {
    uint16_t closed = nettest::freePort();
    struct Case {
        std::string url;
    } cases[] = {{"http://127.0.0.1:" + std::to_string(closed) + "/x"},
                 {"mms://127.0.0.1:" + std::to_string(closed) + "/x"},
                 {"file:///etc/hostname"}};
    for (const auto& c : cases) {
        EXPECT_EQ(open(c.url), 0u) << c.url;
        EXPECT_NE(audio::ErrorGetCode(), audio::ERROR_OK) << c.url;
    }
}

// A station's body is audio to decode, never a list to follow: a peer answering with a segment
// playlist must not make the decoder open the listener's own files.
TEST_F(NetStream, StationBodyNeverMakesTheDecoderOpenLocalFiles) {
    const std::string folder = audiotest::workFolder() + "/body-lists";
    std::filesystem::create_directories(folder);
    const std::string local = folder + "/local.mp3";
    std::ofstream(local, std::ios::binary) << mp3Bytes();
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(inotify_add_watch(watcher, local.c_str(), IN_OPEN), 0);

    uint16_t port = 0;
    LoopbackServer server([&port, &local](Peer& p) {
        const std::string head = p.readHead();
        const std::string type = head.rfind("GET /hls-apple ", 0) == 0 ? "application/vnd.apple.mpegurl"
                                 : head.rfind("GET /hls-octets ", 0) == 0 ? "application/octet-stream"
                                                                          : "text/plain";
        const std::string body = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:5,\nfile://" +
                                 local + "\n#EXTINF:5,\nhttp://127.0.0.1:" + std::to_string(port) +
                                 "/segment.mp3\n#EXT-X-ENDLIST\n";
        p.send("HTTP/1.0 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body);
    });
    port = server.port();

    for (const char* path : {"/hls-text", "/hls-apple", "/hls-octets"}) {
        (void)audio::StreamFree(open(server.url(path)));
        char events[4096];
        EXPECT_LT(read(watcher, events, sizeof events), 0) << path << ": the local file was opened";
    }
    close(watcher);
}

TEST_F(NetStream, HttpsStationWithAnUntrustedCertificateIsRefused) {
    if (!nettest::haveProgram("openssl")) GTEST_SKIP() << "openssl is not installed";
    const std::string folder = audiotest::workFolder() + "/tls";
    std::filesystem::create_directories(folder);
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                             "-addext subjectAltName=IP:127.0.0.1 -keyout " + folder + "/key.pem -out " + folder +
                             "/cert.pem >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    uint16_t port = nettest::freePort();
    nettest::ChildProcess tls({"openssl", "s_server", "-quiet", "-www", "-accept", "127.0.0.1:" + std::to_string(port),
                               "-cert", folder + "/cert.pem", "-key", folder + "/key.pem"},
                              folder + "/s_server.log");
    ASSERT_TRUE(nettest::waitForListener(port, 15s));
    EXPECT_EQ(open("https://127.0.0.1:" + std::to_string(port) + "/"), 0u);
    EXPECT_EQ(audio::ErrorGetCode(), audio::ERROR_FILEOPEN);
}

class Playlists : public NetStream {
protected:
    LoopbackServer server{[this](Peer& p) {
        std::string head = p.readHead();
        std::string path = head.substr(4, head.find(' ', 4) - 4);
        auto body = [&](const std::string& type, const std::string& text) {
            p.send("HTTP/1.0 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(text.size()) +
                   "\r\n\r\n" + text);
        };
        if (path == "/stream") nettest::serveStation(p, mp3Station(64000));
        else if (path == "/radio.pls") body("audio/x-scpls", "[playlist]\nNumberOfEntries=2\nFile1=/missing\nFile2=/stream\n");
        else if (path == "/radio.m3u") body("text/plain", "#EXTM3U\n#EXTINF:-1,Loopback\nstream\n");
        else if (path == "/listen") body("audio/x-mpegurl", "/stream\n");
        else if (path == "/self.pls") body("audio/x-scpls", "[playlist]\nFile1=/self.pls\n");
        else if (path.rfind("/deep", 0) == 0) {
            int level = std::stoi(path.substr(5));
            body("audio/x-mpegurl", level < 6 ? "/deep" + std::to_string(level + 1) + ".m3u\n" : "/stream\n");
        } else p.send("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    }};
};

TEST_F(Playlists, FollowedWhenTheSettingAsks) {
    (void)audio::SetConfig(audio::CONFIG_NET_PLAYLIST, 1);
    struct Case {
        const char* path;
        bool plays;
    } cases[] = {{"/radio.pls", true}, {"/radio.m3u", true}, {"/listen", true}, {"/deep5.m3u", true},
                 {"/self.pls", false}, {"/deep1.m3u", false}};
    for (const auto& c : cases) {
        audio::HSTREAM stream = open(server.url(c.path));
        EXPECT_EQ(stream != 0, c.plays) << c.path << " error " << audio::ErrorGetCode();
        if (!c.plays) {
            EXPECT_NE(audio::ErrorGetCode(), audio::ERROR_OK);
        } else {
            audio::CHANNELINFO info{};
            EXPECT_TRUE(audio::ChannelGetInfo(stream, &info));
            EXPECT_EQ(info.ctype, audio::CTYPE_STREAM_MP3) << c.path;
        }
        (void)audio::StreamFree(stream);
    }
}

TEST_F(Playlists, PlaylistTextNeverReachesTheCallback) {
    (void)audio::SetConfig(audio::CONFIG_NET_PLAYLIST, 1);
    CallbackLog log;
    audio::HSTREAM stream = open(server.url("/radio.pls"), &log);
    ASSERT_NE(stream, 0u);
    (void)audio::StreamFree(stream);
    auto events = log.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().kind, CallbackLog::Event::Header);
    EXPECT_EQ(events.front().bytes.find("scpls"), std::string::npos);
    EXPECT_EQ(log.data().find("[playlist]"), std::string::npos);
}

TEST_F(Playlists, NotFollowedByDefault) {
    EXPECT_EQ(open(server.url("/radio.pls")), 0u);
    EXPECT_NE(audio::ErrorGetCode(), audio::ERROR_OK);
}

TEST_F(NetStream, ProxyRelaysOnlyWithTheCredentialsOfTheSetting) {
    LoopbackServer station(nettest::station(mp3Station(64000)));
    LoopbackServer proxy(nettest::authenticatingProxy("tavrino", "s3cr:et"));
    const std::string at = "@127.0.0.1:" + std::to_string(proxy.port());
    struct Case {
        std::string proxyText;
        bool plays;
    } cases[] = {{"tavrino:s3cr:et" + at, true}, {"tavrino:wrong" + at, false}, {at.substr(1), false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(audio::SetConfigPtr(audio::CONFIG_NET_PROXY, c.proxyText.c_str()));
        audio::HSTREAM stream = open(station.url("/live"));
        EXPECT_EQ(stream != 0, c.plays) << c.proxyText;
        (void)audio::StreamFree(stream);
    }
    size_t viaProxy = proxy.heads().size();
    EXPECT_GE(viaProxy, 3u);
    (void)audio::SetConfigPtr(audio::CONFIG_NET_PROXY, nullptr);
    audio::HSTREAM direct = open(station.url("/live"));
    EXPECT_NE(direct, 0u);
    (void)audio::StreamFree(direct);
    EXPECT_EQ(proxy.heads().size(), viaProxy);
}

TEST_F(NetStream, FtpFileIsDownloadedWhole) {
    if (std::system("/usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null") != 0) GTEST_SKIP() << "pyftpdlib missing";
    std::string folder = audiotest::workFolder() + "/ftp";
    std::filesystem::create_directories(folder);
    std::string file = mp3Bytes().substr(0, 64000);
    std::ofstream(folder + "/tone.mp3", std::ios::binary) << file;
    uint16_t port = nettest::freePort();
    nettest::ChildProcess ftp({"/usr/bin/python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", std::to_string(port), "-d", folder},
                              audiotest::workFolder() + "/ftp.log");
    ASSERT_TRUE(nettest::waitForListener(port, 15s));

    CallbackLog log;
    audio::HSTREAM stream = open("ftp://127.0.0.1:" + std::to_string(port) + "/tone.mp3", &log);
    ASSERT_NE(stream, 0u) << audio::ErrorGetCode();
    audio::CHANNELINFO info{};
    EXPECT_TRUE(audio::ChannelGetInfo(stream, &info));
    EXPECT_EQ(info.ctype, audio::CTYPE_STREAM_MP3);
    ASSERT_TRUE(log.waitForEnd(30s));
    EXPECT_EQ(log.data(), file);
    EXPECT_EQ(log.ends(), 1);
    EXPECT_EQ(log.events().front().kind, CallbackLog::Event::Data);  // FTP has no header lines
    (void)audio::StreamFree(stream);
}

}  // namespace
