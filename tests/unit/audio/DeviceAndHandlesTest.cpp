// The device life cycle, settings, and what every call does with a handle that is 0 or freed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "AudioTestSupport.h"
#include "audio/Audio.h"

using namespace audio;

TEST(Device, VersionIsTwoPointFour) { EXPECT_EQ(GetVersion() >> 16, 0x0204u); }

TEST(Device, InitOnceFreeOnceAndNothingBefore) {
    EXPECT_FALSE(Start());
    EXPECT_EQ(ErrorGetCode(), ERROR_INIT);
    EXPECT_EQ(StreamCreateFile(false, "whatever.mp3", 0, 0, 0), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_INIT);

    ASSERT_TRUE(Init(0, 44100, 0, nullptr, nullptr));
    EXPECT_FALSE(Init(0, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(ErrorGetCode(), ERROR_ALREADY);
    EXPECT_TRUE(Stop());
    EXPECT_TRUE(Start());
    EXPECT_TRUE(SetVolume(0.25f));
    EXPECT_FLOAT_EQ(GetVolume(), 0.25f);
    EXPECT_FALSE(SetVolume(1.5f));
    EXPECT_EQ(ErrorGetCode(), ERROR_ILLPARAM);
    EXPECT_TRUE(Free());
    EXPECT_FALSE(Free());
    EXPECT_EQ(ErrorGetCode(), ERROR_INIT);
}

// With the environment left to the device number, -1 means PulseAudio; a server that is not there
// makes Init fail at once with a driver error rather than hang.
TEST(Device, DefaultDeviceWithoutServerFailsCleanly) {
    const std::string saved = std::getenv("TAVRINO_AUDIO_OUTPUT") ? std::getenv("TAVRINO_AUDIO_OUTPUT") : "";
    ::unsetenv("TAVRINO_AUDIO_OUTPUT");
    ::setenv("PULSE_SERVER", ("unix:" + audiotest::workFolder() + "/no-such-server").c_str(), 1);
    EXPECT_FALSE(Init(-1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(ErrorGetCode(), ERROR_DRIVER);
    EXPECT_FALSE(Init(7, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(ErrorGetCode(), ERROR_DEVICE);
    // The null output stands in for any device when the environment asks for it.
    ::setenv("TAVRINO_AUDIO_OUTPUT", "null", 1);
    EXPECT_TRUE(Init(-1, 44100, 0, nullptr, nullptr));
    EXPECT_TRUE(Free());
    ::unsetenv("PULSE_SERVER");
    ::setenv("TAVRINO_AUDIO_OUTPUT", saved.c_str(), 1);
}

TEST(Settings, NetworkValuesAndProxyText) {
    EXPECT_TRUE(SetConfig(CONFIG_NET_PLAYLIST, 1));
    EXPECT_EQ(GetConfig(CONFIG_NET_PLAYLIST), 1u);
    EXPECT_TRUE(SetConfig(CONFIG_NET_PREBUF, 0));
    EXPECT_EQ(GetConfig(CONFIG_NET_PREBUF), 0u);
    EXPECT_FALSE(SetConfig(9999, 1));
    EXPECT_EQ(ErrorGetCode(), ERROR_ILLTYPE);

    char proxy[] = "user:pass@host:3128";
    EXPECT_TRUE(SetConfigPtr(CONFIG_NET_PROXY, proxy));
    EXPECT_TRUE(SetConfigPtr(CONFIG_NET_PROXY, nullptr));
    EXPECT_FALSE(SetConfigPtr(CONFIG_NET_TIMEOUT, proxy));
}

// Every call on handle 0, on a freed stream and on a freed effect fails without harm, with its
// failure value and ERROR_HANDLE.
TEST(Handles, ZeroAndFreedHandlesFailHarmlessly) {
    ASSERT_TRUE(Init(0, 44100, 0, nullptr, nullptr));
    const std::string tone = audiotest::makeTone("handles.wav", 440, 0.5, "-c:a pcm_s16le");
    const HSTREAM freed = StreamCreateFile(false, tone.c_str(), 0, 0, 0);
    ASSERT_NE(freed, 0u);
    const HFX freedFx = ChannelSetFX(freed, FX_DX8_PARAMEQ, 1);
    ASSERT_NE(freedFx, 0u);
    ASSERT_TRUE(StreamFree(freed));

    struct Call {
        const char* name;
        std::function<bool(DWORD)> failsOn;
    };
    DX8_PARAMEQ eq{};
    CHANNELINFO info{};
    const Call calls[] = {
        {"StreamFree", [](DWORD h) { return !StreamFree(h); }},
        {"MusicFree", [](DWORD h) { return !MusicFree(h); }},
        {"ChannelPlay", [](DWORD h) { return !ChannelPlay(h, false); }},
        {"ChannelPause", [](DWORD h) { return !ChannelPause(h); }},
        {"ChannelStop", [](DWORD h) { return !ChannelStop(h); }},
        {"ChannelIsActive", [](DWORD h) { return ChannelIsActive(h) == ACTIVE_STOPPED; }},
        {"ChannelGetLength", [](DWORD h) { return ChannelGetLength(h, POS_BYTE) == QWORD(-1); }},
        {"ChannelGetPosition", [](DWORD h) { return ChannelGetPosition(h, POS_BYTE) == QWORD(-1); }},
        {"ChannelSetPosition", [](DWORD h) { return !ChannelSetPosition(h, 0, POS_BYTE); }},
        {"ChannelBytes2Seconds", [](DWORD h) { return ChannelBytes2Seconds(h, 4) < 0; }},
        {"ChannelSeconds2Bytes", [](DWORD h) { return ChannelSeconds2Bytes(h, 1.0) == QWORD(-1); }},
        {"ChannelGetInfo", [&](DWORD h) { return !ChannelGetInfo(h, &info); }},
        {"ChannelGetTags", [](DWORD h) { return ChannelGetTags(h, TAG_META) == nullptr; }},
        {"ChannelSetSync", [](DWORD h) { return ChannelSetSync(h, SYNC_META, 0, [](HSYNC, DWORD, DWORD, void*) {}, nullptr) == 0; }},
        {"ChannelSetFX", [](DWORD h) { return ChannelSetFX(h, FX_DX8_REVERB, 1) == 0; }},
        {"StreamGetFilePosition", [](DWORD h) { return StreamGetFilePosition(h, FILEPOS_CURRENT) == QWORD(-1); }},
        {"TagsRead", [](DWORD h) { return std::string(TagsRead(h, "%TITL")).empty(); }},
        {"PluginGetInfo", [](DWORD h) { return PluginGetInfo(h) == nullptr; }},
    };
    for (DWORD handle : {DWORD(0), freed}) {
        for (const auto& call : calls) {
            EXPECT_TRUE(call.failsOn(handle)) << call.name << " on " << handle;
            EXPECT_EQ(ErrorGetCode(), ERROR_HANDLE) << call.name << " on " << handle;
        }
    }
    for (HFX fx : {HFX(0), freedFx}) {
        EXPECT_FALSE(FXGetParameters(fx, &eq));
        EXPECT_FALSE(FXSetParameters(fx, &eq));
        EXPECT_EQ(ErrorGetCode(), ERROR_HANDLE);
    }
    EXPECT_TRUE(Free());
}

// Freeing the device right as its mixing thread goes to sleep with nothing to play once lost the
// thread's wake-up: Free() then waited for that thread for ever (seen about once in a few thousand
// frees on a busy machine). Many quick Init/Free cycles must all end; a hang fails the test
// instead of holding up the run.
TEST(Device, FreeingTheDeviceNeverWaitsForEver) {
    std::atomic<bool> done{false};
    std::atomic<int> cycles{0};
    std::thread cycling([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < until) {
            if (!Init(0, 44100, 0, nullptr, nullptr)) break;
            (void)Free();
            ++cycles;
        }
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!done) {
        ADD_FAILURE() << "Free() did not return after " << cycles << " cycles";
        std::fflush(nullptr);
        std::_Exit(1);  // the stuck thread cannot be joined
    }
    cycling.join();
    EXPECT_GT(cycles, 0);
}
