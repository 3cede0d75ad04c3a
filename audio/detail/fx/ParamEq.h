#pragma once
// One parametric equalizer band: a peaking biquad (centre Hz, bandwidth in semitones, gain dB).
// New coefficients replace the old ones without touching the filter's memory, so moving a band
// while playing does not click.

#include <array>

#include "audio/Audio.h"
#include "audio/detail/ParameterMailbox.h"
#include "audio/detail/fx/Effect.h"

namespace audio::detail {

class ParamEq : public Effect {
public:
    explicit ParamEq(int rate);

    void process(float* stereo, size_t frames) override;
    void getParameters(void* record) const override;
    bool setParameters(const void* record) override;
    void saveMemory(std::vector<unsigned char>& memory) const override;
    void restoreMemory(const std::vector<unsigned char>& memory) override;

    static bool valid(const DX8_PARAMEQ& params, int rate);

private:
    struct Coefficients {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };
    static Coefficients design(const DX8_PARAMEQ& params, int rate);
    // True (and the memory cleared) once the filter's memory has died away.
    bool settled();

    const int rate_;
    ParameterMailbox<DX8_PARAMEQ> params_;
    // Output thread only:
    Coefficients coefficients_;
    bool flat_ = true;
    std::array<std::array<double, 2>, 2> state_{};  // per channel, transposed direct form II
};

}  // namespace audio::detail
