#include "audio/detail/vorbis/Imdct.h"

#include <cmath>
#include <numbers>

namespace audio::detail::vorbis {

Imdct::Imdct(int size) : size_(size), quarter_(size / 4) {
    const int half = size / 2;
    const double pi = std::numbers::pi;
    twiddleRe_.resize(size_t(quarter_));
    twiddleIm_.resize(size_t(quarter_));
    for (int k = 0; k < quarter_; ++k) {
        const double angle = -pi * (k + 0.125) / half;
        twiddleRe_[size_t(k)] = float(std::cos(angle));
        twiddleIm_[size_t(k)] = float(std::sin(angle));
    }
    for (int span = 2; span <= quarter_; span *= 2) {
        for (int j = 0; j < span / 2; ++j) {
            const double angle = -2 * pi * j / span;
            stageRe_.push_back(float(std::cos(angle)));
            stageIm_.push_back(float(std::sin(angle)));
        }
    }
    int bits = 0;
    while ((1 << bits) < quarter_) ++bits;
    reversed_.resize(size_t(quarter_));
    for (int i = 0; i < quarter_; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
        reversed_[size_t(i)] = r;
    }
    re_.resize(size_t(quarter_));
    im_.resize(size_t(quarter_));
}

namespace {
// One radix-2 pass over runs of `half` butterflies; kept apart so the loop vectorises.
void butterflies(float* __restrict aRe, float* __restrict aIm, float* __restrict bRe, float* __restrict bIm,
                 const float* __restrict wRe, const float* __restrict wIm, int half) {
    for (int j = 0; j < half; ++j) {
        const float tRe = bRe[j] * wRe[j] - bIm[j] * wIm[j];
        const float tIm = bRe[j] * wIm[j] + bIm[j] * wRe[j];
        bRe[j] = aRe[j] - tRe;
        bIm[j] = aIm[j] - tIm;
        aRe[j] += tRe;
        aIm[j] += tIm;
    }
}
}  // namespace

void Imdct::fft() {
    const int n = quarter_;
    float* re = re_.data();
    float* im = im_.data();
    // The first two passes together: their twiddles are 1 and -i, nothing to multiply.
    for (int g = 0; g < n; g += 4) {
        const float r0 = re[g] + re[g + 1], i0 = im[g] + im[g + 1];
        const float r1 = re[g] - re[g + 1], i1 = im[g] - im[g + 1];
        const float r2 = re[g + 2] + re[g + 3], i2 = im[g + 2] + im[g + 3];
        const float r3 = re[g + 2] - re[g + 3], i3 = im[g + 2] - im[g + 3];
        re[g] = r0 + r2, im[g] = i0 + i2;
        re[g + 2] = r0 - r2, im[g + 2] = i0 - i2;
        re[g + 1] = r1 + i3, im[g + 1] = i1 - r3;
        re[g + 3] = r1 - i3, im[g + 3] = i1 + r3;
    }
    const float* stageRe = stageRe_.data() + 3;  // past the first two passes' twiddles
    const float* stageIm = stageIm_.data() + 3;
    for (int span = 8; span <= n; span *= 2) {
        const int half = span / 2;
        for (int group = 0; group < n; group += span)
            butterflies(re + group, im + group, re + group + half, im + group + half, stageRe, stageIm, half);
        stageRe += half;
        stageIm += half;
    }
}

void Imdct::transform(const float* x, float* y) {
    const int half = size_ / 2;  // M, the coefficients
    // A DCT-IV of the M coefficients: pairs of them as complex values, turned, transformed and
    // turned again; even outputs are the real parts, odd ones (from the end) the imaginary.
    for (int k = 0; k < quarter_; ++k) {
        const float a = x[2 * k];
        const float b = x[half - 1 - 2 * k];
        const float c = twiddleRe_[size_t(k)];
        const float s = twiddleIm_[size_t(k)];
        const int to = reversed_[size_t(k)];
        re_[size_t(to)] = a * c - b * s;
        im_[size_t(to)] = a * s + b * c;
    }
    fft();
    // u[2m] is the real part of each result turned back, u[M-1-2m] minus its imaginary part; the
    // block is u unfolded: y[i] = u[i+q] for i < q, -u[3q-1-i] up to 3q, -u[i-3q] after.
    const int q = quarter_;
    for (int m = 0; m < q; ++m) {
        const float a = re_[size_t(m)];
        const float b = im_[size_t(m)];
        const float c = twiddleRe_[size_t(m)];
        const float s = twiddleIm_[size_t(m)];
        const int even = 2 * m;
        const int odd = half - 1 - 2 * m;
        const float evenValue = a * c - b * s;
        const float oddValue = -(a * s + b * c);
        y[3 * q - 1 - even] = -evenValue;
        y[3 * q - 1 - odd] = -oddValue;
        if (even < q) y[3 * q + even] = -evenValue;
        else y[even - q] = evenValue;
        if (odd < q) y[3 * q + odd] = -oddValue;
        else y[odd - q] = oddValue;
    }
}

}  // namespace audio::detail::vorbis
