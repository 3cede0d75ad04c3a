#pragma once
// What the mixer gave the output lately, block by block: each channel's sound before its effects
// and what those effects remembered at the block's start. From it, the part of the output's buffer
// that has not been heard yet can be mixed again when the volume or an effect changes, so the
// sound server may hold seconds of sound and a change is still heard at once.
//
// Output thread only (whichever thread renders); nothing is allocated once the blocks have been
// used once, unless more channels or effects play than before.

#include <cstddef>
#include <functional>
#include <vector>

namespace audio::detail {

class Channel;
class Effect;

// One channel's share of a block.
struct MixedPart {
    const Channel* channel = nullptr;  // compared, never followed
    size_t frames = 0;                 // of sound it gave
    std::vector<float> dry;            // interleaved stereo, before its effects
    std::vector<const Effect*> effects;
    std::vector<std::vector<unsigned char>> memories;  // of `effects`, at the block's start
    size_t effectCount = 0;
};

struct MixedBlock {
    size_t frames = 0;  // as handed to the output: silence after a stream's end counts
    size_t partCount = 0;
    std::vector<MixedPart> parts;

    MixedPart& addPart();
};

class MixHistory {
public:
    explicit MixHistory(size_t keptFrames) : keptFrames_(keptFrames) {}

    // A new block, the newest; the oldest go so that no more than keptFrames are kept.
    MixedBlock& append(size_t frames);
    void dropNewest();
    void clear();

    size_t blocks() const { return count_; }
    size_t frames() const { return frames_; }
    MixedBlock& at(size_t index);  // 0: the oldest
    const MixedBlock& at(size_t index) const;

    // The newest blocks that can be mixed again, at most `frames` frames of them (mixing starts at
    // a block's start): from block `first` to the newest, `frames` frames in all. A block that
    // cannot be mixed again (`redoable` says no) stops the reach back.
    struct Span {
        size_t first = 0;
        size_t frames = 0;
    };
    Span newest(size_t frames, const std::function<bool(const MixedBlock&)>& redoable) const;

private:
    const size_t keptFrames_;
    std::vector<MixedBlock> slots_;  // a ring: `count_` blocks from `first_`
    size_t first_ = 0;
    size_t count_ = 0;
    size_t frames_ = 0;
};

}  // namespace audio::detail
