#include "audio/detail/vorbis/Residue.h"

#include <algorithm>

namespace audio::detail::vorbis {

namespace {
constexpr int kPasses = 8;

// Adds whole vectors of `Dimensions` values one after another to `size` values from `at`; false
// at the end of the packet. `Pair` takes the values as a stereo pair's, interleaved: even places
// to the first vector, odd ones to the second.
template <int Dimensions, bool Pair>
bool addVectorsOf(BitReader& bits, const Codebook& book, float* const* to, uint32_t at, uint32_t size,
                  int dimensions) {
    const int step = Dimensions ? Dimensions : dimensions;
    if constexpr (Pair && Dimensions % 2 == 0 && Dimensions > 0) {
        if (at % 2 == 0) {
            // Whole pairs: left and right values side by side, one place each.
            float* left = to[0] + at / 2;
            float* right = to[1] + at / 2;
            for (uint32_t j = 0; j < size / 2; j += Dimensions / 2) {
                const int entry = book.decode(bits);
                if (entry < 0 || bits.overrun()) return false;
                const float* values = book.values(entry);
                for (int d = 0; d < Dimensions / 2; ++d) {
                    left[j + uint32_t(d)] += values[2 * d];
                    right[j + uint32_t(d)] += values[2 * d + 1];
                }
            }
            return true;
        }
    }
    for (uint32_t j = at; j < at + size; j += uint32_t(step)) {
        const int entry = book.decode(bits);
        if (entry < 0 || bits.overrun()) return false;
        const float* values = book.values(entry);
        for (int d = 0; d < step; ++d) {
            const uint32_t place = j + uint32_t(d);
            if constexpr (Pair) to[place & 1][place >> 1] += values[d];
            else to[0][place] += values[d];
        }
    }
    return true;
}

// The usual sizes with their loops unrolled: most of decoding is spent here.
template <bool Pair>
bool addVectors(BitReader& bits, const Codebook& book, float* const* to, uint32_t at, uint32_t size) {
    switch (const int dimensions = book.dimensions()) {
    case 2: return addVectorsOf<2, Pair>(bits, book, to, at, size, dimensions);
    case 4: return addVectorsOf<4, Pair>(bits, book, to, at, size, dimensions);
    case 8: return addVectorsOf<8, Pair>(bits, book, to, at, size, dimensions);
    default: return addVectorsOf<0, Pair>(bits, book, to, at, size, dimensions);
    }
}
}  // namespace

bool Residue::read(BitReader& bits, int type, const std::vector<Codebook>& books) {
    type_ = type;
    begin_ = bits.read(24);
    end_ = bits.read(24);
    partitionSize_ = bits.read(24) + 1;
    classifications_ = int(bits.read(6)) + 1;
    classBook_ = int(bits.read(8));
    if (size_t(classBook_) >= books.size() || end_ < begin_) return false;
    std::vector<uint32_t> cascade(static_cast<size_t>(classifications_));
    for (auto& c : cascade) {
        c = bits.read(3);
        if (bits.flag()) c |= bits.read(5) << 3;
    }
    books_.assign(size_t(classifications_), {});
    for (size_t c = 0; c < cascade.size(); ++c) {
        for (int pass = 0; pass < kPasses; ++pass) {
            int book = -1;
            if (cascade[c] & (1u << pass)) {
                book = int(bits.read(8));
                // A book must have values, and fit whole vectors into a partition.
                if (size_t(book) >= books.size() || !books[size_t(book)].hasValues() ||
                    partitionSize_ % uint32_t(books[size_t(book)].dimensions()) != 0)
                    return false;
            }
            books_[c][size_t(pass)] = int16_t(book);
        }
    }
    return !bits.overrun();
}

void Residue::decode(BitReader& bits, const std::vector<Codebook>& books, float* const* vectors, const bool* skip,
                     int channels, int size, std::vector<uint8_t>& classes) const {
    if (type_ != 2 || channels == 1) {
        decodeVectors<false>(bits, books, vectors, skip, channels, size, classes);
        return;
    }
    // Type 2 codes the channels interleaved into one vector, decoded straight into both.
    if (std::all_of(skip, skip + channels, [](bool s) { return s; })) return;
    const bool decodeIt = false;
    decodeVectors<true>(bits, books, vectors, &decodeIt, 1, size * 2, classes);
}

template <bool Pair>
void Residue::decodeVectors(BitReader& bits, const std::vector<Codebook>& books, float* const* vectors,
                            const bool* skip, int channels, int size, std::vector<uint8_t>& classes) const {
    const uint32_t begin = std::min(begin_, uint32_t(size));
    const uint32_t end = std::min(end_, uint32_t(size));
    const uint32_t partitions = (end - begin) / partitionSize_;
    if (partitions == 0) return;
    const Codebook& classBook = books[size_t(classBook_)];
    const uint32_t perWord = uint32_t(classBook.dimensions());
    // Room for a whole classification word past the last partition.
    const size_t stride = partitions + perWord;
    classes.assign(stride * size_t(channels), 0);

    for (int pass = 0; pass < kPasses; ++pass) {
        for (uint32_t partition = 0; partition < partitions;) {
            if (pass == 0) {
                for (int ch = 0; ch < channels; ++ch) {
                    if (skip[ch]) continue;
                    int word = classBook.decode(bits);
                    if (word < 0 || bits.overrun()) return;
                    uint8_t* to = classes.data() + size_t(ch) * stride + partition;
                    for (uint32_t i = perWord; i-- > 0;) {
                        to[i] = uint8_t(word % classifications_);
                        word /= classifications_;
                    }
                }
            }
            for (uint32_t i = 0; i < perWord && partition < partitions; ++i, ++partition) {
                const uint32_t offset = begin + partition * partitionSize_;
                for (int ch = 0; ch < channels; ++ch) {
                    if (skip[ch]) continue;
                    const int bookIndex = books_[classes[size_t(ch) * stride + partition]][size_t(pass)];
                    if (bookIndex < 0) continue;
                    const Codebook& book = books[size_t(bookIndex)];
                    if (type_ == 0) {
                        const int dimensions = book.dimensions();
                        float* to = vectors[ch] + offset;
                        // Each vector's values spread over the partition, `step` apart.
                        const uint32_t step = partitionSize_ / uint32_t(dimensions);
                        for (uint32_t j = 0; j < step; ++j) {
                            const int entry = book.decode(bits);
                            if (entry < 0 || bits.overrun()) return;
                            const float* values = book.values(entry);
                            for (int d = 0; d < dimensions; ++d) to[j + uint32_t(d) * step] += values[d];
                        }
                    } else if (!addVectors<Pair>(bits, book, vectors + ch, offset, partitionSize_)) {
                        return;
                    }
                }
            }
        }
    }
}

}  // namespace audio::detail::vorbis
