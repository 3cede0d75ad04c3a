// The radio page of the real window tuned to a real Icecast 2 station on loopback fed by ffmpeg:
// what the listener sees (labels, caption, status bar, titles) and hears (the WAV output).
#include "AudioTestSupport.h"
#include "IcecastStation.h"
#include "MainWindowFixture.h"
#include "common/OrvUtil3.h"
#include "platform/ListBox.h"
#include "player/Texts.h"
#include "player/UnitEQ.h"
#include "player/principal/Tfrorv3.h"
#include "player/radio/WebRadio.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class IcecastRadio : public MainWindowFixture {
protected:
    static void SetUpTestSuite()
    {
        if (!nettest::IcecastStation::available())
            return;
        const std::string mp3 =
            audiotest::makeTone("ice-1k.mp3", 1000, 20, "-c:a libmp3lame -b:a 128k -id3v2_version 0 -write_xing 0");
        const std::string aac = audiotest::makeTone("ice-1k.aac", 1000, 20, "-c:a aac -b:a 96k -f adts");
        station_ = new nettest::IcecastStation(audiotest::workFolder() + "/icecast");
        if (!station_->running())
            return;
        mp3Up_ = station_->addSource("/mp3", mp3, "mp3", "audio/mpeg", "Loopback Ice", 128);
        aacUp_ = station_->addSource("/aac", aac, "adts", "audio/aac", "Loopback AAC", 96);
    }
    static void TearDownTestSuite()
    {
        delete station_;
        station_ = nullptr;
    }

    void SetUp() override
    {
        if (!nettest::IcecastStation::available())
            GTEST_SKIP() << "icecast2 or ffmpeg is not installed";
        ASSERT_TRUE(station_ && station_->running());
        QObject::connect(&window->webRadio(), &WebRadio::radioStatusHandled, window,
                         [this](int code, const QString&) { codes_.push_back(code); });
    }

    // What the output received, complete once the window (and with it the output) is gone.
    audiotest::Samples heard()
    {
        harness.close();
        return audiotest::readWav(qEnvironmentVariable("TAVRINO_AUDIO_OUTPUT").mid(4).toStdString());
    }

    void tuneIn(const std::string& mount)
    {
        harness.setRows(WindowHarness::Page::Radios, {QString::fromStdString(station_->url(mount))});
        harness.showPage(WindowHarness::Page::Radios);
        harness.doubleClickRow(WindowHarness::Page::Radios, 0);
    }
    audio::HSTREAM radioStream() const { return window->webRadio().chanorv3(); }
    bool playing() const { return radioStream() && audio::ChannelIsActive(radioStream()) == audio::ACTIVE_PLAYING; }
    bool connected() const { return playing() && !window->webRadio().ThreadConexao(); }

    static inline nettest::IcecastStation* station_ = nullptr;
    static inline bool mp3Up_ = false, aacUp_ = false;
    std::vector<int> codes_;
};

}  // namespace

TEST_F(IcecastRadio, Mp3StationShowsItselfFollowsItsTitlesAndIsHeardThroughTheEqualizer)
{
    ASSERT_TRUE(mp3Up_);
    ASSERT_TRUE(station_->setTitle("/mp3", "First Song"));
    tuneIn("/mp3");
    ASSERT_TRUE(waitFor([&] { return connected(); }, 20000));

    ASSERT_GE(codes_.size(), 3u);
    EXPECT_EQ(codes_.front(), WebRadio::RS_CONECTANDO);
    const auto firstBuffer = std::find(codes_.begin(), codes_.end(), int(WebRadio::RS_BUFFER));
    const auto name = std::find(codes_.begin(), codes_.end(), int(WebRadio::RS_NOME));
    EXPECT_LT(firstBuffer, name) << "connecting, then the buffer, then the name";
    EXPECT_EQ(harness.radioLines().name, QStringLiteral("Loopback Ice"));
    EXPECT_EQ(harness.caption(), NomeDoPrograma + QStringLiteral(" - Loopback Ice"));
    EXPECT_EQ(qApp->property("applicationTitle").toString(), QStringLiteral("Loopback Ice - ") + NomeDoPrograma);
    EXPECT_EQ(harness.radioLines().rate, QStringLiteral("bitrate: 128"));
    EXPECT_EQ(harness.statusText(), QStringLiteral("Tipo do canal: MPEG layer 3"));
    EXPECT_TRUE(waitFor([&] { return harness.radioLines().title == QStringLiteral("First Song"); }, 20000))
        << harness.radioLines().title.toStdString();
    ASSERT_TRUE(station_->setTitle("/mp3", "Segunda Canção"));
    EXPECT_TRUE(waitFor([&] { return harness.radioLines().title == QStringLiteral("Segunda Canção"); }, 20000))
        << harness.radioLines().title.toStdString();

    // Two seconds flat, then the 1 kHz band raised for two more.
    QTest::qWait(2000);
    auto* equalizer = harness.component<TfrmEqualizador>("frmEqualizador");
    ASSERT_NE(equalizer, nullptr);
    equalizer->ScrollBars[4]->setValue(0);
    QTest::qWait(2500);
    const audiotest::Samples out = heard();
    ASSERT_GT(out.seconds(), 4.0);
    const double raised = audiotest::toneAmplitude(out, 1000, out.seconds() - 1.2, 1.0);
    const double flat = audiotest::toneAmplitude(out, 1000, out.seconds() - 3.7, 1.0);
    EXPECT_GT(flat, 0.05) << "the station's tone is heard";
    EXPECT_GT(20 * std::log10(raised / flat), 6.0) << "flat " << flat << " raised " << raised;
}

TEST_F(IcecastRadio, AacStationIsNamedByItsAddOnAndHeard)
{
    ASSERT_TRUE(aacUp_);
    ASSERT_NE(audio::PluginLoad(audiotest::addonPath("bass_aac.so").c_str(), 0), 0u);
    ASSERT_TRUE(station_->setTitle("/aac", "AAC Song"));
    tuneIn("/aac");
    ASSERT_TRUE(waitFor([&] { return connected(); }, 20000));
    EXPECT_EQ(harness.radioLines().name, QStringLiteral("Loopback AAC"));
    EXPECT_EQ(harness.radioLines().rate, QStringLiteral("bitrate: 96"));
    EXPECT_EQ(harness.statusText(), QStringLiteral("Tipo do canal: Advanced Audio Coding"));
    EXPECT_EQ(window->webRadio().ExtensaoGravacao(), QStringLiteral(".aac"));
    EXPECT_TRUE(waitFor([&] { return harness.radioLines().title == QStringLiteral("AAC Song"); }, 20000));
    QTest::qWait(2000);
    const audiotest::Samples out = heard();
    ASSERT_GT(out.seconds(), 1.5);
    EXPECT_GT(audiotest::toneAmplitude(out, 1000, out.seconds() - 1.2, 1.0), 0.05);
}
