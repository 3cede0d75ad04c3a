#pragma once
// A small room reverb: four damped feedback combs in parallel and two all-pass diffusers in
// series per side. The dry sound passes through unchanged (times the input gain); the mix sets the
// level of the added tail, and -96 dB means no tail at all. Level changes glide over ~20 ms so a
// moving slider does not click.

#include <array>
#include <vector>

#include "audio/Audio.h"
#include "audio/detail/ParameterMailbox.h"
#include "audio/detail/fx/Effect.h"

namespace audio::detail {

class Reverb : public Effect {
public:
    explicit Reverb(int rate);

    void process(float* stereo, size_t frames) override;
    void getParameters(void* record) const override;
    bool setParameters(const void* record) override;
    void saveMemory(std::vector<unsigned char>& memory) const override;
    void restoreMemory(const std::vector<unsigned char>& memory) override;

    static bool valid(const DX8_REVERB& params);

private:
    static constexpr int kCombs = 4;
    static constexpr int kAllPasses = 2;

    struct DelayLine {
        std::vector<float> samples;
        size_t at = 0;
        float feedback = 0;
        float damped = 0;  // comb only: the low-passed value fed back
    };
    struct Side {
        std::array<DelayLine, kCombs> combs;
        std::array<DelayLine, kAllPasses> allPasses;
    };

    void apply(const DX8_REVERB& params);
    float tail(Side& side, float in);
    void clearTails();
    bool tailsSilent() const;

    const int rate_;
    ParameterMailbox<DX8_REVERB> params_;
    // Output thread only:
    std::array<Side, 2> sides_;
    float damping_ = 0;
    float inGain_ = 1, targetInGain_ = 1;
    float wetGain_ = 0, targetWetGain_ = 0;
    float glide_;
    bool started_ = false;
};

}  // namespace audio::detail
