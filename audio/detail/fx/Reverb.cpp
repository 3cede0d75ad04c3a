/*
 * Adds a reverb to interleaved stereo in place: on each side, parallel combs feed a chain of
 * all-passes, and their output is mixed onto the dry sound. Parameters go through the mailbox to
 * process, where apply turns them into comb feedback, damping and target gains; the gains then
 * glide sample by sample. With the wet gain at zero and the input gain at rest the delay lines are
 * left alone. saveMemory and restoreMemory share an unmarked byte layout, so a change to the order
 * in one must be made in the other.
 */
#include "audio/detail/fx/Reverb.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audio::detail {

namespace {
constexpr DX8_REVERB kDefaults{0.0f, 0.0f, 1000.0f, 0.001f};
constexpr float kOffDb = -96.0f;
constexpr float kCombInput = 0.12f;
constexpr float kAllPassGain = 0.5f;
constexpr float kGlideSeconds = 0.02f;
// Mutually prime lengths (in samples at 44.1 kHz) so the echoes do not pile up; the right side is
// a little longer than the left for width.
constexpr int kCombLengths[] = {1093, 1229, 1361, 1499};
constexpr int kAllPassLengths[] = {541, 211};
constexpr int kRightSpread = 29;

// At -96 dB and below the gain is exactly 0, not the 0.0000158 the formula gives, and process
// relies on that zero to skip the combs.
float fromDb(float db) { return db <= kOffDb ? 0.0f : std::pow(10.0f, db / 20.0f); }
}  // namespace

// glide_ is the part of the remaining distance a gain covers per sample. At 44.1 kHz it is about
// 0.00113, which brings a gain 63% of the way in 882 samples, or 0.02 s.
Reverb::Reverb(int rate)
    : rate_(rate), params_(kDefaults), glide_(1.0f - std::exp(-1.0f / (kGlideSeconds * rate))) {
    const double scale = rate / 44100.0;
    for (int side = 0; side < 2; ++side) {
        const int spread = side * kRightSpread;
        // At 48 kHz the first comb gets 1190 samples on the left and 1222 on the right. The added
        // one keeps a line from being empty at any rate.
        for (int i = 0; i < kCombs; ++i)
            sides_[side].combs[i].samples.assign(size_t((kCombLengths[i] + spread) * scale) + 1, 0.0f);
        for (int i = 0; i < kAllPasses; ++i) {
            sides_[side].allPasses[i].samples.assign(size_t((kAllPassLengths[i] + spread) * scale) + 1, 0.0f);
            sides_[side].allPasses[i].feedback = kAllPassGain;
        }
    }
    // Has to follow the allocation, because the feedback is worked out from the combs' lengths.
    apply(kDefaults);
}

bool Reverb::valid(const DX8_REVERB& p) {
    return p.fInGain >= -96.0f && p.fInGain <= 0.0f && p.fReverbMix >= -96.0f && p.fReverbMix <= 0.0f &&
           p.fReverbTime >= 0.001f && p.fReverbTime <= 3000.0f && p.fHighFreqRTRatio >= 0.001f &&
           p.fHighFreqRTRatio <= 0.999f;
}

void Reverb::apply(const DX8_REVERB& p) {
    targetInGain_ = fromDb(p.fInGain);
    targetWetGain_ = fromDb(p.fReverbMix);
    // Each comb loses 60 dB over the reverb time; high frequencies die faster the smaller the ratio.
    const float timeSamples = p.fReverbTime / 1000.0f * rate_;
    // A longer comb goes round less often and so loses more each time. With 1000 ms at 44.1 kHz, a
    // comb of 1094 samples gets 10^(-3 * 1094 / 44100), about 0.84.
    for (auto& side : sides_)
        for (auto& comb : side.combs)
            comb.feedback = std::pow(10.0f, -3.0f * comb.samples.size() / timeSamples);
    // Over the accepted ratios this runs from nearly 0 up to just under 0.7, so the low-pass in
    // the combs stays stable.
    damping_ = 0.7f * (1.0f - p.fHighFreqRTRatio);
}

void Reverb::clearTails() {
    for (auto& side : sides_) {
        for (auto& comb : side.combs) std::fill(comb.samples.begin(), comb.samples.end(), 0.0f), comb.damped = 0;
        for (auto& pass : side.allPasses) std::fill(pass.samples.begin(), pass.samples.end(), 0.0f);
    }
}

// Moves every line of the side on by one sample, so it must be called exactly once per frame and
// side.
float Reverb::tail(Side& side, float in) {
    float sum = 0;
    for (auto& comb : side.combs) {
        // The slot under the cursor holds the oldest sample, which has to be read before the new
        // one replaces it.
        const float delayed = comb.samples[comb.at];
        // A one-pole low-pass inside the loop: each trip takes off more of the high frequencies,
        // while the sum below gets the sound before this filtering.
        comb.damped = delayed * (1.0f - damping_) + comb.damped * damping_;
        comb.samples[comb.at] = in * kCombInput + comb.damped * comb.feedback;
        if (++comb.at == comb.samples.size()) comb.at = 0;
        sum += delayed;
    }
    // In series, each taking the previous one's output. From silence, an input of 1 gives -0.5 at
    // once and 0.75 when it comes out of the line.
    for (auto& pass : side.allPasses) {
        const float delayed = pass.samples[pass.at];
        const float stored = sum + delayed * pass.feedback;
        pass.samples[pass.at] = stored;
        if (++pass.at == pass.samples.size()) pass.at = 0;
        sum = delayed - stored * pass.feedback;
    }
    return sum;
}

void Reverb::process(float* stereo, size_t frames) {
    DX8_REVERB fresh;
    // Taken before the start check below, so that values posted ahead of the first block are
    // already the targets it copies.
    if (params_.take(fresh)) apply(fresh);
    if (!started_) {
        // Values set before the first sound take effect at once; only later changes glide.
        started_ = true;
        inGain_ = targetInGain_;
        wetGain_ = targetWetGain_;
    }
    // Exact comparison works here because the glide below snaps to its targets. While the input
    // gain still moves, the full loop runs even with no reverb wanted.
    if (wetGain_ == 0.0f && targetWetGain_ == 0.0f && inGain_ == targetInGain_) {
        // No tail wanted: the dry sound alone, and no work for the combs.
        if (inGain_ != 1.0f)
            for (size_t i = 0; i < 2 * frames; ++i) stereo[i] *= inGain_;
        return;
    }
    for (size_t i = 0; i < frames; ++i) {
        inGain_ += (targetInGain_ - inGain_) * glide_;
        wetGain_ += (targetWetGain_ - wetGain_) * glide_;
        // The glide covers a fraction of what is left and might never quite arrive; without the
        // snap the shortcut above would not be taken.
        if (std::fabs(wetGain_ - targetWetGain_) < 1e-6f) wetGain_ = targetWetGain_;
        if (std::fabs(inGain_ - targetInGain_) < 1e-6f) inGain_ = targetInGain_;
        for (int ch = 0; ch < 2; ++ch) {
            const float in = stereo[2 * i + ch] * inGain_;
            stereo[2 * i + ch] = in + wetGain_ * tail(sides_[ch], in);
        }
    }
    // Once faded out, the old echoes are dropped, so they are not heard when the reverb is turned
    // up again and a saved memory stays short.
    if (wetGain_ == 0.0f && targetWetGain_ == 0.0f) clearTails();
}

bool Reverb::tailsSilent() const {
    for (const auto& side : sides_) {
        for (const auto& comb : side.combs)
            if (comb.damped != 0.0f || std::any_of(comb.samples.begin(), comb.samples.end(), [](float v) { return v != 0.0f; }))
                return false;
        for (const auto& pass : side.allPasses)
            if (std::any_of(pass.samples.begin(), pass.samples.end(), [](float v) { return v != 0.0f; })) return false;
    }
    return true;
}

namespace {
// Appends the value's raw bytes, so T must be trivially copyable and the result is meant for this
// same program.
template <typename T>
void put(std::vector<unsigned char>& out, const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}
template <typename T>
void putAll(std::vector<unsigned char>& out, const std::vector<T>& values) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    out.insert(out.end(), bytes, bytes + values.size() * sizeof(T));
}
// Returns the position after the value. It copies because values in the byte array need not be
// aligned.
template <typename T>
const unsigned char* take(const unsigned char* in, T& value) {
    std::memcpy(&value, in, sizeof value);
    return in + sizeof value;
}
}  // namespace

// The gains, then the delay lines only while a tail sounds: with the reverb off, as it mostly is,
// a memory is a few bytes. Zeroed lines behave alike wherever their cursors stand.
void Reverb::saveMemory(std::vector<unsigned char>& memory) const {
    memory.clear();
    put(memory, inGain_);
    put(memory, wetGain_);
    put(memory, started_);
    // Looks through the lines themselves, so a tail that still sounds is kept even when the wet
    // gain is zero.
    const bool silent = tailsSilent();
    put(memory, silent);
    if (silent) return;
    for (const auto& side : sides_) {
        for (const auto& comb : side.combs) {
            put(memory, comb.at);
            put(memory, comb.damped);
            putAll(memory, comb.samples);
        }
        for (const auto& pass : side.allPasses) {
            put(memory, pass.at);
            putAll(memory, pass.samples);
        }
    }
}

void Reverb::restoreMemory(const std::vector<unsigned char>& memory) {
    // The size of what saveMemory writes first, with no padding as the values are appended one by
    // one. Anything shorter, such as an empty memory, means a fresh start, where the next
    // process() takes the target gains at once.
    constexpr size_t kHead = 2 * sizeof(float) + 2 * sizeof(bool);
    if (memory.size() < kHead) {
        inGain_ = targetInGain_;
        wetGain_ = targetWetGain_;
        started_ = false;
        clearTails();
        return;
    }
    const unsigned char* in = memory.data();
    bool silent = true;
    in = take(in, inGain_);
    in = take(in, wetGain_);
    in = take(in, started_);
    in = take(in, silent);
    if (silent) {
        clearTails();
        return;
    }
    // No length is stored: the line's own size tells how much to read, so the memory must come
    // from a reverb at the same rate.
    const auto takeLine = [&](DelayLine& line) {
        std::memcpy(line.samples.data(), in, line.samples.size() * sizeof(float));
        in += line.samples.size() * sizeof(float);
    };
    for (auto& side : sides_) {
        for (auto& comb : side.combs) {
            in = take(in, comb.at);
            in = take(in, comb.damped);
            takeLine(comb);
        }
        for (auto& pass : side.allPasses) {
            in = take(in, pass.at);
            takeLine(pass);
        }
    }
}

void Reverb::getParameters(void* record) const { *static_cast<DX8_REVERB*>(record) = params_.current(); }

bool Reverb::setParameters(const void* record) {
    const auto& p = *static_cast<const DX8_REVERB*>(record);
    // A refused record is not posted, so the parameters in force stay.
    if (!valid(p)) return false;
    params_.post(p);
    return true;
}

}  // namespace audio::detail
