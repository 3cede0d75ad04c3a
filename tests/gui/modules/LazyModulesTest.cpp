// The window starts and idles without FFmpeg or libcurl in the process; an MP3 plays without
// them; the first file of another kind brings in the FFmpeg module and its libraries, and still
// not libcurl.
#include "AudioTestSupport.h"
#include "ShownWindow.h"
#include "common/OrvUtil3.h"
#include "platform/ListBox.h"
#include "player/playback/Playback.h"
#include "player/window/Tfrorv3.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace {

// The file names of every file mapped into this process.
std::set<std::string> mappedFiles()
{
    std::set<std::string> names;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const size_t path = line.find('/');
        if (path != std::string::npos)
            names.insert(line.substr(line.rfind('/') + 1));
    }
    return names;
}

// The mapped files among `wanted`, by the start of their names ("libcurl" for "libcurl.so.4").
std::set<std::string> mappedAmong(std::initializer_list<const char*> wanted)
{
    std::set<std::string> found;
    for (const std::string& name : mappedFiles())
        for (const char* prefix : wanted)
            if (name.rfind(prefix, 0) == 0)
                found.insert(name);
    return found;
}

const auto kFfmpeg = {"tavrino-ffmpeg", "libavcodec", "libavformat", "libavutil", "libswresample"};
const auto kCurl = {"tavrino-curl", "libcurl"};

class LazyModules : public ShownWindow {};

}  // namespace

TEST_F(LazyModules, TheWindowIdlesWithoutFfmpegAndLibcurlAndTheFirstFileBringsInFfmpegOnly)
{
    QTest::qWait(300);  // start-up's queued work and timers have run
    EXPECT_EQ(mappedAmong(kFfmpeg), std::set<std::string>{});
    EXPECT_EQ(mappedAmong(kCurl), std::set<std::string>{});

    const QString tone = QString::fromStdString(audiotest::makeTone("tone.wav", 440, 1.0, "-c:a pcm_s16le"));
    harness.setRows(WindowHarness::Page::Music, {tone});
    harness.list(WindowHarness::Page::Music).SetItemIndex(0);
    window->playback().VaiTocar(tone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.playingRow() == 0; }, 5000));
    const std::set<std::string> ffmpeg = mappedAmong(kFfmpeg);
    EXPECT_EQ(ffmpeg.size(), 5u) << "the FFmpeg module and its four libraries";
    EXPECT_EQ(mappedAmong(kCurl), std::set<std::string>{});
    harness.clickButton("btStop");
}
