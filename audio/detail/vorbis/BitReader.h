#pragma once
// Reads one Vorbis packet bit by bit, least significant bit of each byte first. Reading past the
// end gives zeros and marks the reader overrun: for the headers that is an error, for audio the
// end of what was sent, after which the rest counts as silence.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace audio::detail::vorbis {

class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), bits_(uint64_t(size) * 8), size_(size) {}

    // At least the next 57 bits, the next one lowest; zeros past the end.
    uint64_t peek() const {
        const size_t byte = size_t(position_ >> 3);
        uint64_t word = 0;
        if (byte + 8 <= size_) std::memcpy(&word, data_ + byte, 8);
        else if (byte < size_) std::memcpy(&word, data_ + byte, size_ - byte);
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        return word >> (position_ & 7);
    }
    void skip(unsigned count) { position_ += count; }

    // `count` up to 32.
    uint32_t read(unsigned count) {
        if (count == 0) return 0;
        const uint64_t word = peek();
        position_ += count;
        return uint32_t(word & ((uint64_t(1) << count) - 1));
    }
    bool flag() { return read(1) != 0; }

    bool overrun() const { return position_ > bits_; }

private:
    const uint8_t* data_;
    uint64_t position_ = 0;
    uint64_t bits_;
    size_t size_;
};

// The number of bits `value` needs: 0 for 0, 1 for 1, 2 for 2 and 3, ...
inline unsigned bitsFor(uint32_t value) { return unsigned(std::bit_width(value)); }

}  // namespace audio::detail::vorbis
