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
    even_.resize(size_t(quarter_));
    odd_.resize(size_t(quarter_));
    im_.resize(size_t(quarter_));
}

namespace {
// One radix-2 pass over a run of `half` butterflies, from natural order towards bit-reversed;
// kept apart so the loop vectorises.
void butterflies(float* __restrict aRe, float* __restrict aIm, float* __restrict bRe, float* __restrict bIm,
                 const float* __restrict wRe, const float* __restrict wIm, int half) {
    for (int j = 0; j < half; ++j) {
        const float dRe = aRe[j] - bRe[j];
        const float dIm = aIm[j] - bIm[j];
        aRe[j] += bRe[j];
        aIm[j] += bIm[j];
        bRe[j] = dRe * wRe[j] - dIm * wIm[j];
        bIm[j] = dRe * wIm[j] + dIm * wRe[j];
    }
}
// Coefficient 2k and coefficient M-1-2k as one complex value, turned by the twiddle. The even and
// odd coefficients are parted first, so every loop reads in plain runs and vectorises.
void turnPairs(const float* __restrict x, const float* __restrict c, const float* __restrict s,
               float* __restrict even, float* __restrict odd, float* __restrict re, float* __restrict im, int count) {
    for (int k = 0; k < count; ++k) {
        even[k] = x[2 * k];
        odd[k] = x[2 * k + 1];
    }
    for (int k = 0; k < count; ++k) {
        const float a = even[k];
        const float b = odd[count - 1 - k];
        re[k] = a * c[k] - b * s[k];
        im[k] = a * s[k] + b * c[k];
    }
}
}  // namespace

void Imdct::fft() {
    // Decimation in frequency: the input in order, the output in bit-reversed order.
    const int n = quarter_;
    float* re = re_.data();
    float* im = im_.data();
    const float* stageRe = stageRe_.data() + stageRe_.size();
    const float* stageIm = stageIm_.data() + stageIm_.size();
    for (int span = n; span >= 8; span /= 2) {
        const int half = span / 2;
        stageRe -= half;
        stageIm -= half;
        for (int group = 0; group < n; group += span)
            butterflies(re + group, im + group, re + group + half, im + group + half, stageRe, stageIm, half);
    }
    // The last two passes together: their twiddles are 1 and -i, nothing to multiply.
    for (int g = 0; g < n; g += 4) {
        const float r0 = re[g] + re[g + 2], i0 = im[g] + im[g + 2];
        const float r2 = re[g] - re[g + 2], i2 = im[g] - im[g + 2];
        const float r1 = re[g + 1] + re[g + 3], i1 = im[g + 1] + im[g + 3];
        // (x1 - x3) turned by -i
        const float r3 = im[g + 1] - im[g + 3], i3 = re[g + 3] - re[g + 1];
        re[g] = r0 + r1, im[g] = i0 + i1;
        re[g + 1] = r0 - r1, im[g + 1] = i0 - i1;
        re[g + 2] = r2 + r3, im[g + 2] = i2 + i3;
        re[g + 3] = r2 - r3, im[g + 3] = i2 - i3;
    }
}

void Imdct::transform(const float* x, float* y) {
    const int q = quarter_;
    // A DCT-IV of the M coefficients: pairs of them as complex values, turned, transformed and
    // turned again; even outputs are the real parts, odd ones (from the end) the imaginary.
    float* __restrict re = re_.data();
    float* __restrict im = im_.data();
    const float* __restrict c = twiddleRe_.data();
    const float* __restrict s = twiddleIm_.data();
    turnPairs(x, c, s, even_.data(), odd_.data(), re, im, q);
    fft();
    // u[2m] is the real part of each result turned back, u[M-1-2m] minus its imaginary part; the
    // block is u unfolded: y[i] = u[i+q] for i < q, -u[3q-1-i] up to 3q, -u[i-3q] after. Each
    // half of the results lands in its own places.
    const int* reversed = reversed_.data();
    for (int m = 0; m < q / 2; ++m) {
        const float a = re[reversed[m]];
        const float b = im[reversed[m]];
        const float even = a * c[m] - b * s[m];
        const float odd = -(a * s[m] + b * c[m]);
        y[3 * q - 1 - 2 * m] = -even;
        y[3 * q + 2 * m] = -even;
        y[q - 1 - 2 * m] = odd;
        y[q + 2 * m] = -odd;
    }
    for (int m = q / 2; m < q; ++m) {
        const float a = re[reversed[m]];
        const float b = im[reversed[m]];
        const float even = a * c[m] - b * s[m];
        const float odd = -(a * s[m] + b * c[m]);
        y[2 * m - q] = even;
        y[3 * q - 1 - 2 * m] = -even;
        y[5 * q - 1 - 2 * m] = -odd;
        y[q + 2 * m] = -odd;
    }
}

}  // namespace audio::detail::vorbis
