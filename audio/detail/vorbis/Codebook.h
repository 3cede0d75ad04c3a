#pragma once
// One codebook of a Vorbis setup: the Huffman code of its entries and, for vector books, the
// values each entry stands for. Decoding looks the next bits up in a table; the rare longer codes
// finish by walking the code tree.

#include <cstdint>
#include <vector>

#include "audio/detail/vorbis/BitReader.h"

namespace audio::detail::vorbis {

class Codebook {
public:
    // False for a book that is invalid or larger than this decoder takes (an incomplete code
    // tree, more entries or values than kMostEntries and kMostValues).
    bool read(BitReader& bits);

    // The next entry, or -1 for a code no entry has.
    int decode(BitReader& bits) const {
        const uint64_t next = bits.peek();
        const uint32_t slot = table_[next & tableMask_];
        const unsigned length = slot & kLengthMask;
        if (length != 0) {
            bits.skip(length);
            return int(slot >> kLengthBits);
        }
        return decodeLong(bits, next, slot >> kLengthBits);
    }

    // The entry's values, `dimensions()` of them; only for books with values.
    const float* values(int entry) const { return values_.data() + size_t(entry) * dimensions_; }
    bool hasValues() const { return !values_.empty(); }
    int dimensions() const { return dimensions_; }
    int entries() const { return entries_; }

    static constexpr int kMostEntries = 1 << 18;
    static constexpr int kMostValues = 1 << 20;

private:
    static constexpr unsigned kLengthBits = 6;
    static constexpr uint32_t kLengthMask = (1u << kLengthBits) - 1;
    // Larger tables take fewer walks but leave the cache between one block of decoding and the
    // next: 8 bits keep a setup's tables near 40 KB.
    static constexpr unsigned kTableBits = 8;

    struct Node {
        int32_t child[2] = {-1, -1};
        int32_t entry = -1;       // a leaf's entry
        uint8_t nearestFree = 0;  // depth below this node of the nearest wholly unused node, kNone if none
    };
    static constexpr uint8_t kNone = 0xff;

    bool readLengths(BitReader& bits, std::vector<uint8_t>& lengths) const;
    bool buildCode(const std::vector<uint8_t>& lengths);
    bool readValues(BitReader& bits, const std::vector<uint8_t>& lengths);
    int decodeLong(BitReader& bits, uint64_t next, uint32_t node) const;

    int dimensions_ = 0;
    int entries_ = 0;
    std::vector<uint32_t> table_;  // entry << kLengthBits | length, or a tree node << kLengthBits
    uint32_t tableMask_ = 0;
    unsigned tableBits_ = 0;
    std::vector<Node> tree_;
    std::vector<float> values_;
};

}  // namespace audio::detail::vorbis
