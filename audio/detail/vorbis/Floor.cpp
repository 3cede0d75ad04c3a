#include "audio/detail/vorbis/Floor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace audio::detail::vorbis {

namespace {
// The envelope's 256 steps, from about -140 dB to 0 dB: each step is the same ratio.
struct DecibelSteps {
    std::array<float, 256> value;
    DecibelSteps() {
        const double lowest = 1.0649863e-07;
        for (int i = 0; i < 256; ++i) value[size_t(i)] = float(std::pow(lowest, double(255 - i) / 255.0));
    }
};
const DecibelSteps kDecibels;

int pointOnLine(int x0, int y0, int x1, int y1, int x) {
    const int dy = y1 - y0;
    const int offset = std::abs(dy) * (x - x0) / (x1 - x0);
    return dy < 0 ? y0 - offset : y0 + offset;
}

// Multiplies spectrum[x0, min(x1, size)) by the line from (x0, y0) to (x1, y1), stepped as
// integers exactly as the encoder drew it.
void multiplyByLine(int x0, int y0, int x1, int y1, float* spectrum, int size) {
    const int dy = y1 - y0;
    const int width = x1 - x0;
    const int base = dy / width;
    const int step = dy < 0 ? base - 1 : base + 1;
    const int remainder = std::abs(dy) - std::abs(base) * width;
    const int end = std::min(x1, size);
    int y = y0;
    int error = 0;
    // Both ends lie within the table (apply keeps every point in the range), so the line does too.
    const auto level = [](int at) { return kDecibels.value[size_t(at)]; };
    if (base == 0) {
        // A shallow line, the usual kind: runs of one level, each as long as the error takes to
        // carry.
        for (int x = x0; x < end; y += step) {
            const int run = remainder ? (width - error + remainder - 1) / remainder : end - x;
            const int stop = std::min(end, x + run);
            const float gain = level(y);
            for (; x < stop; ++x) spectrum[x] *= gain;
            error += run * remainder - width;
        }
        return;
    }
    if (x0 < end) spectrum[x0] *= level(y);
    for (int x = x0 + 1; x < end; ++x) {
        error += remainder;
        const bool carry = error >= width;  // chosen, not branched on: the carries come unevenly
        error -= carry ? width : 0;
        y += carry ? step : base;
        spectrum[x] *= level(y);
    }
}
}  // namespace

bool Floor::read(BitReader& bits, const std::vector<Codebook>& books) {
    const auto bookExists = [&](int book) { return book >= 0 && size_t(book) < books.size(); };
    partitionClasses_.resize(bits.read(5));
    int classCount = 0;
    for (auto& c : partitionClasses_) {
        c = int(bits.read(4));
        classCount = std::max(classCount, c + 1);
    }
    classes_.resize(size_t(classCount));
    for (auto& c : classes_) {
        c.dimensions = int(bits.read(3)) + 1;
        c.subclassBits = int(bits.read(2));
        if (c.subclassBits) {
            c.masterBook = int(bits.read(8));
            if (!bookExists(c.masterBook)) return false;
        }
        for (int i = 0; i < (1 << c.subclassBits); ++i) {
            c.subclassBooks[size_t(i)] = int(bits.read(8)) - 1;
            if (c.subclassBooks[size_t(i)] >= 0 && !bookExists(c.subclassBooks[size_t(i)])) return false;
        }
    }
    multiplier_ = int(bits.read(2)) + 1;
    static constexpr int kRanges[] = {256, 128, 86, 64};
    range_ = kRanges[multiplier_ - 1];
    const unsigned rangeBits = bits.read(4);
    x_ = {0, 1 << rangeBits};
    for (const int c : partitionClasses_) {
        for (int j = 0; j < classes_[size_t(c)].dimensions; ++j) {
            if (x_.size() >= size_t(kMostPoints)) return false;
            x_.push_back(int(bits.read(rangeBits)));
        }
    }
    if (bits.overrun()) return false;
    const size_t count = x_.size();
    sorted_.resize(count);
    std::iota(sorted_.begin(), sorted_.end(), 0);
    std::sort(sorted_.begin(), sorted_.end(), [&](uint8_t a, uint8_t b) { return x_[a] < x_[b]; });
    for (size_t i = 1; i < count; ++i) {
        if (x_[sorted_[i]] == x_[sorted_[i - 1]]) return false;  // two points in one place
    }
    low_.assign(count, 0);
    high_.assign(count, 1);
    for (size_t i = 2; i < count; ++i) {
        int lowX = -1, highX = 1 << 30;
        for (size_t j = 0; j < i; ++j) {
            if (x_[j] < x_[i] && x_[j] > lowX) {
                lowX = x_[j];
                low_[i] = uint8_t(j);
            }
            if (x_[j] > x_[i] && x_[j] < highX) {
                highX = x_[j];
                high_[i] = uint8_t(j);
            }
        }
    }
    return true;
}

bool Floor::decode(BitReader& bits, const std::vector<Codebook>& books, Points& points) const {
    if (!bits.flag()) return false;
    const unsigned yBits = bitsFor(uint32_t(range_ - 1));
    points[0] = int(bits.read(yBits));
    points[1] = int(bits.read(yBits));
    size_t at = 2;
    for (const int partitionClass : partitionClasses_) {
        const Class& c = classes_[size_t(partitionClass)];
        const int subclassMask = (1 << c.subclassBits) - 1;
        int selector = 0;
        if (c.subclassBits) {
            selector = books[size_t(c.masterBook)].decode(bits);
            if (selector < 0) return false;
        }
        for (int j = 0; j < c.dimensions; ++j) {
            const int book = c.subclassBooks[size_t(selector & subclassMask)];
            selector >>= c.subclassBits;
            int y = 0;
            if (book >= 0) {
                y = books[size_t(book)].decode(bits);
                if (y < 0) return false;
            }
            points[at++] = y;
        }
    }
    return !bits.overrun();
}

void Floor::apply(const Points& points, float* spectrum, int size) const {
    // Each point after the first two is sent as a correction to the line between its neighbours;
    // a point sent as 0 lies on that line and draws nothing of its own.
    const size_t count = x_.size();
    std::array<int, kMostPoints> y{};
    std::array<bool, kMostPoints> drawn{};
    // Damage may send points past the range, which no encoder does: they are kept in it, so
    // predictions and the lines between points stay small.
    y[0] = std::min(points[0], range_ - 1);
    y[1] = std::min(points[1], range_ - 1);
    drawn[0] = drawn[1] = true;
    for (size_t i = 2; i < count; ++i) {
        const size_t lo = low_[i], hi = high_[i];
        const int predicted = pointOnLine(x_[lo], y[lo], x_[hi], y[hi], x_[i]);
        const int value = points[i];
        const int highRoom = range_ - predicted;
        const int lowRoom = predicted;
        const int room = std::min(highRoom, lowRoom) * 2;
        if (value == 0) {
            y[i] = predicted;
            continue;
        }
        drawn[lo] = drawn[hi] = drawn[i] = true;
        if (value >= room) y[i] = highRoom > lowRoom ? value - lowRoom + predicted : predicted - value + highRoom - 1;
        else y[i] = (value & 1) ? predicted - (value + 1) / 2 : predicted + value / 2;
        y[i] = std::clamp(y[i], 0, range_ - 1);
    }
    int lastX = 0;
    int lastY = y[sorted_[0]] * multiplier_;
    for (size_t i = 1; i < count; ++i) {
        const size_t point = sorted_[i];
        if (!drawn[point]) continue;
        const int nextY = y[point] * multiplier_;
        multiplyByLine(lastX, lastY, x_[point], nextY, spectrum, size);
        lastX = x_[point];
        lastY = nextY;
    }
    if (lastX < size) multiplyByLine(lastX, lastY, size, lastY, spectrum, size);
}

}  // namespace audio::detail::vorbis
