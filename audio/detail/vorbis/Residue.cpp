#include "audio/detail/vorbis/Residue.h"

#include <algorithm>

namespace audio::detail::vorbis {

namespace {
constexpr int kPasses = 8;

// Adds whole vectors of `Dimensions` values one after another over `size` values; false at the
// end of the packet.
template <int Dimensions>
bool addVectorsOf(BitReader& bits, const Codebook& book, float* to, uint32_t size, int dimensions) {
    const int step = Dimensions ? Dimensions : dimensions;
    for (uint32_t j = 0; j < size; j += uint32_t(step)) {
        const int entry = book.decode(bits);
        if (entry < 0 || bits.overrun()) return false;
        const float* values = book.values(entry);
        for (int d = 0; d < step; ++d) to[j + uint32_t(d)] += values[d];
    }
    return true;
}

// The usual sizes with their loops unrolled: most of decoding is spent here.
bool addVectors(BitReader& bits, const Codebook& book, float* to, uint32_t size) {
    switch (const int dimensions = book.dimensions()) {
    case 2: return addVectorsOf<2>(bits, book, to, size, dimensions);
    case 4: return addVectorsOf<4>(bits, book, to, size, dimensions);
    case 8: return addVectorsOf<8>(bits, book, to, size, dimensions);
    default: return addVectorsOf<0>(bits, book, to, size, dimensions);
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
                     int channels, int size, std::vector<float>& work, std::vector<uint8_t>& classes) const {
    if (type_ != 2) {
        decodeVectors(bits, books, vectors, skip, channels, size, classes);
        return;
    }
    // Type 2 codes the channels interleaved into one vector.
    if (std::all_of(skip, skip + channels, [](bool s) { return s; })) return;
    const size_t total = size_t(size) * size_t(channels);
    work.assign(total, 0.0f);
    float* interleaved = work.data();
    const bool decodeIt = false;
    decodeVectors(bits, books, &interleaved, &decodeIt, 1, int(total), classes);
    if (channels == 2) {
        float* left = vectors[0];
        float* right = vectors[1];
        for (int i = 0; i < size; ++i) {
            left[i] += interleaved[2 * i];
            right[i] += interleaved[2 * i + 1];
        }
        return;
    }
    for (size_t i = 0; i < total; ++i) vectors[i % size_t(channels)][i / size_t(channels)] += interleaved[i];
}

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
                    const int dimensions = book.dimensions();
                    float* to = vectors[ch] + offset;
                    if (type_ == 0) {
                        // Each vector's values spread over the partition, `step` apart.
                        const uint32_t step = partitionSize_ / uint32_t(dimensions);
                        for (uint32_t j = 0; j < step; ++j) {
                            const int entry = book.decode(bits);
                            if (entry < 0 || bits.overrun()) return;
                            const float* values = book.values(entry);
                            for (int d = 0; d < dimensions; ++d) to[j + uint32_t(d) * step] += values[d];
                        }
                    } else if (!addVectors(bits, book, to, partitionSize_)) {
                        return;
                    }
                }
            }
        }
    }
}

}  // namespace audio::detail::vorbis
