// While a track plays, the clock's timer keeps the clock, the seek bar and the titles right: a
// new second shows at once, and the titles follow the playing entry when the list changes.
#include "AudioTestSupport.h"
#include "ShownWindow.h"
#include "common/OrvUtil3.h"
#include "platform/ListBox.h"
#include "player/kivTracker.h"
#include "player/principal/Tfrorv3.h"

#include <QApplication>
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
    window->lista->Items().setItems({track});
    window->VaiTocar(track);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->temporiza->isActive(); }, 5000));
    EXPECT_EQ(window->temporiza->interval(), 250);

    // Every second the track passes shows on both, in order, the clock as the seek bar says.
    std::vector<int> seen;
    QTest::qWaitFor([&] {
        const int second = kivTracker1->Value();
        if (seen.empty() || seen.back() != second) {
            seen.push_back(second);
            // Before the first tick the clock still shows its idle text.
            if (second > 0)
                EXPECT_EQ(window->segcur->text(), FormatSeconds(second)) << "at second " << second;
        }
        return second >= 5;
    }, 10000);
    ASSERT_FALSE(seen.empty());
    EXPECT_GE(seen.back(), 5);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], seen[i - 1] + 1) << "a second was skipped";
    window->ParaMusica(true);
}

TEST_F(ClockAndTitles, TheTitlesFollowThePlayingEntryWhenTheListChanges)
{
    const QString track = QString::fromStdString(audiotest::makeTone("titled.mp3", 440, 8.0, "-c:a libmp3lame -b:a 128k"));
    const QString other = QString::fromStdString(audiotest::makeTone("other.mp3", 660, 0.5, "-c:a libmp3lame -b:a 128k"));
    window->lista->Items().setItems({track});
    window->VaiTocar(track);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->temporiza->isActive(); }, 5000));
    const QString name = GetDisplayName(track);
    EXPECT_EQ(window->windowTitle(), NomeDoPrograma + " - (1) " + name);

    // A row above the playing one: the playing entry is now the second.
    window->lista->Items().setItems({other, track});
    MusicaQTaTocando = 1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == NomeDoPrograma + " - (2) " + name; }, 2000))
        << window->windowTitle().toStdString();
    EXPECT_EQ(qApp->property("applicationTitle").toString(), "2 - " + name + " - " + NomeDoPrograma);

    // The playing row's text replaced: the titles show the new entry's name.
    window->lista->Items().setItems({other, other});
    const QString otherName = GetDisplayName(other);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == NomeDoPrograma + " - (2) " + otherName; }, 2000))
        << window->windowTitle().toStdString();
    window->ParaMusica(true);
    EXPECT_EQ(window->windowTitle(), NomeDoPrograma);
}

}  // namespace
