#include "audio/detail/vorbis/VorbisCodec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace audio::detail::vorbis {

namespace {
constexpr int kSmallestBlock = 6, kLargestBlock = 13;  // as powers of two
// A setup of a few dozen bytes can ask for codebooks of hundreds of megabytes; encoders use tens of
// thousands of entries and values in all, so a setup past these is refused.
constexpr uint64_t kMostSetupEntries = 1 << 19, kMostSetupValues = 1 << 20;

bool isHeader(const uint8_t* packet, size_t size, uint8_t type) {
    return size >= 7 && packet[0] == type && std::memcmp(packet + 1, "vorbis", 6) == 0;
}

// The rising half of the window over an overlap of `length` samples.
std::vector<float> windowSlope(int length) {
    std::vector<float> slope(static_cast<size_t>(length));
    for (int j = 0; j < length; ++j) {
        const double inner = std::sin(std::numbers::pi * (j + 0.5) / (2.0 * length));
        slope[size_t(j)] = float(std::sin(std::numbers::pi / 2 * inner * inner));
    }
    return slope;
}
// Turns a coupled pair (magnitude and angle) back into its two channels.
void uncouple(float* __restrict magnitude, float* __restrict angle, int size) {
    // With m the magnitude and a the angle: for a > 0 the pair is (m, m - a') and otherwise
    // (m + a', m), where a' is a for m > 0 and -a otherwise. Chosen by masks, not branches, so the
    // loop vectorises; a float is above zero exactly when its bits are as a signed integer.
    constexpr uint32_t kSign = 0x80000000u;
    for (int i = 0; i < size; ++i) {
        const float m = magnitude[i];
        const auto mBits = std::bit_cast<int32_t>(m);
        const auto aBits = std::bit_cast<int32_t>(angle[i]);
        const uint32_t flip = mBits > 0 ? 0 : kSign;
        const float turned = std::bit_cast<float>(uint32_t(aBits) ^ flip);
        const uint32_t angleAbove = aBits > 0 ? ~0u : 0;
        const auto choose = [](uint32_t mask, float ifSet, float otherwise) {
            return std::bit_cast<float>((std::bit_cast<uint32_t>(ifSet) & mask) |
                                        (std::bit_cast<uint32_t>(otherwise) & ~mask));
        };
        magnitude[i] = choose(angleAbove, m, m + turned);
        angle[i] = choose(angleAbove, m - turned, m);
    }
}
}  // namespace

bool VorbisCodec::isIdentification(const uint8_t* packet, size_t size) { return isHeader(packet, size, 1); }
bool VorbisCodec::isComment(const uint8_t* packet, size_t size) { return isHeader(packet, size, 3); }

bool VorbisCodec::readIdentification(const uint8_t* packet, size_t size) {
    if (!isIdentification(packet, size)) return false;
    BitReader bits(packet + 7, size - 7);
    const uint32_t version = bits.read(32);
    channels_ = int(bits.read(8));
    rate_ = int(bits.read(32));
    bits.read(32), bits.read(32), bits.read(32);  // bit rates, only ever a hint
    const int shortBits = int(bits.read(4));
    const int longBits = int(bits.read(4));
    const bool framing = bits.flag();
    if (bits.overrun() || version != 0 || !framing || rate_ <= 0 || channels_ < 1 || channels_ > kMostChannels)
        return false;
    if (shortBits < kSmallestBlock || longBits > kLargestBlock || shortBits > longBits) return false;
    blockSizes_[0] = 1 << shortBits;
    blockSizes_[1] = 1 << longBits;
    return true;
}

bool VorbisCodec::readSetup(const uint8_t* packet, size_t size) {
    if (!isHeader(packet, size, 5) || channels_ == 0) return false;
    BitReader bits(packet + 7, size - 7);
    books_.assign(bits.read(8) + 1, Codebook{});
    uint64_t entries = 0, values = 0;
    for (auto& book : books_) {
        if (!book.read(bits)) return false;
        entries += uint64_t(book.entries());
        if (book.hasValues()) values += uint64_t(book.entries()) * uint64_t(book.dimensions());
        if (entries > kMostSetupEntries || values > kMostSetupValues) return false;
    }
    for (uint32_t i = bits.read(6) + 1; i > 0; --i) {
        if (bits.read(16) != 0) return false;  // time transforms: placeholders, always 0
    }
    floors_.assign(bits.read(6) + 1, Floor{});
    for (auto& floor : floors_) {
        if (bits.read(16) != 1 || !floor.read(bits, books_)) return false;
    }
    residues_.assign(bits.read(6) + 1, Residue{});
    for (auto& residue : residues_) {
        const uint32_t type = bits.read(16);
        if (type > 2 || !residue.read(bits, int(type), books_)) return false;
    }
    mappings_.assign(bits.read(6) + 1, Mapping{});
    for (auto& mapping : mappings_) {
        if (bits.read(16) != 0 || !readMapping(bits, mapping)) return false;
    }
    modes_.assign(bits.read(6) + 1, Mode{});
    for (auto& mode : modes_) {
        mode.longBlock = bits.flag();
        const uint32_t window = bits.read(16);
        const uint32_t transform = bits.read(16);
        mode.mapping = int(bits.read(8));
        if (window != 0 || transform != 0 || size_t(mode.mapping) >= mappings_.size()) return false;
    }
    if (!bits.flag() || bits.overrun()) return false;
    modeBits_ = bitsFor(uint32_t(modes_.size() - 1));

    for (int i = 0; i < 2; ++i) {
        if (!transforms_[i] || transforms_[i]->size() != blockSizes_[i]) transforms_[i] = std::make_unique<Imdct>(blockSizes_[i]);
        slopes_[i] = windowSlope(blockSizes_[i] / 2);
    }
    const auto longest = size_t(blockSizes_[1]);
    for (int ch = 0; ch < channels_; ++ch) {
        spectrum_[ch].assign(longest / 2, 0.0f);
        block_[ch].assign(longest, 0.0f);
        previous_[ch].assign(longest, 0.0f);
        output_[ch].assign(longest / 2, 0.0f);
    }
    previousSize_ = 0;
    return true;
}

bool VorbisCodec::readMapping(BitReader& bits, Mapping& mapping) const {
    const int submaps = bits.flag() ? int(bits.read(4)) + 1 : 1;
    if (bits.flag()) {
        const unsigned channelBits = bitsFor(uint32_t(channels_ - 1));
        for (uint32_t steps = bits.read(8) + 1; steps > 0; --steps) {
            const int magnitude = int(bits.read(channelBits));
            const int angle = int(bits.read(channelBits));
            if (magnitude == angle || magnitude >= channels_ || angle >= channels_) return false;
            mapping.coupling.emplace_back(magnitude, angle);
        }
    }
    if (bits.read(2) != 0) return false;
    mapping.mux.assign(size_t(channels_), 0);
    if (submaps > 1) {
        for (auto& mux : mapping.mux) {
            mux = uint8_t(bits.read(4));
            if (mux >= submaps) return false;
        }
    }
    for (int i = 0; i < submaps; ++i) {
        bits.read(8);  // unused time configuration
        const int floor = int(bits.read(8));
        const int residue = int(bits.read(8));
        if (size_t(floor) >= floors_.size() || size_t(residue) >= residues_.size()) return false;
        mapping.submaps.emplace_back(floor, residue);
    }
    return !bits.overrun();
}

int VorbisCodec::blockSizeOf(const uint8_t* packet, size_t size) const {
    if (modes_.empty()) return 0;
    BitReader bits(packet, size);
    if (bits.flag()) return 0;  // a header
    const uint32_t mode = bits.read(modeBits_);
    if (bits.overrun() || mode >= modes_.size()) return 0;
    return blockSizes_[modes_[mode].longBlock];
}

int VorbisCodec::decode(const uint8_t* packet, size_t size) {
    if (modes_.empty()) return 0;
    BitReader bits(packet, size);
    if (bits.flag()) return 0;
    const uint32_t modeNumber = bits.read(modeBits_);
    if (bits.overrun() || modeNumber >= modes_.size()) return 0;
    const Mode& mode = modes_[modeNumber];
    // A long block's window flags tell its neighbours' sizes, which the blocks themselves tell.
    if (mode.longBlock) bits.skip(2);
    const int blockSize = blockSizes_[mode.longBlock];
    const int half = blockSize / 2;
    const Mapping& mapping = mappings_[size_t(mode.mapping)];

    Floor::Points points[kMostChannels];
    bool floorUsed[kMostChannels] = {};
    bool skipResidue[kMostChannels] = {};
    for (int ch = 0; ch < channels_; ++ch) {
        const Floor& floor = floors_[size_t(mapping.submaps[mapping.mux[size_t(ch)]].first)];
        floorUsed[ch] = floor.decode(bits, books_, points[ch]);
        skipResidue[ch] = !floorUsed[ch];
    }
    // Coupled channels are sent together: one with sound brings the other's residue.
    for (const auto& [magnitude, angle] : mapping.coupling) {
        if (!skipResidue[magnitude] || !skipResidue[angle]) skipResidue[magnitude] = skipResidue[angle] = false;
    }
    for (int ch = 0; ch < channels_; ++ch) std::fill_n(spectrum_[ch].data(), half, 0.0f);
    for (size_t submap = 0; submap < mapping.submaps.size(); ++submap) {
        float* vectors[kMostChannels];
        bool skip[kMostChannels];
        int count = 0;
        for (int ch = 0; ch < channels_; ++ch) {
            if (mapping.mux[size_t(ch)] != submap) continue;
            vectors[count] = spectrum_[ch].data();
            skip[count++] = skipResidue[ch];
        }
        residues_[size_t(mapping.submaps[submap].second)].decode(bits, books_, vectors, skip, count, half,
                                                                  residueClasses_);
    }
    for (auto step = mapping.coupling.rbegin(); step != mapping.coupling.rend(); ++step) {
        uncouple(spectrum_[step->first].data(), spectrum_[step->second].data(), half);
    }
    for (int ch = 0; ch < channels_; ++ch) {
        float* spectrum = spectrum_[ch].data();
        if (floorUsed[ch]) {
            floors_[size_t(mapping.submaps[mapping.mux[size_t(ch)]].first)].apply(points[ch], spectrum, half);
            transforms_[mode.longBlock]->transform(spectrum, block_[ch].data());
        } else {
            std::fill_n(block_[ch].data(), blockSize, 0.0f);
        }
    }
    const int frames = previousSize_ ? previousSize_ / 4 + blockSize / 4 : 0;
    if (previousSize_) overlap(blockSize);
    for (int ch = 0; ch < channels_; ++ch) std::swap(block_[ch], previous_[ch]);
    previousSize_ = blockSize;
    return frames;
}

void VorbisCodec::overlap(int size) {
    // In the output, the block before runs from its middle and this one up to its middle; they
    // overlap by half the smaller block, the one fading out as the other fades in.
    const int before = previousSize_;
    const int length = std::min(before, size) / 2;
    const float* rise = slopes_[before == blockSizes_[1] && size == blockSizes_[1] ? 1 : 0].data();
    const int start = before / 4 - length / 2;
    const int frames = before / 4 + size / 4;
    const int shift = size / 4 - before / 4;  // from output to this block's samples
    for (int ch = 0; ch < channels_; ++ch) {
        const float* old = previous_[ch].data() + before / 2;
        const float* current = block_[ch].data();
        float* out = output_[ch].data();
        for (int t = 0; t < start; ++t) out[t] = old[t];
        for (int j = 0; j < length; ++j) {
            const int t = start + j;
            out[t] = old[t] * rise[length - 1 - j] + current[t + shift] * rise[j];
        }
        for (int t = start + length; t < frames; ++t) out[t] = current[t + shift];
    }
}

}  // namespace audio::detail::vorbis
