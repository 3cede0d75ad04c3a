/*
 * Filters interleaved stereo in place through one biquad per channel. setParameters checks a
 * record and posts it to the mailbox; process picks it up at the start of a block and redesigns
 * the coefficients, so the output thread alone changes them. A saved memory holds the filter state
 * and no coefficients, which lets a stretch be run again with new ones.
 */
#include "audio/detail/fx/ParamEq.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace audio::detail {

namespace {
constexpr float kDefaultCentre = 8000.0f;
constexpr float kDefaultBandwidth = 12.0f;

// At 48 kHz the centre stays 8000 Hz; at 22050 Hz a third is 7350, so it becomes 7349.
DX8_PARAMEQ defaults(int rate) {
    // The centre must stay below a third of the rate.
    const float centre = std::min(kDefaultCentre, std::floor(rate / 3.0f) - 1.0f);
    return {centre, kDefaultBandwidth, 0.0f};
}
}  // namespace

ParamEq::ParamEq(int rate) : rate_(rate), params_(defaults(rate)) {
    coefficients_ = design(params_.current(), rate_);
    flat_ = params_.current().fGain == 0.0f;
}

// A NaN fails these comparisons and is refused like any value out of range.
bool ParamEq::valid(const DX8_PARAMEQ& p, int rate) {
    return p.fCenter >= 80.0f && p.fCenter <= 16000.0f && p.fCenter < rate / 3.0f &&
           p.fBandwidth >= 1.0f && p.fBandwidth <= 36.0f && p.fGain >= -15.0f && p.fGain <= 15.0f;
}

// The peaking filter of the well-known audio-EQ cookbook, with its bandwidth given in octaves.
ParamEq::Coefficients ParamEq::design(const DX8_PARAMEQ& p, int rate) {
    // Divided by 40, not 20, because the gain at the centre is the square of this. At 0 dB it is
    // 1, which makes the numerator equal the denominator.
    const double amplitude = std::pow(10.0, p.fGain / 40.0);
    const double omega = 2.0 * std::numbers::pi * p.fCenter / rate;
    const double sinOmega = std::sin(omega);
    const double octaves = p.fBandwidth / 12.0;
    const double alpha = sinOmega * std::sinh(std::numbers::ln2 / 2.0 * octaves * omega / sinOmega);
    const double a0 = 1.0 + alpha / amplitude;
    Coefficients c;
    c.b0 = (1.0 + alpha * amplitude) / a0;
    c.b1 = -2.0 * std::cos(omega) / a0;
    c.b2 = (1.0 - alpha * amplitude) / a0;
    c.a1 = c.b1;
    c.a2 = (1.0 - alpha / amplitude) / a0;
    return c;
}

void ParamEq::process(float* stereo, size_t frames) {
    DX8_PARAMEQ fresh;
    if (params_.take(fresh)) {
        coefficients_ = design(fresh, rate_);
        flat_ = fresh.fGain == 0.0f;
    }
    // After a move to 0 dB the filter runs on until its memory has died away, as cutting it off
    // would click. settled() may clear that memory, so flat_ has to be asked first.
    if (flat_ && settled()) return;  // a 0 dB band passes the sound unchanged
    const Coefficients c = coefficients_;
    for (int ch = 0; ch < 2; ++ch) {
        double z1 = state_[ch][0], z2 = state_[ch][1];
        for (size_t i = 0; i < frames; ++i) {
            const double in = stereo[2 * i + ch];
            const double out = c.b0 * in + z1;
            // z1 needs the old z2, so it is updated first.
            z1 = c.b1 * in - c.a1 * out + z2;
            z2 = c.b2 * in - c.a2 * out;
            stereo[2 * i + ch] = static_cast<float>(out);
        }
        state_[ch] = {z1, z2};
    }
}

bool ParamEq::settled() {
    constexpr double kSilent = 1e-12;
    for (auto& channel : state_)
        for (double z : channel)
            if (std::fabs(z) > kSilent) return false;
    state_ = {};
    return true;
}

void ParamEq::saveMemory(std::vector<unsigned char>& memory) const {
    memory.resize(sizeof state_);
    std::memcpy(memory.data(), &state_, sizeof state_);
}

void ParamEq::restoreMemory(const std::vector<unsigned char>& memory) {
    // A memory of any other size, the empty one included, puts the filter back to its starting
    // state.
    if (memory.size() == sizeof state_) std::memcpy(&state_, memory.data(), sizeof state_);
    else state_ = {};
}

void ParamEq::getParameters(void* record) const {
    *static_cast<DX8_PARAMEQ*>(record) = params_.current();
}

bool ParamEq::setParameters(const void* record) {
    const auto& p = *static_cast<const DX8_PARAMEQ*>(record);
    if (!valid(p, rate_)) return false;
    params_.post(p);
    return true;
}

}  // namespace audio::detail
