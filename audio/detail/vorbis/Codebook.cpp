#include "audio/detail/vorbis/Codebook.h"

#include <algorithm>
#include <cmath>

namespace audio::detail::vorbis {

namespace {
constexpr uint32_t kSync = 0x564342;
constexpr unsigned kLongestCode = 32;
constexpr uint32_t kNoNode = (1u << 26) - 1;
// Far above any spectral value an encoder writes, far enough below the largest float that eight
// passes, coupling and the IMDCT's sums stay finite.
constexpr float kLargestValue = 1e9f;

float unpackFloat(uint32_t packed) {
    const double mantissa = double(packed & 0x1fffff);
    const int exponent = int((packed >> 21) & 0x3ff) - 788;
    const double value = std::ldexp(mantissa, exponent);
    return float((packed & 0x80000000u) ? -value : value);
}

// base^exponent, or a number above `limit` once it passes it.
uint64_t powerUpTo(uint64_t base, int exponent, uint64_t limit) {
    uint64_t result = 1;
    for (int i = 0; i < exponent; ++i) {
        result *= base;
        if (result > limit) return limit + 1;
    }
    return result;
}

// The largest whole number whose `dimensions`-th power is no more than `entries`.
uint32_t valuesPerDimension(uint32_t entries, int dimensions) {
    auto guess = uint32_t(std::floor(std::exp(std::log(double(entries)) / dimensions)));
    guess = std::max<uint32_t>(guess, 1);
    while (powerUpTo(guess + 1, dimensions, entries) <= entries) ++guess;
    while (guess > 1 && powerUpTo(guess, dimensions, entries) > entries) --guess;
    return guess;
}
}  // namespace

bool Codebook::read(BitReader& bits) {
    if (bits.read(24) != kSync) return false;
    dimensions_ = int(bits.read(16));
    entries_ = int(bits.read(24));
    if (dimensions_ == 0 || entries_ == 0 || entries_ > kMostEntries) return false;
    std::vector<uint8_t> lengths;
    if (!readLengths(bits, lengths) || !readValues(bits, lengths) || bits.overrun()) return false;
    return buildCode(lengths);
}

bool Codebook::readLengths(BitReader& bits, std::vector<uint8_t>& lengths) const {
    lengths.assign(size_t(entries_), 0);
    if (!bits.flag()) {
        const bool sparse = bits.flag();
        for (auto& length : lengths) {
            if (sparse && !bits.flag()) continue;
            length = uint8_t(bits.read(5) + 1);
        }
        return !bits.overrun();
    }
    // Ordered: runs of entries of one length, each run one bit longer than the last.
    unsigned length = bits.read(5) + 1;
    for (int entry = 0; entry < entries_; ++length) {
        if (length > kLongestCode || bits.overrun()) return false;
        const uint32_t run = bits.read(bitsFor(uint32_t(entries_ - entry)));
        if (run > uint32_t(entries_ - entry)) return false;
        std::fill_n(lengths.begin() + entry, run, uint8_t(length));
        entry += int(run);
    }
    return !bits.overrun();
}

bool Codebook::readValues(BitReader& bits, const std::vector<uint8_t>& lengths) {
    const uint32_t lookup = bits.read(4);
    if (lookup == 0) return true;
    if (lookup > 2) return false;
    const float minimum = unpackFloat(bits.read(32));
    const float delta = unpackFloat(bits.read(32));
    const unsigned valueBits = bits.read(4) + 1;
    const bool sequence = bits.flag();
    const uint64_t total = uint64_t(entries_) * uint64_t(dimensions_);
    if (total > uint64_t(kMostValues)) return false;
    // Lookup 1 builds each entry's vector from a lattice of a few values per dimension; lookup 2
    // lists every value.
    const uint32_t count = lookup == 1 ? valuesPerDimension(uint32_t(entries_), dimensions_) : uint32_t(total);
    std::vector<float> multiplicands(count);
    for (auto& m : multiplicands) m = float(bits.read(valueBits));
    if (bits.overrun()) return false;

    values_.assign(size_t(total), 0.0f);
    for (int entry = 0; entry < entries_; ++entry) {
        if (lengths[size_t(entry)] == 0) continue;  // never decoded
        float last = 0;
        uint64_t divisor = 1;
        float* to = values_.data() + size_t(entry) * size_t(dimensions_);
        for (int i = 0; i < dimensions_; ++i) {
            const uint64_t at = lookup == 1 ? (uint64_t(entry) / divisor) % count : uint64_t(entry) * dimensions_ + i;
            const float value = multiplicands[size_t(at)] * delta + minimum + last;
            // Damage can make values no sound has, even infinite ones: such a book is refused.
            if (!(std::abs(value) <= kLargestValue)) return false;
            to[i] = value;
            if (sequence) last = value;
            if (lookup == 1) divisor = std::min<uint64_t>(divisor * count, uint64_t(1) << 40);
        }
    }
    return true;
}

bool Codebook::buildCode(const std::vector<uint8_t>& lengths) {
    // A code must fill its tree exactly; only a book of a single entry may leave room.
    uint64_t filled = 0;
    int used = 0;
    unsigned longest = 0;
    for (const uint8_t length : lengths) {
        if (length == 0) continue;
        filled += uint64_t(1) << (kLongestCode - length);
        ++used;
        longest = std::max<unsigned>(longest, length);
    }
    constexpr uint64_t kFull = uint64_t(1) << kLongestCode;
    if (filled > kFull || (filled < kFull && used > 1)) return false;

    tableBits_ = std::clamp(longest, 1u, kTableBits);
    tableMask_ = (1u << tableBits_) - 1;
    table_.assign(size_t(1) << tableBits_, kNoNode << kLengthBits);
    if (used == 1) {
        // Its one code, whatever bits follow.
        const auto entry = uint32_t(std::find_if(lengths.begin(), lengths.end(), [](uint8_t l) { return l; }) - lengths.begin());
        std::fill(table_.begin(), table_.end(), entry << kLengthBits | lengths[entry]);
        return true;
    }

    // Each entry in turn takes the lowest code of its length that is still free: the leftmost
    // wholly unused node at that depth.
    tree_.assign(1, Node{});
    int32_t path[kLongestCode + 1];
    for (int entry = 0; entry < entries_; ++entry) {
        const unsigned length = lengths[size_t(entry)];
        if (length == 0) continue;
        int32_t node = 0;
        uint32_t reversed = 0;  // the code as read, its first bit lowest
        uint32_t tableNode = kNoNode;
        for (unsigned depth = 0; depth < length; ++depth) {
            path[depth] = node;
            const unsigned below = length - depth - 1;
            int branch = -1;
            for (int side = 0; side < 2 && branch < 0; ++side) {
                const int32_t child = tree_[size_t(node)].child[side];
                if (child < 0 || tree_[size_t(child)].nearestFree <= below) branch = side;
            }
            if (branch < 0) return false;
            if (tree_[size_t(node)].child[branch] < 0) {
                tree_[size_t(node)].child[branch] = int32_t(tree_.size());
                tree_.push_back(Node{});
            }
            node = tree_[size_t(node)].child[branch];
            reversed |= uint32_t(branch) << depth;
            if (depth + 1 == tableBits_) tableNode = uint32_t(node);
        }
        tree_[size_t(node)].entry = entry;
        tree_[size_t(node)].nearestFree = kNone;
        for (unsigned depth = length; depth-- > 0;) {
            Node& parent = tree_[size_t(path[depth])];
            unsigned nearest = kNone;
            for (const int32_t child : parent.child) {
                const unsigned free = child < 0 ? 0 : tree_[size_t(child)].nearestFree;
                if (free != kNone) nearest = std::min(nearest, free + 1);
            }
            parent.nearestFree = uint8_t(nearest);
        }
        if (length <= tableBits_) {
            for (uint32_t high = 0; high < (1u << (tableBits_ - length)); ++high)
                table_[reversed | high << length] = uint32_t(entry) << kLengthBits | length;
        } else {
            table_[reversed & tableMask_] = tableNode << kLengthBits;
        }
    }
    return true;
}

int Codebook::decodeLong(BitReader& bits, uint64_t next, uint32_t node) const {
    if (node == kNoNode) return -1;
    for (unsigned depth = tableBits_; depth < kLongestCode; ++depth) {
        const int32_t child = tree_[node].child[(next >> depth) & 1];
        if (child < 0) return -1;
        node = uint32_t(child);
        if (tree_[node].entry >= 0) {
            bits.skip(depth + 1);
            return tree_[node].entry;
        }
    }
    return -1;
}

}  // namespace audio::detail::vorbis
