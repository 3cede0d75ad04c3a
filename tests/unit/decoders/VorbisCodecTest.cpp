// The Vorbis decoder's own parts against what the format defines: codebooks (each entry's code is
// the lowest free code of its length, whatever order the lengths come in; codes past the lookup
// table; vector values), the inverse MDCT against its defining sum, and what a hostile setup or
// packet may ask of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "audio/detail/vorbis/Codebook.h"
#include "audio/detail/vorbis/Floor.h"
#include "audio/detail/vorbis/Imdct.h"
#include "audio/detail/vorbis/VorbisCodec.h"

using namespace audio::detail::vorbis;

namespace {

// Bits as a Vorbis packet holds them: each value's lowest bit first.
class BitWriter {
public:
    void put(uint64_t value, int count) {
        for (int i = 0; i < count; ++i) bit((value >> i) & 1);
    }
    // A Huffman code goes out from its first (highest) bit.
    void code(uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) bit((value >> i) & 1);
    }
    std::vector<uint8_t> bytes() const {
        auto padded = bytes_;
        padded.resize(padded.size() + 8, 0);  // past the end reads as zeros
        return padded;
    }
    size_t size() const { return bytes_.size(); }
    size_t bits() const { return used_; }

private:
    void bit(uint64_t b) {
        if (used_ % 8 == 0) bytes_.push_back(0);
        bytes_.back() |= uint8_t(b << (used_ % 8));
        ++used_;
    }
    std::vector<uint8_t> bytes_;
    size_t used_ = 0;
};

// The codes the format assigns, found the slow way: each entry in turn takes the numerically
// lowest code of its length that neither is a prefix of a code taken nor has one as its prefix.
std::vector<uint32_t> lowestFreeCodes(const std::vector<int>& lengths) {
    std::vector<uint32_t> codes(lengths.size(), 0);
    for (size_t e = 0; e < lengths.size(); ++e) {
        const int length = lengths[e];
        if (length == 0) continue;
        for (uint32_t candidate = 0;; ++candidate) {
            bool clashes = false;
            for (size_t o = 0; o < e && !clashes; ++o) {
                if (lengths[o] == 0) continue;
                const int common = std::min(length, lengths[o]);
                clashes = (candidate >> (length - common)) == (codes[o] >> (lengths[o] - common));
            }
            if (!clashes) {
                codes[e] = candidate;
                break;
            }
        }
    }
    return codes;
}

// A scalar book's header, its lengths listed one by one (sparse when some are unused) or, when
// `ordered`, as runs of rising lengths.
BitWriter scalarBook(const std::vector<int>& lengths, bool ordered = false) {
    BitWriter w;
    w.put(0x564342, 24);
    w.put(1, 16);  // dimensions
    w.put(lengths.size(), 24);
    w.put(ordered, 1);
    if (ordered) {
        int length = lengths.front();
        w.put(uint64_t(length - 1), 5);
        for (size_t at = 0; at < lengths.size(); ++length) {
            size_t run = 0;
            while (at + run < lengths.size() && lengths[at + run] == length) ++run;
            w.put(run, int(std::bit_width(lengths.size() - at)));
            at += run;
        }
    } else {
        const bool sparse = std::count(lengths.begin(), lengths.end(), 0) > 0;
        w.put(sparse, 1);
        for (const int length : lengths) {
            if (sparse) w.put(length != 0, 1);
            if (length != 0) w.put(uint64_t(length - 1), 5);
        }
    }
    w.put(0, 4);  // no values
    return w;
}

// A complete scalar book of 2^bits entries, every code `bits` long, its lengths sent as one run.
BitWriter flatBook(int bits) { return scalarBook(std::vector<int>(size_t(1) << bits, bits), true); }

struct CodeCase {
    const char* what;
    std::vector<int> lengths;
    bool ordered;
};

TEST(VorbisCodebook, EveryEntryDecodesFromTheLowestFreeCodeOfItsLength) {
    std::vector<int> deep;  // 1, 2, ..., 14, 15, 15: a complete code deeper than the lookup table
    for (int l = 1; l <= 15; ++l) deep.push_back(l);
    deep.push_back(15);
    std::vector<int> wide(64, 6);  // complete, every code at one length
    std::vector<int> mixed = {11, 3, 12, 12, 2, 4, 5, 6, 7, 8, 9, 10, 1};  // long and short, unsorted
    const CodeCase cases[] = {
        {"in order", {1, 2, 3, 3}, false},
        // The second entry leaves a gap before the first's sibling that the third then takes.
        {"a gap filled later", {2, 1, 2}, false},
        {"longer than the lookup table", deep, false},
        {"long and short unsorted", mixed, false},
        {"unused entries", {3, 0, 3, 2, 0, 1}, false},
        {"ordered runs", {2, 2, 2, 3, 3}, true},
        {"one length for all", wide, false},
    };
    std::mt19937 random(5);
    for (const auto& c : cases) {
        const auto codes = lowestFreeCodes(c.lengths);
        BitWriter header = scalarBook(c.lengths, c.ordered);
        const auto headerBytes = header.bytes();
        BitReader headerBits(headerBytes.data(), header.size());
        Codebook book;
        ASSERT_TRUE(book.read(headerBits)) << c.what;
        EXPECT_EQ(book.entries(), int(c.lengths.size())) << c.what;

        // Every used entry once, then a random run of them.
        std::vector<int> sent;
        for (size_t e = 0; e < c.lengths.size(); ++e)
            if (c.lengths[e]) sent.push_back(int(e));
        for (int i = 0; i < 200; ++i) sent.push_back(sent[random() % sent.size()]);
        BitWriter data;
        for (const int e : sent) data.code(codes[size_t(e)], c.lengths[size_t(e)]);
        const auto dataBytes = data.bytes();
        BitReader bits(dataBytes.data(), data.size());
        for (size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(book.decode(bits), sent[i]) << c.what << ", code " << i;
        EXPECT_FALSE(bits.overrun()) << c.what;
    }
}

TEST(VorbisCodebook, BooksThatAreNoPrefixCodeAreRefused) {
    const struct {
        const char* what;
        std::vector<int> lengths;
    } cases[] = {
        {"more codes than fit", {1, 1, 1}},
        {"room left", {1, 2}},
        {"room left deep down", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const auto& c : cases) {
        BitWriter header = scalarBook(c.lengths);
        const auto bytes = header.bytes();
        BitReader bits(bytes.data(), header.size());
        Codebook book;
        EXPECT_FALSE(book.read(bits)) << c.what;
    }
    // A book of one entry has its code, whatever follows it.
    BitWriter header = scalarBook({0, 3, 0});
    const auto bytes = header.bytes();
    BitReader bits(bytes.data(), header.size());
    Codebook single;
    ASSERT_TRUE(single.read(bits));
    const std::vector<uint8_t> data = {0xff, 0, 0, 0, 0, 0, 0, 0, 0};
    BitReader stream(data.data(), 1);
    EXPECT_EQ(single.decode(stream), 1);
}

// Vorbis's packed float: a 21-bit mantissa, a sign and an exponent biased by 788.
uint32_t packFloat(int mantissa, int exponent) {
    const uint32_t sign = mantissa < 0 ? 0x80000000u : 0;
    return sign | uint32_t(exponent + 788) << 21 | uint32_t(std::abs(mantissa));
}

TEST(VorbisCodebook, VectorValuesComeFromTheLatticeOrTheList) {
    // Nine entries of two dimensions: lookup 1 gives each entry the values (i % 3, i / 3) on a
    // lattice of three values; `sequence` adds each value to the one before.
    for (const bool sequence : {false, true}) {
        BitWriter w;
        w.put(0x564342, 24);
        w.put(2, 16);
        w.put(9, 24);
        w.put(0, 1);  // lengths one by one
        w.put(0, 1);  // none unused
        const std::vector<int> lengths = {3, 3, 3, 3, 3, 3, 3, 4, 4};
        for (const int l : lengths) w.put(uint64_t(l - 1), 5);
        w.put(1, 4);                  // lookup 1
        w.put(packFloat(-1, 0), 32);  // minimum -1
        w.put(packFloat(1, -1), 32);  // delta 0.5
        w.put(2 - 1, 4);              // two bits a value
        w.put(sequence, 1);
        const int multiplicands[] = {0, 1, 3};
        for (const int m : multiplicands) w.put(uint64_t(m), 2);
        const auto bytes = w.bytes();
        BitReader bits(bytes.data(), w.size());
        Codebook book;
        ASSERT_TRUE(book.read(bits));
        ASSERT_TRUE(book.hasValues());
        for (int entry = 0; entry < 9; ++entry) {
            const float first = -1.0f + 0.5f * float(multiplicands[entry % 3]);
            const float second = -1.0f + 0.5f * float(multiplicands[entry / 3]) + (sequence ? first : 0.0f);
            EXPECT_FLOAT_EQ(book.values(entry)[0], first) << entry;
            EXPECT_FLOAT_EQ(book.values(entry)[1], second) << entry;
        }
    }
}

// The transform is y[n] = sum over k of X[k] cos(2 pi / N (n + 1/2 + N/4)(k + 1/2)).
TEST(VorbisImdct, MatchesItsDefiningSumAtEveryBlockSize) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (const int size : {64, 128, 256, 2048, 8192}) {
        std::vector<float> coefficients(size_t(size / 2));
        for (auto& c : coefficients) c = value(random);
        std::vector<float> samples(static_cast<size_t>(size));
        Imdct transform(size);
        transform.transform(coefficients.data(), samples.data());
        double worst = 0;
        for (int n = 0; n < size; ++n) {
            double sum = 0;
            for (int k = 0; k < size / 2; ++k)
                sum += coefficients[size_t(k)] *
                       std::cos(2 * std::numbers::pi / size * (n + 0.5 + size / 4.0) * (k + 0.5));
            worst = std::max(worst, std::abs(sum - samples[size_t(n)]));
        }
        // Rounding grows with the square root of the terms summed.
        EXPECT_LT(worst, 2e-5 * std::sqrt(size)) << size;
    }
}

// A header packet: its type, "vorbis", then the bits.
std::vector<uint8_t> headerPacket(int type, const BitWriter& bits) {
    std::vector<uint8_t> packet = {uint8_t(type), 'v', 'o', 'r', 'b', 'i', 's'};
    const auto bytes = bits.bytes();
    packet.insert(packet.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(bits.size()));
    return packet;
}

std::vector<uint8_t> stereoIdentification() {
    BitWriter w;
    w.put(0, 32);  // version
    w.put(2, 8);
    w.put(44100, 32);
    w.put(0, 32), w.put(0, 32), w.put(0, 32);  // bit rates
    w.put(8, 4);       // short blocks of 256
    w.put(11, 4);      // long ones of 2048
    w.put(1, 1);       // framing
    return headerPacket(1, w);
}

// The smallest setup around `books`: a floor of two points, a residue that sends nothing, one
// mapping and one mode.
std::vector<uint8_t> setupAround(const std::vector<BitWriter>& books) {
    BitWriter w;
    w.put(books.size() - 1, 8);
    for (const auto& book : books) {
        const auto bytes = book.bytes();
        for (size_t bit = 0; bit < book.bits(); ++bit) w.put((bytes[bit / 8] >> (bit % 8)) & 1, 1);
    }
    w.put(0, 6), w.put(0, 16);                          // one time placeholder
    w.put(0, 6), w.put(1, 16);                          // one floor of type 1:
    w.put(0, 5), w.put(0, 2), w.put(7, 4);              //   no partitions, multiplier 1, x up to 128
    w.put(0, 6), w.put(0, 16);                          // one residue of type 0:
    w.put(0, 24), w.put(0, 24), w.put(0, 24);           //   empty
    w.put(0, 6), w.put(0, 8), w.put(0, 3), w.put(0, 1);  //   one class, book 0, no passes
    w.put(0, 6), w.put(0, 16);                          // one mapping:
    w.put(0, 1), w.put(0, 1), w.put(0, 2);              //   one submap, no coupling
    w.put(0, 8), w.put(0, 8), w.put(0, 8);              //   floor 0, residue 0
    w.put(0, 6), w.put(0, 1), w.put(0, 32), w.put(0, 8);  // one mode of short blocks
    w.put(1, 1);                                        // framing
    return headerPacket(5, w);
}

// A setup is a few bytes that may ask for codebooks of gigabytes (and seconds to build them):
// what encoders use is taken, a setup asking for far more in all is refused.
TEST(VorbisSetup, CodebooksAreTakenUpToABudgetForTheWholeSetup) {
    const struct {
        const char* what;
        int books, bits;
        bool taken;
    } cases[] = {
        {"one small book", 1, 4, true},
        {"one book of 2^18 entries", 1, 18, true},
        {"three books of 2^18 entries", 3, 18, false},
        {"two hundred books of 2^16 entries", 200, 16, false},
    };
    const auto identification = stereoIdentification();
    for (const auto& c : cases) {
        std::vector<BitWriter> books(size_t(c.books), flatBook(c.bits));
        const auto setup = setupAround(books);
        VorbisCodec codec;
        ASSERT_TRUE(codec.readIdentification(identification.data(), identification.size()));
        EXPECT_EQ(codec.readSetup(setup.data(), setup.size()), c.taken) << c.what;
    }
}

// The points of a floor are corrections of the line between their neighbours; a book may hold
// corrections that take a point past the floor's range, which no encoder sends. Such a point lies
// at the range's edge, and the lines to it run there straight, in decibels.
TEST(VorbisFloor, APointSentPastTheRangeLiesAtItsEdge) {
    const auto booksHeader = flatBook(17);
    const auto booksBytes = booksHeader.bytes();
    BitReader booksBits(booksBytes.data(), booksHeader.size());
    std::vector<Codebook> books(1);
    ASSERT_TRUE(books[0].read(booksBits));

    // One point between the two ends, at x 64 of 128, its correction from book 0.
    BitWriter header;
    header.put(1, 5), header.put(0, 4);                    // one partition of class 0
    header.put(0, 3), header.put(0, 2), header.put(1, 8);  // one value a class, from book 0
    header.put(0, 2), header.put(7, 4), header.put(64, 7);  // multiplier 1, x up to 128; x 64
    const auto headerBytes = header.bytes();
    BitReader headerBits(headerBytes.data(), header.size());
    Floor floor;
    ASSERT_TRUE(floor.read(headerBits, books));

    const struct {
        const char* what;
        int ends;        // both ends' level
        int correction;  // past the room on either side of the line
        bool top;        // the edge it reaches
    } cases[] = {
        {"above", 100, 1000, true},
        {"far above", 100, (1 << 17) - 1, true},
        {"below", 200, 1000, false},
        {"far below", 200, (1 << 17) - 1, false},
    };
    for (const auto& c : cases) {
        BitWriter packet;
        packet.put(1, 1);
        packet.put(uint64_t(c.ends), 8), packet.put(uint64_t(c.ends), 8);
        packet.code(uint32_t(c.correction), 17);  // each entry's code is its number
        const auto bytes = packet.bytes();
        BitReader bits(bytes.data(), packet.size());
        Floor::Points points;
        ASSERT_TRUE(floor.decode(bits, books, points)) << c.what;
        std::vector<float> spectrum(128, 1.0f);
        floor.apply(points, spectrum.data(), 128);
        ASSERT_TRUE(std::ranges::all_of(spectrum, [](float v) { return v > 0 && std::isfinite(v); })) << c.what;
        // The range's edges: 0 dB and about -140 dB.
        if (c.top) EXPECT_EQ(spectrum[64], 1.0f) << c.what;
        else EXPECT_LT(spectrum[64], 2e-7f) << c.what;
        // Halfway along the line from the end the level is halfway in decibels.
        for (const int x : {32, 96}) {
            const double middle = (std::log(spectrum[0]) + std::log(spectrum[64])) / 2;
            EXPECT_NEAR(std::log(spectrum[size_t(x)]), middle, 0.1) << c.what << " at " << x;
        }
    }
}

}  // namespace
