#pragma once
// The inverse MDCT of one block size, through a DCT-IV computed with a complex FFT of a quarter
// of the block's length.

#include <vector>

namespace audio::detail::vorbis {

class Imdct {
public:
    // `size` is the block's length in samples: a power of two, 64 to 8192.
    explicit Imdct(int size);
    int size() const { return size_; }

    // `size`/2 coefficients in, `size` samples out (not yet windowed).
    void transform(const float* coefficients, float* samples);

private:
    void fft();

    int size_;
    int quarter_;  // the FFT's length
    std::vector<float> twiddleRe_, twiddleIm_;  // before and after the FFT
    std::vector<float> stageRe_, stageIm_;      // each FFT stage's twiddles, one run per stage
    std::vector<int> reversed_;
    std::vector<float> re_, im_, even_, odd_;
};

}  // namespace audio::detail::vorbis
