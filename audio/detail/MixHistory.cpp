/*
 * Keeps recent blocks in a ring that grows only when every slot is in use. A dropped block leaves
 * its vectors in the slot for a later append to reuse. Growth can move elements, so a reference
 * from append or addPart holds only until the next such call.
 */
#include "audio/detail/MixHistory.h"

#include <algorithm>

namespace audio::detail {

MixedPart& MixedBlock::addPart() {
    if (partCount == parts.size()) parts.emplace_back();
    MixedPart& part = parts[partCount++];
    part.channel = nullptr;
    part.frames = 0;
    part.effectCount = 0;
    return part;
}

MixedBlock& MixHistory::append(size_t frames) {
    // The loop also ends on an empty ring, so a block longer than keptFrames_ is still stored,
    // alone.
    while (count_ > 0 && frames_ + frames > keptFrames_) {
        frames_ -= slots_[first_].frames;
        first_ = (first_ + 1) % slots_.size();
        --count_;
    }
    if (count_ == slots_.size()) {
        // Full ring: make it one longer, oldest first, so the new slot follows the newest.
        std::rotate(slots_.begin(), slots_.begin() + std::ptrdiff_t(first_), slots_.end());
        first_ = 0;
        slots_.emplace_back();
    }
    MixedBlock& block = slots_[(first_ + count_) % slots_.size()];
    ++count_;
    block.frames = frames;
    block.partCount = 0;
    frames_ += frames;
    return block;
}

void MixHistory::dropNewest() {
    if (count_ == 0) return;
    frames_ -= at(count_ - 1).frames;
    --count_;
}

void MixHistory::clear() {
    first_ = 0;
    count_ = 0;
    frames_ = 0;
}

MixedBlock& MixHistory::at(size_t index) { return slots_[(first_ + index) % slots_.size()]; }
const MixedBlock& MixHistory::at(size_t index) const { return slots_[(first_ + index) % slots_.size()]; }

// Takes whole blocks only: of three blocks of 512, asking for 1200 gives the last two, 1024
// frames. When the newest does not qualify, first equals count_.
MixHistory::Span MixHistory::newest(size_t frames, const std::function<bool(const MixedBlock&)>& redoable) const {
    Span span{count_, 0};
    while (span.first > 0) {
        const MixedBlock& block = at(span.first - 1);
        if (span.frames + block.frames > frames || !redoable(block)) break;
        span.frames += block.frames;
        --span.first;
    }
    return span;
}

}  // namespace audio::detail
