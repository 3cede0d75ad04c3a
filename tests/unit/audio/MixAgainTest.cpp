// What the output needs to mix again what it holds when the volume or an effect changes: how far
// back it may reach, which kept blocks can be mixed again, and effects that take back their memory.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "audio/detail/HeardClock.h"
#include "audio/detail/MixHistory.h"
#include "audio/detail/fx/Effect.h"
#include "audio/detail/output/RewriteReach.h"

using namespace audio;
using namespace audio::detail;

namespace {

constexpr int kRate = 44100;

TEST(RewriteReach, ReplacesWhatIsHeardLaterThanTheMargin) {
    struct Case {
        uint64_t aheadUs;
        bool behind;
        int rate;
        size_t frames;
    } const cases[] = {
        {0, false, kRate, 0},
        {kRewriteMarginUs, false, kRate, 0},           // all of it is about to be heard
        {kRewriteMarginUs + 1'000'000, false, kRate, size_t(kRate)},
        {kRewriteMarginUs + 10'000, false, 48000, 480},
        {4'000'000, true, kRate, 0},                    // the server played past what was written
        {4'000'000, false, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(framesToRewrite(c.aheadUs, c.behind, c.rate), c.frames) << c.aheadUs << " us, rate " << c.rate;
}

TEST(HeardClockHeld, PlaysOnInRealTimeOnlyWhilePlaying) {
    using namespace std::chrono_literals;
    const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
    struct Case {
        uint64_t held;
        bool playing;
        std::chrono::microseconds elapsed;
        uint64_t left;
    } const cases[] = {
        {88200, true, 0us, 88200},
        {88200, true, 500ms, 88200 - 22050},
        {88200, true, 3s, 0},          // played out, never below nothing
        {88200, false, 3s, 88200},     // corked: held as it was
        {88200, true, -5ms, 88200},    // a clock read before the report
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeardClock::heldNow(c.held, c.playing, t0, t0 + c.elapsed, kRate), c.left)
            << c.held << (c.playing ? " playing " : " held ") << c.elapsed.count() << " us";
}

TEST(MixHistoryReach, NewestWholeBlocksUpToTheFramesAskedAndNoneBeyondOneThatCannotBeRedone) {
    struct Case {
        const char* name;
        std::vector<size_t> blocks;  // oldest first
        size_t kept;                 // frames the history keeps
        size_t asked;
        int stopAt;                  // a block that cannot be mixed again (-1: none)
        size_t first, frames;        // first block (of those kept) and frames mixed again
    } const cases[] = {
        {"all asked", {100, 100, 100}, 1000, 300, -1, 0, 300},
        {"more asked than kept", {100, 100, 100}, 1000, 5000, -1, 0, 300},
        {"starts at a block's start", {100, 100, 100}, 1000, 250, -1, 1, 200},
        {"less than the newest block", {100, 100, 100}, 1000, 99, -1, 3, 0},
        {"oldest dropped beyond the kept frames", {100, 100, 100, 100}, 250, 1000, -1, 0, 200},
        {"padding block of another size", {100, 37}, 1000, 137, -1, 0, 137},
        {"stops after a block that cannot be redone", {100, 100, 100}, 1000, 300, 1, 2, 100},
        {"newest cannot be redone", {100, 100, 100}, 1000, 300, 2, 3, 0},
        {"nothing kept", {}, 1000, 300, -1, 0, 0},
    };
    for (const auto& c : cases) {
        MixHistory history(c.kept);
        // Blocks appended after some were dropped again reuse the ring's slots.
        history.append(1);
        history.dropNewest();
        for (size_t frames : c.blocks) history.append(frames).addPart().frames = frames;
        // Marked after appending: the index counts the blocks kept.
        const size_t dropped = c.blocks.size() - history.blocks();
        const MixedBlock* unredoable = c.stopAt >= 0 ? &history.at(size_t(c.stopAt) - dropped) : nullptr;
        const auto span = history.newest(c.asked, [&](const MixedBlock& b) { return &b != unredoable; });
        EXPECT_EQ(span.first, c.first) << c.name;
        EXPECT_EQ(span.frames, c.frames) << c.name;
    }
}

TEST(MixHistoryReach, ClearedKeepsNothing) {
    MixHistory history(1000);
    for (int i = 0; i < 20; ++i) history.append(90);
    EXPECT_LE(history.frames(), 1000u);
    history.clear();
    EXPECT_EQ(history.blocks(), 0u);
    EXPECT_EQ(history.newest(1000, [](const MixedBlock&) { return true; }).frames, 0u);
}

std::vector<float> noise(size_t frames, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-0.5f, 0.5f);
    std::vector<float> samples(frames * 2);
    for (float& s : samples) s = value(random);
    return samples;
}

// An effect whose parameters change after a stretch was processed: the stretch processed again
// from the memory saved before it sounds exactly as if the new parameters had been there first.
struct EffectCase {
    const char* name;
    uint32_t type;
    std::function<void(Effect&)> before, after;
};

template <typename Params>
std::function<void(Effect&)> sets(Params params) {
    return [params](Effect& effect) { ASSERT_TRUE(effect.setParameters(&params)); };
}

const EffectCase kEffectCases[] = {
    {"EqualizerBand", FX_DX8_PARAMEQ, sets(DX8_PARAMEQ{1000.0f, 12.0f, 6.0f}), sets(DX8_PARAMEQ{1000.0f, 12.0f, -15.0f})},
    {"ReverbWithATail", FX_DX8_REVERB, sets(DX8_REVERB{0.0f, -3.0f, 1200.0f, 0.1f}),
     sets(DX8_REVERB{-6.0f, -20.0f, 800.0f, 0.5f})},
    {"ReverbTurnedOn", FX_DX8_REVERB, sets(DX8_REVERB{0.0f, -96.0f, 1200.0f, 0.1f}),
     sets(DX8_REVERB{0.0f, 0.0f, 1200.0f, 0.1f})},
    {"ReverbTurnedOff", FX_DX8_REVERB, sets(DX8_REVERB{0.0f, 0.0f, 1200.0f, 0.1f}),
     sets(DX8_REVERB{0.0f, -96.0f, 1200.0f, 0.1f})},
};

class EffectMemory : public testing::TestWithParam<EffectCase> {};

std::vector<float> processed(Effect& effect, std::vector<float> samples) {
    effect.process(samples.data(), samples.size() / 2);
    return samples;
}

TEST_P(EffectMemory, StretchProcessedAgainSoundsAsIfTheNewParametersCameFirst) {
    const EffectCase& c = GetParam();
    const std::vector<float> earlier = noise(20000, 1), stretch = noise(9000, 2), later = noise(3000, 3);

    auto expected = createEffect(c.type, kRate);
    c.before(*expected);
    processed(*expected, earlier);
    c.after(*expected);
    const std::vector<float> reference = processed(*expected, stretch), referenceLater = processed(*expected, later);

    auto effect = createEffect(c.type, kRate);
    c.before(*effect);
    processed(*effect, earlier);
    std::vector<unsigned char> memory;
    effect->saveMemory(memory);
    processed(*effect, stretch);
    c.after(*effect);
    effect->restoreMemory(memory);
    EXPECT_EQ(processed(*effect, stretch), reference);
    EXPECT_EQ(processed(*effect, later), referenceLater) << "what follows goes on from the stretch processed again";
}

TEST_P(EffectMemory, EmptyMemoryIsAFreshEffect) {
    const EffectCase& c = GetParam();
    const std::vector<float> earlier = noise(20000, 4), stretch = noise(5000, 5);
    auto fresh = createEffect(c.type, kRate);
    c.after(*fresh);
    const std::vector<float> reference = processed(*fresh, stretch);

    auto effect = createEffect(c.type, kRate);
    c.before(*effect);
    processed(*effect, earlier);
    c.after(*effect);
    effect->restoreMemory({});
    EXPECT_EQ(processed(*effect, stretch), reference);
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectMemory, testing::ValuesIn(kEffectCases),
                         [](const testing::TestParamInfo<EffectCase>& info) { return std::string(info.param.name); });

}  // namespace
