// A real Icecast 2 station on loopback fed by ffmpeg: what a listener of the library gets from it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "AudioTestSupport.h"
#include "IcecastStation.h"
#include "Stations.h"
#include "audio/Audio.h"

namespace {

using namespace std::chrono_literals;
using nettest::CallbackLog;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> tagLines(const char* list) {
    std::vector<std::string> lines;
    for (; list && *list; list += std::strlen(list) + 1) lines.emplace_back(list);
    return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// True when `part` occurs in the endless repetition of `loop` (the source plays its file in a loop).
bool partOfLoop(const std::string& part, const std::string& loop) {
    if (part.empty() || loop.empty()) return false;
    const std::string twice = loop + loop;
    const std::string head = part.substr(0, std::min<size_t>(part.size(), 4096));
    for (size_t at = twice.find(head); at != std::string::npos && at < loop.size(); at = twice.find(head, at + 1)) {
        size_t i = 0;
        while (i < part.size() && part[i] == loop[(at + i) % loop.size()]) ++i;
        if (i == part.size()) return true;
    }
    return false;
}

template <typename Condition>
bool waitUntil(Condition condition, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string metaTag(audio::DWORD stream) {
    const char* meta = audio::ChannelGetTags(stream, audio::TAG_META);
    return meta ? meta : "";
}

class Icecast : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!nettest::IcecastStation::available()) return;
        mp3_ = audiotest::makeTone("ice-440.mp3", 440, 20, "-c:a libmp3lame -b:a 128k -id3v2_version 0 -write_xing 0");
        aac_ = audiotest::makeTone("ice-660.aac", 660, 20, "-c:a aac -b:a 96k -f adts");
        ogg_ = audiotest::makeTone("ice-550.ogg", 550, 20, "-c:a libvorbis -q:a 2");
        station_ = new nettest::IcecastStation(audiotest::workFolder() + "/icecast");
        if (!station_->running()) return;
        station_->setTitle("/mp3", "First Song");
        mp3Up_ = station_->addSource("/mp3", mp3_, "mp3", "audio/mpeg", "Loopback Ice", 128);
        aacUp_ = station_->addSource("/aac", aac_, "adts", "audio/aac", "Loopback AAC", 96);
        oggUp_ = station_->addSource("/ogg", ogg_, "ogg", "application/ogg", "Loopback Vorbis", 96);
    }
    static void TearDownTestSuite() {
        delete station_;
        station_ = nullptr;
    }
    void SetUp() override {
        if (!nettest::IcecastStation::available()) GTEST_SKIP() << "icecast2 or ffmpeg is not installed";
        ASSERT_TRUE(station_->running());
        wav_ = audiotest::workFolder() + "/icecast-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav";
        ::setenv("TAVRINO_AUDIO_OUTPUT", ("wav:" + wav_).c_str(), 1);
        ASSERT_TRUE(audio::Init(-1, 44100, 0, nullptr, nullptr)) << audio::ErrorGetCode();
        ::setenv("TAVRINO_AUDIO_OUTPUT", "null", 1);
        (void)audio::SetConfig(audio::CONFIG_NET_PREBUF, 0);
        (void)audio::SetConfigPtr(audio::CONFIG_NET_PROXY, nullptr);
    }
    void TearDown() override { (void)audio::Free(); }

    static inline nettest::IcecastStation* station_ = nullptr;
    static inline std::string mp3_, aac_, ogg_;
    static inline bool mp3Up_ = false, aacUp_ = false, oggUp_ = false;
    std::string wav_;
};

TEST_F(Icecast, Mp3StationGivesNameBitRateTitlesSoundAndTheSourceBytes) {
    ASSERT_TRUE(mp3Up_);
    ASSERT_TRUE(station_->setTitle("/mp3", "First Song"));
    CallbackLog log;
    audio::HSTREAM stream =
        audio::StreamCreateURL(station_->url("/mp3").c_str(), 0, audio::STREAM_STATUS, &CallbackLog::proc, &log);
    ASSERT_NE(stream, 0u) << audio::ErrorGetCode();

    auto icy = tagLines(audio::ChannelGetTags(stream, audio::TAG_ICY));
    EXPECT_TRUE(contains(icy, "icy-name:Loopback Ice")) << ::testing::PrintToString(icy);
    EXPECT_TRUE(contains(icy, "icy-br:128")) << ::testing::PrintToString(icy);
    audio::CHANNELINFO info{};
    ASSERT_TRUE(audio::ChannelGetInfo(stream, &info));
    EXPECT_EQ(info.ctype, audio::CTYPE_STREAM_MP3);

    static std::atomic<int> syncs;
    syncs = 0;
    (void)audio::ChannelSetSync(stream, audio::SYNC_META, 0, [](audio::HSYNC, audio::DWORD, audio::DWORD, void*) { ++syncs; }, nullptr);
    ASSERT_TRUE(audio::ChannelPlay(stream, false));
    EXPECT_TRUE(waitUntil([&] { return metaTag(stream).find("StreamTitle='First Song';") != std::string::npos; }, 20s))
        << metaTag(stream);
    int before = syncs;
    ASSERT_TRUE(station_->setTitle("/mp3", "Second Song"));
    EXPECT_TRUE(waitUntil([&] { return syncs > before && metaTag(stream).find("'Second Song'") != std::string::npos; }, 20s))
        << metaTag(stream);
    std::this_thread::sleep_for(1s);

    EXPECT_TRUE(audio::StreamFree(stream));
    (void)audio::Free();
    // The download callback got the file's own frames: same bytes, metadata removed.
    std::string received = log.data();
    EXPECT_GT(received.size(), 32000u);
    EXPECT_TRUE(partOfLoop(received, readFile(mp3_))) << received.size() << " bytes not found in the source";
    std::string copy = audiotest::writeFile("icecast-received.mp3", received);
    audiotest::Samples decoded = audiotest::render(copy);
    EXPECT_GT(audiotest::toneAmplitude(decoded, 440, 0.5, 1.0), 0.05);  // lavfi sines peak at 1/8
    // And the channel's sound reached the output.
    audiotest::Samples heard = audiotest::readWav(wav_);
    ASSERT_GT(heard.seconds(), 1.5);
    EXPECT_GT(audiotest::toneAmplitude(heard, 440, heard.seconds() - 1.2, 1.0), 0.05);
}

TEST_F(Icecast, AacStationIsTheAacAddOnsFormat) {
    ASSERT_TRUE(aacUp_);
    audio::HPLUGIN aac = audio::PluginLoad(audiotest::addonPath("bass_aac.so").c_str(), 0);
    ASSERT_NE(aac, 0u) << audio::ErrorGetCode();
    ASSERT_TRUE(station_->setTitle("/aac", "AAC Song"));
    audio::HSTREAM stream = audio::StreamCreateURL(station_->url("/aac").c_str(), 0, audio::STREAM_STATUS, nullptr, nullptr);
    ASSERT_NE(stream, 0u) << audio::ErrorGetCode();
    audio::CHANNELINFO info{};
    ASSERT_TRUE(audio::ChannelGetInfo(stream, &info));
    EXPECT_EQ(info.plugin, aac);
    const audio::PLUGININFO* formats = audio::PluginGetInfo(aac);
    ASSERT_NE(formats, nullptr);
    bool listed = false;
    for (audio::DWORD i = 0; i < formats->formatc; ++i) listed = listed || formats->formats[i].ctype == info.ctype;
    EXPECT_TRUE(listed) << std::hex << info.ctype;
    EXPECT_TRUE(contains(tagLines(audio::ChannelGetTags(stream, audio::TAG_ICY)), "icy-br:96"));
    ASSERT_TRUE(audio::ChannelPlay(stream, false));
    EXPECT_TRUE(waitUntil([&] { return metaTag(stream).find("'AAC Song'") != std::string::npos; }, 20s)) << metaTag(stream);
    std::this_thread::sleep_for(1500ms);
    (void)audio::StreamFree(stream);
    (void)audio::Free();
    audiotest::Samples heard = audiotest::readWav(wav_);
    ASSERT_GT(heard.seconds(), 1.0);
    EXPECT_GT(audiotest::toneAmplitude(heard, 660, heard.seconds() - 1.0, 0.8), 0.05);
}

// A listener joins an Ogg Vorbis station mid-stream: the server sends the stream's headers, then
// pages from where the source is, and it plays as a built-in format.
TEST_F(Icecast, OggVorbisStationJoinedMidStreamPlays) {
    ASSERT_TRUE(oggUp_);
    std::this_thread::sleep_for(1s);  // well into the source's stream
    audio::HSTREAM stream = audio::StreamCreateURL(station_->url("/ogg").c_str(), 0, 0, nullptr, nullptr);
    ASSERT_NE(stream, 0u) << audio::ErrorGetCode();
    audio::CHANNELINFO info{};
    ASSERT_TRUE(audio::ChannelGetInfo(stream, &info));
    EXPECT_EQ(info.ctype, audio::CTYPE_STREAM_OGG);
    EXPECT_EQ(info.plugin, 0u);
    EXPECT_EQ(info.chans, 1u);
    EXPECT_TRUE(contains(tagLines(audio::ChannelGetTags(stream, audio::TAG_ICY)), "icy-name:Loopback Vorbis"));
    ASSERT_TRUE(audio::ChannelPlay(stream, false));
    std::this_thread::sleep_for(2500ms);
    // The position counts what was played from the joining on, not the source's time.
    EXPECT_LT(audio::ChannelBytes2Seconds(stream, audio::ChannelGetPosition(stream, audio::POS_BYTE)), 5.0);
    (void)audio::StreamFree(stream);
    (void)audio::Free();
    audiotest::Samples heard = audiotest::readWav(wav_);
    ASSERT_GT(heard.seconds(), 1.5);
    EXPECT_GT(audiotest::toneAmplitude(heard, 550, heard.seconds() - 1.2, 1.0), 0.05);
}

}  // namespace
