// The equalizer window: its file, its controls and what they do to the effects.
#include "common/OrvUtil3.h"
#include "player/playback/EffectChain.h"
#include "player/playback/UnitEQ.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Runs the equalizer window against its settings file eq.orv and checks that positions are loaded,
// saved, reset and moved by mouse, wheel and keys. The file is removed before each test, so a test
// starts from neutral unless it writes the file itself or lets an earlier window save it. Bands
// run from 0 to 30 with 15 as neutral; the reverb bar is neutral at 20, and its label shows 20
// minus the position.
QString EqFile() { return GetConfigFolder() + QStringLiteral("eq.orv"); }

// A failed ASSERT leaves only this helper, and the calling test goes on.
void WriteEqFile(const QByteArray& text)
{
    QFile file(EqFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

class EqualizerWindow : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(EqFile()); }
    // A member of the fixture, so it outlives the equalizer windows that the tests create on the
    // stack with it as parent. They are gone before the owner could delete them as its children.
    QWidget owner;
    EffectChain effects;
};

}  // namespace

TEST_F(EqualizerWindow, AMissingFileStartsNeutralAndOutOfRangeValuesAreClamped)
{
    {
        TfrmEqualizador eq(&owner, effects);
        for (QScrollBar* bar : eq.ScrollBars)
            EXPECT_EQ(bar->value(), 15);
        EXPECT_EQ(eq.TrackBar4->value(), 20);
        EXPECT_EQ(eq.Label5->text(), "0");
    }
    // Keys count from 1 and ScrollBars from 0, so eq3 is ScrollBars[2]. 40 is cut to 30 and -3
    // raised to 0, "abc" falls back to 15, and EQ4 shows that the case of a key does not matter.
    WriteEqFile("[EQ]\r\neq3=40\r\nEQ4=-3\r\neq5=abc\r\nreverb=10\r\n");
    TfrmEqualizador eq(&owner, effects);
    EXPECT_EQ(eq.ScrollBars[2]->value(), 30);
    EXPECT_EQ(eq.ScrollBars[3]->value(), 0);
    EXPECT_EQ(eq.ScrollBars[4]->value(), 15);
    EXPECT_EQ(eq.TrackBar4->value(), 10);
    EXPECT_EQ(eq.Label5->text(), "10");
}

TEST_F(EqualizerWindow, PositionsSurviveBetweenRuns)
{
    {
        TfrmEqualizador eq(&owner, effects);
        eq.ScrollBars[0]->setValue(0);
        eq.ScrollBars[9]->setValue(30);
        eq.TrackBar4->setValue(0);
    }
    QFile file(EqFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("eq1=0\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("eq10=30\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("reverb=0\r\n")) << text.constData();

    TfrmEqualizador again(&owner, effects);
    EXPECT_EQ(again.ScrollBars[0]->value(), 0);
    EXPECT_EQ(again.ScrollBars[9]->value(), 30);
    EXPECT_EQ(again.TrackBar4->value(), 0);
    EXPECT_EQ(again.Label5->text(), "20");
}

TEST_F(EqualizerWindow, RestoringNeutralPositionsResetsEveryControl)
{
    TfrmEqualizador eq(&owner, effects);
    eq.ScrollBars[4]->setValue(3);
    eq.TrackBar4->setValue(5);
    eq.linkRestauraClick();
    for (QScrollBar* bar : eq.ScrollBars)
        EXPECT_EQ(bar->value(), 15);
    EXPECT_EQ(eq.TrackBar4->value(), 20);
    EXPECT_EQ(eq.Label5->text(), "0");
}

TEST_F(EqualizerWindow, TheCloseButtonOnlyHides)
{
    TfrmEqualizador eq(&owner, effects);
    bool hidden = false;
    QObject::connect(&eq, &TfrmEqualizador::hidden, [&] { hidden = true; });
    eq.show();
    // close returns false because the window refuses the close event; it hides and emits hidden
    // instead, so the object and its positions live on.
    EXPECT_FALSE(eq.close());
    EXPECT_FALSE(eq.isVisible());
    EXPECT_TRUE(hidden);
}

// A band is moved as any scroll bar is: a click on its track above or below the thumb, a turn of
// the wheel over it, and the arrow and page keys once a click has given it the focus; each moves
// it one step (0 at the top is the highest gain).
TEST_F(EqualizerWindow, BandsFollowTrackClicksTheWheelAndKeys)
{
    const auto click = [](QScrollBar* bar, int y) { QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, y)); };
    const auto wheel = [](QScrollBar* bar, int notches) {
        const QPointF middle(bar->width() / 2.0, bar->height() / 2.0);
        // Qt counts the wheel in eighths of a degree, and 120 is one notch of a common mouse
        // wheel. A positive value turns it up, which lowers the position from 15 to 14.
        QWheelEvent event(middle, bar->mapToGlobal(middle), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &event);
    };
    const auto keyAfterFocus = [](QScrollBar* bar, Qt::Key key) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
        bar->setValue(15);  // the click may land on the track; only the key counts here
        ASSERT_EQ(QApplication::focusWidget(), bar) << "a click leaves the band without the keyboard focus";
        QTest::keyClick(QApplication::focusWidget(), key);
    };
    const struct {
        const char* what;
        std::function<void(QScrollBar*)> act;
        int expected;
    } cases[] = {
        {"click on the track above the thumb", [&](QScrollBar* bar) { click(bar, 4); }, 14},
        {"click on the track below the thumb", [&](QScrollBar* bar) { click(bar, bar->height() - 4); }, 16},
        {"wheel turned up", [&](QScrollBar* bar) { wheel(bar, 1); }, 14},
        {"wheel turned down", [&](QScrollBar* bar) { wheel(bar, -1); }, 16},
        {"Up key", [&](QScrollBar* bar) { keyAfterFocus(bar, Qt::Key_Up); }, 14},
        {"Page Down key", [&](QScrollBar* bar) { keyAfterFocus(bar, Qt::Key_PageDown); }, 16},
    };
    TfrmEqualizador eq(&owner, effects);
    eq.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&eq));
    // focusWidget is null while no window of the program is active, so the key cases need the
    // window both exposed and active.
    eq.activateWindow();
    QScrollBar* bar = eq.ScrollBars[2];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to neutral for each case, so that 14 or 16 is exactly one step from the start.
        bar->setValue(15);
        c.act(bar);
        EXPECT_EQ(bar->value(), c.expected);
    }
}
