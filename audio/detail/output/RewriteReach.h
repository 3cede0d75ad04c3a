#pragma once
// How far back into the sound server's buffer a change may reach: everything that will be heard
// later than a safety margin from now. The server cannot take back what its sink is about to play;
// what it is told to replace too close to that is heard partly old, never lost or doubled, so the
// margin only covers the time the new mix takes to reach the server on a busy machine.

#include <cstddef>
#include <cstdint>

namespace audio::detail {

inline constexpr uint64_t kRewriteMarginUs = 60'000;

// `aheadUs`: how long until what was written last is heard (`behind`: the server already played
// past it). The frames at the end of what was written that may be replaced; 0: none.
constexpr size_t framesToRewrite(uint64_t aheadUs, bool behind, int rate) {
    if (behind || aheadUs <= kRewriteMarginUs || rate <= 0) return 0;
    return size_t((aheadUs - kRewriteMarginUs) * uint64_t(rate) / 1'000'000);
}

}  // namespace audio::detail
