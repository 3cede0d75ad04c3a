// Streams from files: formats and their add-ons, lengths, positions, seeking, pausing, the natural
// end, tags, and files that must not open.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

#include "AudioTestSupport.h"
#include "audio/Audio.h"

using namespace audio;
using audiotest::makeFixture;
using audiotest::makeTone;

namespace {

constexpr double kToneSeconds = 1.0;

class FileStreams : public ::testing::Test {
protected:
    void SetUp() override {
        audiotest::useFastClock(8);
        ASSERT_TRUE(Init(0, 44100, 0, nullptr, nullptr));
    }
    void TearDown() override {
        (void)PluginFree(0);
        (void)Free();
    }
    static HPLUGIN load(const char* file) { return PluginLoad(audiotest::addonPath(file).c_str(), 0); }
};

constexpr const char* kAllTags = "Tone 1000|Tavrino Tests|made by ffmpeg";

struct FormatCase {
    const char* file;
    const char* codecArgs;
    DWORD ctype;
    const char* addon;      // null: built in
    int lengthSlackFrames;  // how far the told length may be from the tone (encoder framing)
    const char* tags;       // what the fixture can carry: raw MP2/ADTS have no tags, FFmpeg's WMA no comment
};

const FormatCase kFormats[] = {
    {"tone.mp3", "-c:a libmp3lame -b:a 128k", CTYPE_STREAM_MP3, nullptr, 0, kAllTags},
    {"tone.mp2", "-c:a mp2 -b:a 192k", CTYPE_STREAM_MP2, nullptr, 1152, "||"},
    {"tone.ogg", "-c:a libvorbis", CTYPE_STREAM_OGG, nullptr, 0, kAllTags},
    {"tone.wav", "-c:a pcm_s16le", CTYPE_STREAM_WAV_PCM, nullptr, 0, kAllTags},
    {"tone-float.wav", "-c:a pcm_f32le", CTYPE_STREAM_WAV_FLOAT, nullptr, 0, kAllTags},
    {"tone.aiff", "-c:a pcm_s16be -write_id3v2 1", CTYPE_STREAM_AIFF, nullptr, 0, kAllTags},
    {"tone.flac", "-c:a flac", CTYPE_STREAM_FLAC, "bassflac.so", 0, kAllTags},
    {"tone.m4a", "-c:a aac -b:a 128k", CTYPE_STREAM_MP4, "bass_aac.so", 1024, kAllTags},
    {"tone.aac", "-c:a aac -b:a 128k -f adts", CTYPE_STREAM_AAC, "bass_aac.so", 44100 / 10, "||"},
    {"tone.wma", "-c:a wmav2 -b:a 128k", CTYPE_STREAM_WMA, "basswma.so", 4096, "Tone 1000|Tavrino Tests|"},
};

// Every format opens with its add-on loaded, reports its type, owner, rate and length, and tags.
TEST_F(FileStreams, EveryFormatOpensWithItsTypeLengthAndTags) {
    const HPLUGIN aac = load("bass_aac.so"), flac = load("bassflac.so"), wma = load("basswma.so");
    ASSERT_TRUE(aac && flac && wma) << ErrorGetCode();
    for (const auto& c : kFormats) {
        SCOPED_TRACE(c.file);
        const std::string path = makeTone(c.file, 1000, kToneSeconds, c.codecArgs);
        const HSTREAM stream = StreamCreateFile(false, path.c_str(), 0, 0, 0);
        ASSERT_NE(stream, 0u) << ErrorGetCode();
        CHANNELINFO info{};
        ASSERT_TRUE(ChannelGetInfo(stream, &info));
        EXPECT_EQ(info.ctype, c.ctype);
        EXPECT_EQ(info.freq, 44100u);
        EXPECT_STREQ(info.filename, path.c_str());
        const HPLUGIN owner = !c.addon ? 0 : std::string(c.addon) == "bass_aac.so" ? aac
                                          : std::string(c.addon) == "bassflac.so" ? flac
                                                                                   : wma;
        EXPECT_EQ(info.plugin, owner);

        const QWORD bytesPerFrame = info.chans * 2;
        const QWORD length = ChannelGetLength(stream, POS_BYTE);
        ASSERT_NE(length, QWORD(-1));
        EXPECT_NEAR(double(length / bytesPerFrame), kToneSeconds * 44100, c.lengthSlackFrames + 1);
        EXPECT_NEAR(ChannelBytes2Seconds(stream, length), kToneSeconds, 0.11);

        EXPECT_STREQ(TagsRead(stream, "%TITL|%ARTI|%CMNT"), c.tags);
        EXPECT_TRUE(StreamFree(stream));
    }
}

TEST_F(FileStreams, AddOnFormatsPlayOnlyWhileTheirAddOnIsLoaded) {
    EXPECT_EQ(load("no-such-addon.so"), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_FILEOPEN);

    const HPLUGIN aac = load("bass_aac.so");
    ASSERT_NE(aac, 0u);
    EXPECT_EQ(load("bass_aac.so"), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_ALREADY);
    const PLUGININFO* info = PluginGetInfo(aac);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->formatc, 2u);
    EXPECT_EQ(info->formats[0].ctype, CTYPE_STREAM_AAC);
    EXPECT_STREQ(info->formats[0].name, "Advanced Audio Coding");

    const std::string m4a = makeTone("tone.m4a", 1000, kToneSeconds, "-c:a aac -b:a 128k");
    const std::string flac = makeTone("tone.flac", 1000, kToneSeconds, "-c:a flac");
    const std::string wma = makeTone("tone.wma", 1000, kToneSeconds, "-c:a wmav2 -b:a 128k");
    const std::string mp3 = makeTone("tone.mp3", 1000, kToneSeconds, "-c:a libmp3lame -b:a 128k");

    // FLAC and WMA add-ons are missing: their files do not open, the rest do.
    for (const auto& missing : {flac, wma}) {
        EXPECT_EQ(StreamCreateFile(false, missing.c_str(), 0, 0, 0), 0u) << missing;
        EXPECT_EQ(ErrorGetCode(), ERROR_FILEFORM);
    }
    const HSTREAM playing = StreamCreateFile(false, m4a.c_str(), 0, 0, 0);
    ASSERT_NE(playing, 0u);
    EXPECT_NE(StreamCreateFile(false, mp3.c_str(), 0, 0, 0), 0u);

    // Unloading every add-on leaves the open stream alone but closes the door for new ones.
    EXPECT_TRUE(PluginFree(0));
    EXPECT_EQ(PluginGetInfo(aac), nullptr);
    EXPECT_EQ(StreamCreateFile(false, m4a.c_str(), 0, 0, 0), 0u);
    EXPECT_TRUE(ChannelPlay(playing, false));
    EXPECT_TRUE(audiotest::waitUntilStopped(playing));
}

// Position follows what the output took, agrees with the length at the natural end, and the
// channel then reports itself stopped and fires its end sync.
TEST_F(FileStreams, PlaysToTheNaturalEndWherePositionMeetsLength) {
    const std::string path = makeTone("tone.mp3", 1000, kToneSeconds, "-c:a libmp3lame -b:a 128k");
    const HSTREAM stream = StreamCreateFile(false, path.c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    std::atomic<int> ends{0};
    ASSERT_NE(ChannelSetSync(stream, SYNC_END, 0,
                             [](HSYNC, DWORD, DWORD, void* user) { ++*static_cast<std::atomic<int>*>(user); }, &ends),
              0u);
    EXPECT_EQ(ChannelGetPosition(stream, POS_BYTE), 0u);
    EXPECT_EQ(ChannelIsActive(stream), ACTIVE_STOPPED);
    ASSERT_TRUE(ChannelPlay(stream, false));
    EXPECT_EQ(ChannelIsActive(stream), ACTIVE_PLAYING);
    QWORD last = 0;
    while (ChannelIsActive(stream) == ACTIVE_PLAYING) {
        const QWORD now = ChannelGetPosition(stream, POS_BYTE);
        EXPECT_GE(now, last);
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ChannelIsActive(stream), ACTIVE_STOPPED);
    const QWORD length = ChannelGetLength(stream, POS_BYTE);
    EXPECT_NEAR(double(ChannelGetPosition(stream, POS_BYTE)), double(length), 1152 * 4);
    for (int i = 0; i < 100 && ends == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ends, 1);

    // Playing again after the end starts over.
    ASSERT_TRUE(ChannelPlay(stream, false));
    EXPECT_LT(ChannelGetPosition(stream, POS_BYTE), length / 2);
}

// Pausing the channel and stopping the whole output both hold the position until playback goes on.
TEST_F(FileStreams, PauseAndOutputStopHoldThePosition) {
    const std::string path = makeTone("long.ogg", 1000, 30.0, "-c:a libvorbis");
    const HSTREAM stream = StreamCreateFile(false, path.c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    EXPECT_FALSE(ChannelPause(stream));
    EXPECT_EQ(ErrorGetCode(), ERROR_NOPLAY);
    ASSERT_TRUE(ChannelPlay(stream, false));

    struct Hold {
        const char* what;
        std::function<bool()> hold, resume;
        DWORD stateWhileHeld;
    };
    const Hold holds[] = {
        {"channel pause", [&] { return ChannelPause(stream); }, [&] { return ChannelPlay(stream, false); },
         ACTIVE_PAUSED},
        {"output stop", [] { return Stop(); }, [] { return Start(); }, ACTIVE_PLAYING},
    };
    for (const auto& h : holds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(h.hold()) << h.what;
        EXPECT_EQ(ChannelIsActive(stream), h.stateWhileHeld) << h.what;
        // A block the output had already begun to take still counts; wait until it is in.
        QWORD held = ChannelGetPosition(stream, POS_BYTE);
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const QWORD now = ChannelGetPosition(stream, POS_BYTE);
            if (now == held) break;
            held = now;
        }
        EXPECT_GT(held, 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(ChannelGetPosition(stream, POS_BYTE), held) << h.what;
        ASSERT_TRUE(h.resume()) << h.what;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_GT(ChannelGetPosition(stream, POS_BYTE), held) << h.what;
    }
    EXPECT_TRUE(ChannelStop(stream));
    EXPECT_EQ(ChannelIsActive(stream), ACTIVE_STOPPED);
}

TEST_F(FileStreams, ByteSecondConversionsUseTheStreamsOwnFormat) {
    const std::string mono = makeFixture("mono-22k.wav", "sine=frequency=500:sample_rate=22050:duration=1",
                                         "-ac 1 -c:a pcm_s16le");
    const HSTREAM stream = StreamCreateFile(false, mono.c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(ChannelGetLength(stream, POS_BYTE), 22050u * 2);
    EXPECT_EQ(ChannelSeconds2Bytes(stream, 0.5), 22050u);
    EXPECT_DOUBLE_EQ(ChannelBytes2Seconds(stream, 22050), 0.5);
    EXPECT_TRUE(ChannelSetPosition(stream, ChannelSeconds2Bytes(stream, 0.25), POS_BYTE));
    EXPECT_EQ(ChannelGetPosition(stream, POS_BYTE), 5512u * 2);
    EXPECT_FALSE(ChannelSetPosition(stream, 10 * 22050 * 2, POS_BYTE));
    EXPECT_EQ(ErrorGetCode(), ERROR_POSITION);
}

struct BadFile {
    const char* what;
    std::string path;
    int error;
};

TEST_F(FileStreams, FilesThatCannotPlayGiveNoHandle) {
    const std::string mp3 = makeTone("tone.mp3", 1000, kToneSeconds, "-c:a libmp3lame -b:a 128k");
    const std::string wav = makeTone("tone.wav", 1000, kToneSeconds, "-c:a pcm_s16le");
    std::string garbage;
    for (int i = 0; i < 65536; ++i) garbage += char((i * 2654435761u) >> 24);
    auto prefix = [](const std::string& path, size_t bytes) { return audiotest::readFile(path).substr(0, bytes); };
    const BadFile cases[] = {
        {"missing", audiotest::workFolder() + "/no-such-file.mp3", ERROR_FILEOPEN},
        {"a folder", audiotest::workFolder(), ERROR_FILEOPEN},
        {"zero length", audiotest::writeFile("empty.mp3", ""), ERROR_FILEFORM},
        {"garbage", audiotest::writeFile("garbage.mp3", garbage), ERROR_FILEFORM},
        {"text", audiotest::writeFile("notes.ogg", "just some words, not sound\n"), ERROR_FILEFORM},
        {"WAV header only", audiotest::writeFile("cut.wav", prefix(wav, 44)), ERROR_FILEFORM},
        {"MP3 cut in its first frame", audiotest::writeFile("cut.mp3", prefix(mp3, 300)), ERROR_FILEFORM},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StreamCreateFile(false, c.path.c_str(), 0, 0, 0), 0u) << c.what;
        EXPECT_EQ(ErrorGetCode(), c.error) << c.what;
    }
    EXPECT_EQ(StreamCreateFile(false, nullptr, 0, 0, 0), 0u);
}

// Damage after the headers (every 97th byte of the last two thirds overwritten) may make a stream fail to open, but one
// that opens plays to its end.
TEST_F(FileStreams, DamagedFilesPlayToTheirEndOrDoNotOpen) {
    ASSERT_TRUE(load("bass_aac.so") && load("bassflac.so") && load("basswma.so"));
    const std::pair<const char*, const char*> formats[] = {
        {"noise.mp3", "-c:a libmp3lame"}, {"noise.ogg", "-c:a libvorbis"}, {"noise.flac", "-c:a flac"},
        {"noise.m4a", "-c:a aac"},        {"noise.wma", "-c:a wmav2"},     {"noise-float.wav", "-c:a pcm_f32le"}};
    for (const auto& [name, codecArgs] : formats) {
        const std::string whole = makeFixture(name, "anoisesrc=d=3:c=pink:a=0.3", codecArgs);
        std::string bytes = audiotest::readFile(whole);
        for (size_t i = bytes.size() / 3; i < bytes.size(); i += 97) bytes[i] = char(bytes[i] * 31 + 7);
        const std::string damaged = audiotest::writeFile(std::string("damaged-") + name, bytes);
        const HSTREAM stream = StreamCreateFile(false, damaged.c_str(), 0, 0, 0);
        if (!stream) continue;
        ASSERT_TRUE(ChannelPlay(stream, false)) << name;
        EXPECT_TRUE(audiotest::waitUntilStopped(stream)) << name;
        EXPECT_TRUE(ChannelSetPosition(stream, ChannelSeconds2Bytes(stream, 1.5), POS_BYTE) ||
                    ErrorGetCode() == ERROR_POSITION)
            << name;
        EXPECT_TRUE(StreamFree(stream));
    }
}

// A file cut short in the middle plays what it has and ends normally.
TEST_F(FileStreams, TruncatedFilesPlayWhatTheyHave) {
    const std::pair<const char*, const char*> formats[] = {
        {"noise.mp3", "-c:a libmp3lame"}, {"noise.wav", "-c:a pcm_s16le"}, {"noise.ogg", "-c:a libvorbis"}};
    for (const auto& [name, codecArgs] : formats) {
        // Noise, so that half of the file holds sound and not only headers.
        const std::string whole = makeFixture(name, "anoisesrc=d=3:c=pink:a=0.3", codecArgs);
        std::string bytes = audiotest::readFile(whole);
        const std::string half = audiotest::writeFile(std::string("half-") + name, bytes.substr(0, bytes.size() / 2));
        const HSTREAM stream = StreamCreateFile(false, half.c_str(), 0, 0, 0);
        ASSERT_NE(stream, 0u) << name;
        ASSERT_TRUE(ChannelPlay(stream, false));
        EXPECT_TRUE(audiotest::waitUntilStopped(stream)) << name;
        EXPECT_GT(ChannelGetPosition(stream, POS_BYTE), 0u);
    }
}

// Bytes this process has read from files so far.
long long bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

// A gigabyte of zeros, alone or behind a header (as a download not yet finished leaves it): the
// stream is opened on the player's window thread, which must not read the file to its end first.
TEST_F(FileStreams, AGigabyteOfNothingIsNotReadWholeToOpen) {
    ASSERT_TRUE(load("bass_aac.so") && load("bassflac.so") && load("basswma.so"));
    auto head = [](const std::string& path, size_t bytes) { return audiotest::readFile(path).substr(0, bytes); };
    const std::string id3Claiming256MB("ID3\x04\0\0\x7f\x7f\x7f\x7f", 10);
    const struct {
        const char* name;
        std::string start;
        bool opens;
    } cases[] = {
        {"zeros.mp3", "", false},
        {"zeros.mp2", "", false},
        {"zeros.flac", "", false},
        {"lying-id3.mp3", id3Claiming256MB, false},
        {"lying-id3.aac", id3Claiming256MB, false},
        {"header.wav", head(makeTone("tone.wav", 1000, kToneSeconds, "-c:a pcm_s16le"), 100), false},
        {"header.flac", head(makeTone("tone.flac", 1000, kToneSeconds, "-c:a flac"), 9000), false},
        {"sound-then-zeros.ogg", head(makeTone("tone.ogg", 1000, kToneSeconds, "-c:a libvorbis"), 6000), true},
        {"sound-then-zeros.mp3", head(makeTone("tone.mp3", 1000, kToneSeconds, "-c:a libmp3lame"), 3000), true},
    };
    constexpr long long kGigabyte = 1LL << 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = audiotest::writeFile(c.name, c.start);
        ASSERT_EQ(::truncate(path.c_str(), kGigabyte), 0);  // sparse: no disk space taken
        const long long before = bytesReadSoFar();
        const HSTREAM stream = StreamCreateFile(false, path.c_str(), 0, 0, 0);
        EXPECT_LT(bytesReadSoFar() - before, kGigabyte / 16);
        EXPECT_EQ(stream != 0, c.opens) << ErrorGetCode();
        if (stream) EXPECT_TRUE(StreamFree(stream));
    }
}

}  // namespace
