// The equalizer acts on the sound of the stream that plays, measured in the WAV output.
#include "AudioTestSupport.h"
#include "FreshConfigFolder.h"
#include "WindowHarness.h"
#include "common/OrvUtil3.h"
#include "platform/ListBox.h"
#include "player/playback/EffectChain.h"
#include "player/playback/Playback.h"
#include "player/playback/SharedOutput.h"
#include "player/playback/UnitEQ.h"
#include "player/radio/WebRadio.h"
#include "player/window/Tfrorv3.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Plays a 1 kHz tone through the real window, raises the equalizer band for that frequency while
// it plays, and compares the tone's strength before and after in the WAV file that the output
// writes. position_seconds tells how far the stream has got, which decides when the band is moved.
// The WAV file can be read only after the window is closed and the output freed.
double position_seconds(uint32_t stream)
{
    return audio::ChannelBytes2Seconds(stream, audio::ChannelGetPosition(stream, audio::POS_BYTE));
}

using EqualizerSound = FreshConfigFolder;

}  // namespace

TEST_F(EqualizerSound, ABandMovedWhilePlayingChangesTheSoundAndTheNextTrackStartsWithIt)
{
    WindowHarness harness;
    const QString tone = QString::fromStdString(audiotest::makeTone("k1.mp3", 1000, 3.0, "-c:a libmp3lame -b:a 192k"));
    // Drops the first four characters of the setting and keeps the rest as the file's path.
    const std::string wav = qEnvironmentVariable("TAVRINO_AUDIO_OUTPUT").mid(4).toStdString();
    {
        Tfrorv3& window = harness.open();
        harness.setRows(WindowHarness::Page::Music, {tone});
        harness.list(WindowHarness::Page::Music).SetItemIndex(0);
        window.playback().VaiTocar(tone);
        const uint32_t stream = window.playback().ChannelMP3();
        ASSERT_NE(stream, 0u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return position_seconds(stream) >= 1.3; }, 10000));
        harness.component<TfrmEqualizador>("frmEqualizador")->ScrollBars[4]->setValue(0);  // 1 kHz, +15 dB
        // Lets the first tone play to its end, so that the later measurement falls inside it and
        // not in the second track.
        ASSERT_TRUE(QTest::qWaitFor([&] { return audio::ChannelIsActive(stream) == audio::ACTIVE_STOPPED; }, 10000));

        // The next track gets the window's positions as soon as it starts.
        window.playback().VaiTocar(tone);
        audio::DX8_PARAMEQ band{};
        ASSERT_TRUE(audio::FXGetParameters(window.sharedOutput().effects().HandlesFX()[4], &band));
        EXPECT_FLOAT_EQ(band.fGain, 15.0f);
        EXPECT_FLOAT_EQ(band.fCenter, 1000.0f);
        EXPECT_FLOAT_EQ(band.fBandwidth, 18.0f);
        window.playback().ParaMusica(true);
        harness.close();  // the output is freed with the window, which completes the WAV file
    }

    const audiotest::Samples out = audiotest::readWav(wav);
    double start = -1;
    for (size_t i = 0; i < out.left.size(); ++i)
        if (std::abs(out.left[i]) > 0.01f) {
            start = double(i) / out.rate;
            break;
        }
    ASSERT_GE(start, 0) << "the tone reached the output";
    // The measurements start 0.3 s and 2.2 s after the first audible sample, on either side of the
    // move at about 1.3 s and before the 3 s tone ends.
    const double before = audiotest::toneAmplitude(out, 1000, start + 0.3, 0.5);
    const double after = audiotest::toneAmplitude(out, 1000, start + 2.2, 0.5);
    ASSERT_GT(before, 0.05);
    // 10 dB is an amplitude ratio of about 3.2, which leaves room below the 15 dB that were set.
    EXPECT_GT(20 * std::log10(after / before), 10.0) << "before " << before << " after " << after;
}
