// Which Vorbis setup headers are refused before libvorbis decodes with them: codebooks whose code
// lengths make no complete code (libvorbis then decodes with zeroed books and divides by zero) and
// residue books without dimensions; the headers libvorbis's encoder writes all pass.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "DecoderTestSupport.h"
#include "audio/detail/VorbisSetupCheck.h"

using audio::detail::vorbisSetupDecodable;

namespace {

class BitWriter {
public:
    // Bits past the value's 32 are zeros.
    void put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++bits_) {
            if (bits_ % 8 == 0) bytes_.push_back('\0');
            if (i < 32 && (value >> i) & 1) bytes_.back() = char(bytes_.back() | (1 << (bits_ % 8)));
        }
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    size_t bits_ = 0;
};

struct Book {
    uint32_t dimensions = 1;
    std::vector<int> lengths;  // 0 for an unused entry
};

// A setup header as far as the check reads it: codebooks, one time placeholder, one floor (of type
// 1 without partitions, or of type 0), and one residue with a classbook and one book per stage of one class.
struct SetupShape {
    std::vector<Book> books{{1, {1, 2, 2}}, {2, {2, 2, 2, 2}}};
    uint32_t floorType = 1;
    uint32_t classbook = 0;
    std::vector<uint32_t> stageBooks{1};
};

std::string written(const SetupShape& setup) {
    BitWriter bits;
    for (const char c : std::string("\x05vorbis")) bits.put(uint8_t(c), 8);
    bits.put(uint32_t(setup.books.size() - 1), 8);
    for (const Book& book : setup.books) {
        bits.put(0x564342, 24);
        bits.put(book.dimensions, 16);
        bits.put(uint32_t(book.lengths.size()), 24);
        const bool sparse = std::ranges::find(book.lengths, 0) != book.lengths.end();
        bits.put(0, 1);
        bits.put(sparse, 1);
        for (const int length : book.lengths) {
            if (sparse) bits.put(length > 0, 1);
            if (length > 0) bits.put(uint32_t(length - 1), 5);
        }
        // Values for each dimension: min, delta, 4-bit values, one per value of a dimension.
        bits.put(1, 4);
        bits.put(0, 32);
        bits.put(0, 32);
        bits.put(3, 4);
        bits.put(0, 1);
        uint32_t values = 1;
        while (book.dimensions > 0 && [&] {
            uint64_t power = 1;
            for (uint32_t d = 0; d < book.dimensions; ++d) power *= values + 1;
            return power <= book.lengths.size();
        }())
            ++values;
        bits.put(0, int(book.dimensions > 0 ? values * 4 : 0));
    }
    bits.put(0, 6);  // one time placeholder
    bits.put(0, 16);
    bits.put(0, 6);  // one floor
    bits.put(setup.floorType, 16);
    if (setup.floorType == 0) {
        bits.put(0, 8 + 16 + 16 + 6 + 8);  // order, rate, bark map, amplitude bits and offset
        bits.put(0, 4);  // one book, the first
        bits.put(0, 8);
    } else {
        bits.put(0, 5);  // no partitions
        bits.put(0, 2);
        bits.put(8, 4);
    }
    bits.put(0, 6);  // one residue
    bits.put(2, 16);
    bits.put(0, 24);
    bits.put(256, 24);
    bits.put(31, 24);
    bits.put(0, 6);  // one class
    bits.put(setup.classbook, 8);
    uint32_t stages = 0;
    for (size_t s = 0; s < setup.stageBooks.size(); ++s) stages |= 1u << s;
    bits.put(stages & 7, 3);
    bits.put(stages > 7, 1);
    if (stages > 7) bits.put(stages >> 3, 5);
    for (const uint32_t book : setup.stageBooks) bits.put(book, 8);
    return bits.bytes();
}

// The setup header of each link of an Ogg Vorbis file.
std::vector<std::string> setupsOf(const std::string& file) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(file.size()));
    std::memcpy(buffer, file.data(), file.size());
    ogg_sync_wrote(&sync, long(file.size()));
    std::vector<std::string> setups;
    ogg_stream_state stream;
    bool streaming = false;
    int packets = 0;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (ogg_page_bos(&page)) {
            if (streaming) ogg_stream_clear(&stream);
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streaming = true;
            packets = 0;
        }
        if (!streaming) continue;
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) == 1)
            if (++packets == 3) setups.emplace_back(reinterpret_cast<char*>(packet.packet), size_t(packet.bytes));
    }
    if (streaming) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return setups;
}

bool decodable(const std::string& setup) {
    return vorbisSetupDecodable(reinterpret_cast<const uint8_t*>(setup.data()), setup.size());
}

TEST(VorbisSetupCheck, RefusesCodesLibvorbisCannotBuildAndResidueBooksWithoutDimensions) {
    const struct {
        const char* what;
        std::function<void(SetupShape&)> change;
        bool decodable;
    } cases[] = {
        {"complete codes", [](SetupShape&) {}, true},
        {"a complete code among unused entries", [](SetupShape& s) { s.books[0].lengths = {2, 0, 2, 0, 1}; }, true},
        {"one entry of length 1", [](SetupShape& s) { s.books[0].lengths = {1}; }, true},
        {"no entry used", [](SetupShape& s) { s.books[0].lengths = {0, 0, 0}; }, true},
        {"a floor of type 0", [](SetupShape& s) { s.floorType = 0; }, true},
        {"an over-full code", [](SetupShape& s) { s.books[0].lengths = {1, 1, 2}; }, false},
        {"a code with room left", [](SetupShape& s) { s.books[0].lengths = {1, 2}; }, false},
        {"one entry of length 2", [](SetupShape& s) { s.books[0].lengths = {2}; }, false},
        {"a book no residue uses with room left", [](SetupShape& s) { s.books.push_back({1, {1, 2, 3}}); }, false},
        {"a stage book without dimensions", [](SetupShape& s) { s.books[1].dimensions = 0; }, false},
        {"a classbook without dimensions", [](SetupShape& s) { s.books[0].dimensions = 0; }, false},
        {"a residue book that is not there", [](SetupShape& s) { s.stageBooks = {2}; }, false},
        {"an unknown floor type", [](SetupShape& s) { s.floorType = 2; }, false},
    };
    for (const auto& c : cases) {
        SetupShape setup;
        c.change(setup);
        EXPECT_EQ(decodable(written(setup)), c.decodable) << c.what;
    }
    const std::string whole = written(SetupShape{});
    for (size_t size = 7; size < whole.size() - 1; ++size)
        EXPECT_FALSE(decodable(whole.substr(0, size))) << "cut to " << size << " bytes";
    EXPECT_FALSE(decodable("\x01vorbis" + whole.substr(7))) << "another header";
}

TEST(VorbisSetupCheck, PassesWhatTheEncoderWritesAndRefusesItWithOneCodeLengthChanged) {
    const struct {
        const char* name;
        const char* source;
        const char* options;
    } fixtures[] = {
        {"setup-stereo-q0.ogg", decodertest::kStereoSweep, "-c:a libvorbis -q:a 0"},
        {"setup-stereo-q10.ogg", "anoisesrc=d=1:c=pink:a=0.3:r=44100", "-ac 2 -c:a libvorbis -q:a 10"},
        {"setup-mono-low.ogg", decodertest::kMonoSweep, "-c:a libvorbis -q:a -1"},
        {"setup-mono-22k.ogg", "sine=frequency=440:sample_rate=22050:duration=1", "-c:a libvorbis -q:a 4"},
    };
    for (const auto& f : fixtures) {
        const auto setups = setupsOf(audiotest::readFile(audiotest::makeFixture(f.name, f.source, f.options)));
        ASSERT_EQ(setups.size(), 1u) << f.name;
        EXPECT_TRUE(decodable(setups[0])) << f.name;
        std::string changed = setups[0];
        decodertest::changeFirstCodeLength(changed.data());
        EXPECT_FALSE(decodable(changed)) << f.name;
    }
}

}  // namespace
