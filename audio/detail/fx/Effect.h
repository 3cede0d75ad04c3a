#pragma once
// An effect on a channel's sound. process() runs on the output thread over interleaved stereo at
// the output rate and must neither block nor allocate; the parameter calls come from other threads
// and reach process() through a ParameterMailbox.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace audio::detail {

class Effect {
public:
    virtual ~Effect() = default;

    virtual void process(float* stereo, size_t frames) = 0;
    // Copy the parameter record of the effect's type in or out; set rejects values out of range.
    virtual void getParameters(void* record) const = 0;
    virtual bool setParameters(const void* record) = 0;

    // Output thread: what the effect remembers of the sound so far (filter state, delay lines,
    // gains on their way to a target), not its parameters. Saved before a stretch is processed, it
    // lets that stretch be processed again with new parameters, as if the first time had not been.
    // `memory` keeps its capacity, so once it has held the largest memory nothing is allocated.
    virtual void saveMemory(std::vector<unsigned char>& memory) const = 0;
    // Empty: as the effect was before it processed anything.
    virtual void restoreMemory(const std::vector<unsigned char>& memory) = 0;

    int priority = 0;
};

// Null for a type we do not have.
std::shared_ptr<Effect> createEffect(uint32_t type, int outputRate);

}  // namespace audio::detail
