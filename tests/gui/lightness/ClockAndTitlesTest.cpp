// While a track plays, the clock's timer keeps the clock, the seek bar and the titles right: a
// new second shows at once, and the titles follow the playing entry when the list changes.
#include "AudioTestSupport.h"
#include "ShownWindow.h"
#include "common/OrvUtil3.h"
#include "platform/FitLabel.h"
#include "platform/ListBox.h"
#include "player/playback/Playback.h"
#include "player/playback/kivTracker.h"
#include "player/window/Tfrorv3.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ClockAndTitles : public ShownWindow {};

TEST_F(ClockAndTitles, EachSecondShowsOnTheClockAndTheSeekBar)
{
    // Eight seconds at four times the speed: two seconds of the test.
    const QString track = QString::fromStdString(audiotest::makeTone("clock.mp3", 440, 8.0, "-c:a libmp3lame -b:a 128k"));
    harness.setRows(WindowHarness::Page::Music, {track});
    window->playback().VaiTocar(track);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->playback().temporiza().isActive(); }, 5000));
    EXPECT_EQ(window->playback().temporiza().interval(), 250);

    // Every second the track passes shows on both, in order, the clock as the seek bar says.
    std::vector<int> seen;
    const bool reachedTheFifthSecond = QTest::qWaitFor([&] {
        const int second = harness.seekBar().Value();
        if (seen.empty() || seen.back() != second) {
            seen.push_back(second);
            // Before the first tick the clock still shows its idle text.
            if (second > 0) {
                EXPECT_EQ(harness.component<QLabel>("segcur")->text(), FormatSeconds(second)) << "at second " << second;
            }
        }
        return second >= 5;
    }, 10000);
    ASSERT_TRUE(reachedTheFifthSecond);
    ASSERT_FALSE(seen.empty());
    EXPECT_GE(seen.back(), 5);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], seen[i - 1] + 1) << "a second was skipped";
    window->playback().ParaMusica(true);
}

TEST_F(ClockAndTitles, TheTitlesFollowThePlayingEntryWhenTheListChanges)
{
    const QString track = QString::fromStdString(audiotest::makeTone("titled.mp3", 440, 8.0, "-c:a libmp3lame -b:a 128k"));
    const QString other = QString::fromStdString(audiotest::makeTone("other.mp3", 660, 0.5, "-c:a libmp3lame -b:a 128k"));
    harness.setRows(WindowHarness::Page::Music, {track});
    window->playback().VaiTocar(track);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->playback().temporiza().isActive(); }, 5000));
    const QString name = GetDisplayName(track);
    EXPECT_EQ(harness.caption(), NomeDoPrograma + " - (1) " + name);

    // A row above the playing one: the playing entry is now the second.
    harness.setRows(WindowHarness::Page::Music, {other, track});
    harness.setPlayingRow(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.caption() == NomeDoPrograma + " - (2) " + name; }, 2000))
        << harness.caption().toStdString();
    EXPECT_EQ(qApp->property("applicationTitle").toString(), "2 - " + name + " - " + NomeDoPrograma);

    // The playing row's text replaced: the titles show the new entry's name.
    harness.list(WindowHarness::Page::Music).Items().set(1, other);
    const QString otherName = GetDisplayName(other);
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.caption() == NomeDoPrograma + " - (2) " + otherName; }, 2000))
        << harness.caption().toStdString();
    window->playback().ParaMusica(true);
    EXPECT_EQ(harness.caption(), NomeDoPrograma);
}

// The clock draws each character from glyphs laid out once; what it shows must be what drawing the
// whole text with the fitted font shows, including texts too long for the clock.
TEST_F(ClockAndTitles, TheClockDrawsItsTextAsPlainTextWouldAtTheFittedSize)
{
    struct Case { const char* text; };
    const Case cases[] = {{"00:00"}, {"03:27"}, {"-59:59"}, {"1:02:03"}, {"-12:34:56"}, {"88:88:88:88"}};
    for (auto* clock : {harness.component<platform::FitLabel>("segcur"), harness.component<platform::FitLabel>("secmax")}) {
        ASSERT_NE(clock, nullptr);
        for (const Case& c : cases) {
            clock->setText(QString::fromLatin1(c.text));
            const QImage drawn = clock->grab().toImage().convertToFormat(QImage::Format_RGB32);

            QImage expected(drawn.size(), QImage::Format_RGB32);
            expected.setDevicePixelRatio(drawn.devicePixelRatio());
            {
                // The same background, then the text as one run.
                QPainter painter(&expected);
                painter.drawImage(QPoint(0, 0), drawn);
                clock->setText(QString());
                const QImage empty = clock->grab().toImage().convertToFormat(QImage::Format_RGB32);
                painter.drawImage(QPoint(0, 0), empty);
                clock->setText(QString::fromLatin1(c.text));
                painter.setFont(clock->fittedFont());
                painter.setPen(clock->palette().color(clock->foregroundRole()));
                painter.drawText(clock->contentsRect(), int(clock->alignment()) | Qt::TextSingleLine, clock->text());
            }
            int differing = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    differing += drawn.pixel(x, y) != expected.pixel(x, y);
            // Anti-aliased edges may round differently; a misplaced or missing glyph differs by far more.
            EXPECT_LE(differing, drawn.width() * drawn.height() / 50)
                << c.text << " on the " << clock->objectName().toStdString() << " clock";
        }
    }
}

}  // namespace
