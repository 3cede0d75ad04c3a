// A network stream leaves its download buffer alone until it plays: the web radio starts playing
// once that buffer is three quarters full, so a decoder reading ahead before then would only
// make it wait for the station to send the same share again.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "AudioTestSupport.h"
#include "LoopbackServer.h"
#include "audio/Audio.h"

using namespace audio;
using namespace std::chrono_literals;

namespace {

QWORD filePosition(HSTREAM stream, DWORD mode) { return StreamGetFilePosition(stream, mode); }

// Bounded poll until the position reaches `least`.
bool waitForPosition(HSTREAM stream, DWORD mode, QWORD least) {
    for (int i = 0; i < 500; ++i) {
        if (filePosition(stream, mode) >= least && filePosition(stream, mode) != QWORD(-1)) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(NetOpening, TheDownloadBufferIsNotDrainedBeforePlay) {
    const std::string mp3 = audiotest::readFile(
        audiotest::makeTone("burst.mp3", 440, 10, "-c:a libmp3lame -b:a 128k -id3v2_version 0 -write_xing 0"));
    ASSERT_GT(mp3.size(), 72000u);
    // What a station sends at once on connecting (Icecast's burst), then nothing for a while.
    constexpr size_t kBurst = 72000;
    nettest::LoopbackServer server([&](nettest::Peer& p) {
        p.readHead();
        p.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-br: 128\r\n\r\n");
        p.send(std::string_view(mp3).substr(0, kBurst));
        p.holdOpen();
    });
    ::setenv("TAVRINO_AUDIO_OUTPUT", "null", 1);
    ASSERT_TRUE(Init(-1, 44100, 0, nullptr, nullptr)) << ErrorGetCode();
    (void)SetConfig(CONFIG_NET_PREBUF, 0);
    const HSTREAM stream = StreamCreateURL(server.url("/live").c_str(), 0, STREAM_STATUS, nullptr, nullptr);
    ASSERT_NE(stream, 0u) << ErrorGetCode();

    ASSERT_TRUE(waitForPosition(stream, FILEPOS_DOWNLOAD, kBurst));
    // Time for a decoder that reads ahead to do so; this one must not.
    std::this_thread::sleep_for(300ms);
    const QWORD opened = filePosition(stream, FILEPOS_CURRENT);
    EXPECT_LT(opened, 16000u) << "opening took more than the first frames";
    const QWORD end = filePosition(stream, FILEPOS_END);
    ASSERT_NE(end, QWORD(-1));
    // The web radio's own test for starting.
    EXPECT_GT((filePosition(stream, FILEPOS_DOWNLOAD) - opened) * 100 / end, 75u);

    // Playing takes from the buffer: the current position counts what the decoder has read.
    ASSERT_TRUE(ChannelPlay(stream, false));
    EXPECT_TRUE(waitForPosition(stream, FILEPOS_CURRENT, opened + 16000));
    (void)StreamFree(stream);
    (void)Free();
}

}  // namespace
