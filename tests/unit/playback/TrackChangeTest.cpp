// What plays after a track ends.
#include "player/playback/TrackChange.h"

#include <gtest/gtest.h>

#include <set>

namespace {
using Action = TrackChangeDecision::Action;
}

// Several flags are on at once in the first cases to prove their order: never change, repeat one,
// random, then repeat list. The flags in each row stand in that order.
TEST(TrackChange, TheFirstFlagThatIsOnDecides)
{
    // A fixed draw makes the random case predictable: whatever the range, row 3 comes out.
    const auto drawThree = [](int) { return 3; };
    const struct {
        const char* name;
        TrackChangeFlags flags;
        // A `playing` of -1 means that the entry is no longer in the list. It may also lie past
        // the end when the list shrank: 7 of 5 is treated like the last row and wraps to 0 with
        // repeat list.
        int playing, count;
        Action action;
        int row;
    } cases[] = {
        {"never change wins over all", {true, true, true, true}, 2, 5, Action::StopByRule, -1},
        {"repeat one wins over random", {false, true, true, true}, 2, 5, Action::Play, 2},
        {"random", {false, false, true, false}, 4, 5, Action::Play, 3},
        {"next row", {false, false, false, false}, 1, 5, Action::Play, 2},
        {"last row wraps with repeat list", {false, false, false, true}, 4, 5, Action::Play, 0},
        {"last row stops without it", {false, false, false, false}, 4, 5, Action::StopAtEnd, -1},
        {"one-row list wraps to itself", {false, false, false, true}, 0, 1, Action::Play, 0},
        {"a list emptied meanwhile stops", {false, false, false, true}, 3, 0, Action::StopAtEnd, -1},
        {"a playing row past a shrunk list counts as the end", {false, false, false, true}, 7, 5, Action::Play, 0},
        {"the entry left the list while it played: the first row is next", {false, false, false, false}, -1, 5, Action::Play, 0},
        {"the entry left the list while it played: nothing to repeat", {false, true, false, true}, -1, 5, Action::StopAtEnd, -1},
    };
    for (const auto& c : cases) {
        const TrackChangeDecision d = EscolheProximaFaixa(c.flags, c.playing, c.count, drawThree);
        EXPECT_EQ(d.action, c.action) << c.name;
        // The row has a meaning only when something is to play; the -1 in the stopping cases is
        // not compared.
        if (c.action == Action::Play) {
            EXPECT_EQ(d.row, c.row) << c.name;
        }
    }
}

TEST(TrackChange, RandomOrderCanDrawEveryRowTheLastOneIncluded)
{
    // The other flags keep their defaults, so random order is what decides.
    TrackChangeFlags flags;
    flags.aleatorio = true;
    std::set<int> drawn;
    int next = 0;
    for (int i = 0; i < 4; ++i) {
        // Stands in for the random source by counting up: four calls with n = 4 return 0, 1, 2 and
        // 3. The playing row is 3, so the draw may also return the row that has just ended.
        const auto d = EscolheProximaFaixa(flags, 3, 4, [&](int n) {
            EXPECT_EQ(n, 4) << "the draw spans the whole list";
            return next++ % n;
        });
        drawn.insert(d.row);
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3}));
}

// With nothing selected, both directions give row 0; previous does not wrap to the last row from
// there.
TEST(TrackChange, NextAndPreviousWrapRoundTheList)
{
    const struct {
        const char* name;
        int selected, count;
        int next, previous;
    } cases[] = {
        {"middle row", 2, 5, 3, 1},
        {"first row: previous wraps to the last", 0, 5, 1, 4},
        {"last row: next wraps to the first", 4, 5, 0, 3},
        {"no selection starts at the first", -1, 5, 0, 0},
        {"one row", 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextRow(c.selected, c.count), c.next) << c.name;
        EXPECT_EQ(previousRow(c.selected, c.count), c.previous) << c.name;
    }
}

// Seconds left go in, milliseconds to wait come out, with ticks 250 ms apart; -1 means no extra
// look. A wait is rounded up, so 0.2481 s (248.1 ms) gives 249, and is at least 10, so 0.002 s
// gives 10 and not 2. At exactly 0.25 s the tick itself is in time.
TEST(TrackChange, ATrackHeardToEndBeforeTheNextTickIsLookedAtThen)
{
    const struct {
        const char* name;
        double left;
        int ms;
    } cases[] = {
        {"the length is not known", -1.0, -1},
        {"the next tick comes first", 0.3, -1},
        {"ends just at the next tick", 0.25, -1},
        {"ends before the next tick", 0.12, 120},
        {"a part of a ms is waited out", 0.2481, 249},
        {"at the end, still sounding: a little later", 0.0, 10},
        {"almost at the end", 0.002, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(msUntilEndLook(c.left, 250), c.ms) << c.name;
}
