/*
 * Walks the setup packet bit by bit and stops at the first field that rules it out.
 * vorbisSetupDecodable goes through codebooks, a list of zero fields, floors and residues in that
 * order, and each reader leaves the shared Bits cursor on the next section's first bit, so even
 * fields of no interest must be skipped by their exact width. The codebooks' dimensions are
 * gathered on the way, because the residues are judged by them later. Running out of bits is
 * remembered rather than reported at once, so a reader can take several fields and ask once.
 */
#include "audio/detail/VorbisSetupCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace audio::detail {

namespace {
// Least significant bit first, as Vorbis packs.
class Bits {
public:
    Bits(const uint8_t* data, size_t size) : data_(data), bits_(uint64_t(size) * 8) {}
    bool failed() const { return failed_; }
    // Takes at most 32 bits. skip() has already moved the cursor, so the bits are picked up from
    // behind it. Once the packet has run out, this and every later read gives 0.
    uint32_t read(int count) {
        if (!skip(uint64_t(count))) return 0;
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            const uint64_t at = at_ - uint64_t(count) + uint64_t(i);
            value |= uint32_t((data_[at / 8] >> (at % 8)) & 1) << i;
        }
        return value;
    }
    bool skip(uint64_t count) {
        // Compared with what is left, since at_ + count could wrap for a huge count. On failure
        // the cursor stays where it is.
        if (failed_ || count > bits_ - at_) failed_ = true;
        else at_ += count;
        return !failed_;
    }

private:
    const uint8_t* data_;
    uint64_t bits_;
    uint64_t at_ = 0;
    bool failed_ = false;
};

// The width needed to write the value: 0 takes 0 bits, 5 takes 3, 8 takes 4.
int bitsFor(uint32_t value) {
    int bits = 0;
    for (; value; value >>= 1) ++bits;
    return bits;
}

// The largest r with r^dimensions <= entries.
uint64_t lookup1Values(uint32_t entries, uint32_t dimensions) {
    if (dimensions == 0) return 0;  // as libvorbis takes it: nothing to read
    // Giving up as soon as the power passes entries keeps the product far inside 64 bits. With 81
    // entries and 4 dimensions, 3^4 = 81 fits and 4^4 = 256 does not, so the result is 3.
    auto fits = [&](uint64_t r) {
        uint64_t power = 1;
        for (uint32_t d = 0; d < dimensions; ++d) {
            power *= r;
            if (power > entries) return false;
        }
        return true;
    };
    uint64_t r = 1;
    while (fits(r + 1)) ++r;
    return r;
}

// Sums each used entry's share of the code space, 2^-length scaled by 2^32; a complete code fills it.
class CodeSpace {
public:
    bool add(uint32_t length, uint64_t count) {
        // An empty run is fine at any length, even past 32, so this comes before the range check.
        if (count == 0) return true;
        if (length < 1 || length > 32) return false;
        used_ += count;
        onlyLength_ = length;
        // Lengths 1, 2, 2 add 2^31 + 2^30 + 2^30 = 2^32, a full code; a further entry of any
        // length would overfill it.
        sum_ += count << (32 - length);
        return sum_ <= kWhole;
    }
    // A book with no used entry passes too, and a lone entry of length 1 passes though it fills
    // just half the space.
    bool complete() const { return used_ == 0 || sum_ == kWhole || (used_ == 1 && onlyLength_ == 1); }

private:
    static constexpr uint64_t kWhole = uint64_t(1) << 32;
    uint64_t sum_ = 0;
    uint64_t used_ = 0;
    uint32_t onlyLength_ = 0;
};

bool readCodebook(Bits& bits, uint32_t& dimensions) {
    if (bits.read(24) != 0x564342) return false;
    dimensions = bits.read(16);
    const uint32_t entries = bits.read(24);
    CodeSpace space;
    if (bits.read(1)) {  // lengths in order, a run per length
        uint32_t length = bits.read(5) + 1;
        for (uint32_t entry = 0; entry < entries && !bits.failed(); ++length) {
            // The field is as wide as the number of entries left needs: with 5 left it is 3 bits
            // and could say 7, hence the check below. It is at least one bit wide, so a packet
            // full of empty runs still ends the loop.
            const uint32_t run = bits.read(bitsFor(entries - entry));
            if (run > entries - entry || !space.add(length, run)) return false;
            entry += run;
        }
    } else {
        const bool sparse = bits.read(1) != 0;
        for (uint32_t entry = 0; entry < entries && !bits.failed(); ++entry)
            if ((!sparse || bits.read(1)) && !space.add(bits.read(5) + 1, 1)) return false;
    }
    if (bits.failed() || !space.complete()) return false;
    const uint32_t lookup = bits.read(4);
    if (lookup == 0) return !bits.failed();
    if (lookup > 2) return false;
    bits.skip(64);
    const uint32_t valueBits = bits.read(4) + 1;
    bits.skip(1);
    // Type 1 stores one set of values shared by the dimensions, type 2 a value per entry and
    // dimension: 81 entries of 4 dimensions give 3 against 324.
    const uint64_t values = lookup == 1 ? lookup1Values(entries, dimensions) : uint64_t(entries) * dimensions;
    return bits.skip(values * valueBits);
}

bool readFloor(Bits& bits) {
    const uint32_t type = bits.read(16);
    if (type == 0) {
        bits.skip(8 + 16 + 16 + 6 + 8);
        return bits.skip(uint64_t(bits.read(4) + 1) * 8);
    }
    if (type != 1) return false;
    const uint32_t partitions = bits.read(5);
    std::vector<uint32_t> partitionClass(partitions);
    int highestClass = -1;
    for (uint32_t& c : partitionClass) {
        c = bits.read(4);
        highestClass = std::max(highestClass, int(c));
    }
    // With no partitions highestClass is still -1 and this is empty; otherwise each partition's
    // class is a valid index into it.
    std::vector<uint32_t> classDimensions(size_t(highestClass + 1));
    for (uint32_t& d : classDimensions) {
        d = bits.read(3) + 1;
        const uint32_t subclasses = bits.read(2);
        if (subclasses) bits.skip(8);
        // One 8-bit field per subclass choice, 2^subclasses of them: 2 gives 32 bits.
        bits.skip(uint64_t(8) << subclasses);
    }
    bits.skip(2);
    const uint32_t rangeBits = bits.read(4);
    for (const uint32_t c : partitionClass) bits.skip(uint64_t(classDimensions[c]) * rangeBits);
    return !bits.failed();
}

bool readResidue(Bits& bits, const std::vector<uint32_t>& bookDimensions) {
    if (bits.read(16) > 2) return false;
    bits.skip(24 + 24 + 24);
    const uint32_t classifications = bits.read(6) + 1;
    std::vector<uint32_t> books{bits.read(8)};  // the classbook, then each stage's
    std::vector<uint32_t> cascades(classifications);
    for (uint32_t& cascade : cascades) {
        cascade = bits.read(3);
        // The low three stages are always given, the upper five only behind a flag.
        if (bits.read(1)) cascade |= bits.read(5) << 3;
    }
    // The books follow after the last cascade, so this needs a second pass. Each set bit stands
    // for one book: a cascade of 5 reads books for stages 0 and 2.
    for (const uint32_t cascade : cascades)
        for (int stage = 0; stage < 8; ++stage)
            if (cascade & (1u << stage)) books.push_back(bits.read(8));
    if (bits.failed()) return false;
    for (const uint32_t book : books)
        if (book >= bookDimensions.size() || bookDimensions[book] == 0) return false;
    return true;
}
}  // namespace

bool vorbisSetupDecodable(const uint8_t* packet, size_t size) {
    if (size < 7 || std::memcmp(packet, "\x05vorbis", 7) != 0) return false;
    Bits bits(packet + 7, size - 7);
    std::vector<uint32_t> bookDimensions(bits.read(8) + 1);
    for (uint32_t& dimensions : bookDimensions)
        if (!readCodebook(bits, dimensions)) return false;
    for (uint32_t count = bits.read(6) + 1; count > 0; --count)
        if (bits.read(16) != 0) return false;
    for (uint32_t count = bits.read(6) + 1; count > 0; --count)
        if (!readFloor(bits)) return false;
    for (uint32_t count = bits.read(6) + 1; count > 0; --count)
        if (!readResidue(bits, bookDimensions)) return false;
    // Catches a packet that ended in the middle of a section whose zero reads looked valid.
    return !bits.failed();
}

}  // namespace audio::detail
