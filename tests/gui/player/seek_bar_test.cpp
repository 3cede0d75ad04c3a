// The seek bar: geometry, value and position, guards, the mouse, and the picture.
#include "player/playback/kivTracker.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Tracker {
    TkivTracker control;
    int events = 0;
    int lastValue = -1;

    Tracker(int width, int height)
    {
        control.resize(width, height);
        QObject::connect(&control, &TkivTracker::onChangedValue, [this](TkivTracker*, int value) {
            ++events;
            lastValue = value;
        });
        // A resize of a hidden widget is delivered when it shows.
        control.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&control));
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(at), QPointF(control.mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&control, &event);
    }
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton) { send(QEvent::MouseButtonPress, at, button, button); }
    void move(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
};

TEST(SeekBar, FreshControlGeometryAfterItsFirstResize)
{
    Tracker t(150, 24);
    EXPECT_EQ(t.control.TrackStart(), 15);
    EXPECT_EQ(t.control.TrackEnd(), 135);
    EXPECT_EQ(t.control.TrackRect(), (TkivRect{15, 9, 135, 15}));
    EXPECT_EQ(t.control.HitRect(), (TkivRect{15, 4, 135, 20}));
    EXPECT_EQ(t.control.Pos(), 15);
}

TEST(SeekBar, ThePlayersSeekBarGeometry)
{
    Tracker t(416, 17);
    t.control.setThumbHeight(10);
    t.control.setMaximum(300);
    t.control.setValue(150);
    EXPECT_EQ(t.control.TrackRect(), (TkivRect{15, 5, 401, 12}));
    EXPECT_EQ(t.control.HitRect(), (TkivRect{15, 3, 401, 14}));
    const int pos = t.control.Pos();
    EXPECT_EQ(pos, 15 + 193);
    t.control.Render();  // the thumb's rectangle is recomputed as the control paints
    EXPECT_EQ(t.control.ThumbRect(), (TkivRect{pos - 10, 3, pos + 10, 14}));
}

TEST(SeekBar, PositionToValueEndsAreExactAndHalvesGoToEven)
{
    // Width 40 leaves a track 10 pixels long (15..25); a maximum of 5 makes each pixel half a step.
    Tracker t(40, 24);
    t.control.setMaximum(5);
    struct Case {
        int offset;
        int value;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {3, 2}, {5, 2}, {7, 4}, {9, 4}};
    for (const Case& c : cases) {
        t.press({15 + c.offset, 12});
        t.release({15 + c.offset, 12});
        EXPECT_EQ(t.control.Value(), c.value) << "offset " << c.offset;
    }
    // The far end is reached by dragging onto it.
    t.press({16, 12});
    t.move({25, 12});
    EXPECT_EQ(t.control.Value(), 5);
}

TEST(SeekBar, ValueToPositionHalvesGoToEven)
{
    Tracker t(40, 24);
    t.control.setMaximum(4);
    struct Case {
        int value;
        int pos;
    };
    // Each step is 2.5 pixels of the 10-pixel track.
    const Case cases[] = {{0, 15}, {1, 17}, {2, 20}, {3, 23}, {4, 25}};
    for (const Case& c : cases) {
        t.control.setValue(c.value);
        EXPECT_EQ(t.control.Pos(), c.pos) << "value " << c.value;
    }
}

TEST(SeekBar, GuardsRefuseOutOfRangeAssignmentsAndRaiseNothing)
{
    Tracker t(150, 24);
    t.control.setMaximum(0);  // not above Minimum
    EXPECT_EQ(t.control.Maximum(), 100);
    t.control.setValue(101);
    t.control.setValue(-1);
    EXPECT_EQ(t.control.Value(), 0);
    t.control.setValue(60);
    EXPECT_EQ(t.control.Value(), 60);
    t.control.setMaximum(40);  // below Value: Value follows
    EXPECT_EQ(t.control.Maximum(), 40);
    EXPECT_EQ(t.control.Value(), 40);
    t.control.setMinimum(40);  // not below Maximum
    EXPECT_EQ(t.control.Minimum(), 0);
    t.control.setValue(10);
    t.control.setMinimum(20);  // above Value: Value follows
    EXPECT_EQ(t.control.Value(), 20);
    t.control.setThumbHeight(24);  // not less than the height
    EXPECT_EQ(t.control.ThumbHeight(), 16);
    t.control.setTrackHeight(24);  // not less than the thickness
    EXPECT_EQ(t.control.TrackHeight(), 6);
    EXPECT_EQ(t.events, 0);
}

TEST(SeekBar, OnlyAPressInsideTheHitRectStartsADrag)
{
    Tracker t(150, 24);  // HitRect (15, 4, 135, 20)
    struct Case {
        QPoint at;
        Qt::MouseButton button;
        bool drags;
    };
    const Case cases[] = {
        {{15, 4}, Qt::LeftButton, true},    // top-left corner of the hit area
        {{134, 19}, Qt::LeftButton, true},  // last pixel inside
        {{70, 5}, Qt::LeftButton, true},    // just above the track, inside the hit area
        {{70, 3}, Qt::LeftButton, false},   // above the hit area
        {{70, 20}, Qt::LeftButton, false},  // below it
        {{14, 12}, Qt::LeftButton, false},  // on the thumb, left of the track start
        {{135, 12}, Qt::LeftButton, false}, // at the track end
        {{70, 12}, Qt::RightButton, false},
    };
    for (const Case& c : cases) {
        const int before = t.events;
        t.press(c.at, c.button);
        EXPECT_EQ(t.control.Dragging(), c.drags) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(t.events - before, c.drags ? 1 : 0);
        t.release(c.at);
        EXPECT_FALSE(t.control.Dragging());
    }
}

TEST(SeekBar, DragPastBothEndsGivesTheLimitsAndEveryMoveReports)
{
    Tracker t(416, 17);
    t.control.setThumbHeight(10);
    t.control.setMaximum(300);
    const int start = t.control.TrackStart();
    const int end = t.control.TrackEnd();
    t.press({start + 193, 8});
    EXPECT_EQ(t.lastValue, 150);
    t.move({end + 50, 40});  // off the control, also across the axis
    EXPECT_EQ(t.control.Value(), 300);
    EXPECT_EQ(t.control.Pos(), end);
    const int events = t.events;
    t.move({end + 80, 8});  // the same value is reported again
    EXPECT_EQ(t.events, events + 1);
    EXPECT_EQ(t.lastValue, 300);
    t.move({-100, 8});
    EXPECT_EQ(t.control.Value(), 0);
    EXPECT_EQ(t.control.Pos(), start);
    t.release({-100, 8});
    const int afterRelease = t.events;
    t.move({start + 100, 8});
    EXPECT_EQ(t.events, afterRelease);
    EXPECT_EQ(t.control.Value(), 0);
}

TEST(SeekBar, TrackFollowsThePositionWhenAsked)
{
    EXPECT_EQ(kivTrackPaintColor(QColor(0x80, 0x80, 0x80), true, 50, 0, 100), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(kivTrackPaintColor(QColor(0x80, 0x80, 0x80), true, 0, 0, 100), QColor(0, 0, 0));
    EXPECT_EQ(kivTrackPaintColor(QColor(0x12, 0x34, 0x56), true, 100, 0, 100), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(kivTrackPaintColor(QColor(0x80, 0x80, 0x80), false, 50, 0, 100), QColor(0x80, 0x80, 0x80));

    Tracker t(150, 24);
    t.control.setTrackPositionColor(true);
    t.control.setValue(50);
    t.control.setShowCaption(false);
    const QImage picture = t.control.Render();
    // Inside the track's frame, away from the thumb (centred at x = 75).
    EXPECT_EQ(QColor(picture.pixel(30, 12)), QColor(0x40, 0x40, 0x40));
    // The sunken frame: black on top, the highlight at the bottom.
    EXPECT_EQ(QColor(picture.pixel(30, 9)), QColor(Qt::black));
    EXPECT_EQ(QColor(picture.pixel(0, 0)), t.control.BackColor());
}

TEST(SeekBar, CaptionIsTheValueInTheThumb)
{
    TkivPicture picture;
    picture.size = QSize(60, 24);
    picture.backColor = Qt::white;
    picture.trackRect = {10, 9, 50, 15};
    picture.trackColor = Qt::gray;
    picture.thumbRect = {20, 2, 40, 22};
    picture.thumbColor = Qt::white;
    picture.showCaption = true;
    picture.caption = QStringLiteral("7");
    picture.captionColor = Qt::black;
    const QImage image = kivRender(picture);
    bool inkInThumb = false;
    for (int y = 3; y < 21; ++y)
        for (int x = 21; x < 39; ++x)
            inkInThumb |= qGray(image.pixel(x, y)) < 128;
    EXPECT_TRUE(inkInThumb);
    picture.showCaption = false;
    const QImage bare = kivRender(picture);
    EXPECT_EQ(bare.pixel(30, 12), QColor(Qt::white).rgba());
}

}  // namespace
