#pragma once
// Vorbis residue types 0, 1 and 2: the fine structure of the spectrum, as vectors from codebooks
// added up in up to eight passes over partitions whose classes say which books each pass uses.

#include <array>
#include <cstdint>
#include <vector>

#include "audio/detail/vorbis/BitReader.h"
#include "audio/detail/vorbis/Codebook.h"

namespace audio::detail::vorbis {

class Residue {
public:
    // False for a residue that is invalid or refers to a book the setup does not have or that has
    // no values.
    bool read(BitReader& bits, int type, const std::vector<Codebook>& books);
    // Adds the packet's residue to `vectors` (one or two, each `size` long, zeroed by the caller);
    // a channel whose `skip` is set is left alone. `classes` is scratch space it may grow. The end
    // of the packet ends the residue: what was not sent is silence.
    void decode(BitReader& bits, const std::vector<Codebook>& books, float* const* vectors, const bool* skip,
                int channels, int size, std::vector<uint8_t>& classes) const;

private:
    template <bool Pair>
    void decodeVectors(BitReader& bits, const std::vector<Codebook>& books, float* const* vectors,
                       const bool* skip, int channels, int size, std::vector<uint8_t>& classes) const;

    int type_ = 0;
    uint32_t begin_ = 0, end_ = 0, partitionSize_ = 1;
    int classifications_ = 1;
    int classBook_ = 0;
    std::vector<std::array<int16_t, 8>> books_;  // per class and pass, -1 for none
};

}  // namespace audio::detail::vorbis
