#pragma once
// Vorbis floor type 1: a spectral envelope drawn as straight lines between points in the dB
// domain. (Type 0, which no encoder has written since before Vorbis 1.0, is left to FFmpeg.)

#include <array>
#include <cstdint>
#include <vector>

#include "audio/detail/vorbis/BitReader.h"
#include "audio/detail/vorbis/Codebook.h"

namespace audio::detail::vorbis {

class Floor {
public:
    static constexpr int kMostPoints = 65;
    // One channel's points as a packet sent them.
    using Points = std::array<int, kMostPoints>;

    // False for a floor that is invalid or refers to a book the setup does not have.
    bool read(BitReader& bits, const std::vector<Codebook>& books);
    // False when the channel is silent in this packet (also when the packet ends in the floor).
    bool decode(BitReader& bits, const std::vector<Codebook>& books, Points& points) const;
    // Multiplies the first `size` values of `spectrum` by the envelope the points draw.
    void apply(const Points& points, float* spectrum, int size) const;

private:
    struct Class {
        int dimensions = 0;
        int subclassBits = 0;
        int masterBook = -1;
        std::array<int, 8> subclassBooks{};
    };
    std::vector<int> partitionClasses_;
    std::vector<Class> classes_;
    int multiplier_ = 1;
    int range_ = 256;
    std::vector<int> x_;
    // Each point's neighbours among the points before it, and the points in order of position.
    std::vector<uint8_t> low_, high_, sorted_;
};

}  // namespace audio::detail::vorbis
