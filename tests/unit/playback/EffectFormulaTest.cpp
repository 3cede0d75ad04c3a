// Equalizer positions to gains and reverb mix.
#include "player/playback/EffectChain.h"

#include <gtest/gtest.h>

TEST(EffectFormulas, BandPositionsGiveTheirGains)
{
    const struct { int position; float gain; } cases[] = {{0, 15}, {15, 0}, {30, -15}, {10, 5}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GanhoDaBanda(c.position), c.gain) << c.position;
}

TEST(EffectFormulas, ReverbPositionsGiveTheirMix)
{
    const struct { int position; float mix; } cases[] = {{20, -96}, {10, -12}, {0, 0}, {5, -1.5f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MixDoReverb(c.position), c.mix) << c.position;
}
