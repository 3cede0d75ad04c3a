#pragma once
// Single-producer single-consumer ring of interleaved float frames: the decoder thread writes, the
// output thread reads, neither ever waits for the other. reset() is only allowed while the
// consumer is held off by the channel's mix lock and the caller is the producer.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <vector>

namespace audio::detail {

class PcmRing {
public:
    PcmRing(size_t capacityFrames, int channels)
        : data_(capacityFrames * channels), capacity_(capacityFrames), channels_(channels) {}

    size_t capacity() const { return capacity_; }
    size_t readable() const {
        return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
    }
    size_t writable() const { return capacity_ - readable(); }

    // Producer side: copies as many frames as fit and returns how many.
    size_t write(const float* frames, size_t count) {
        const size_t w = written_.load(std::memory_order_relaxed);
        const size_t r = read_.load(std::memory_order_acquire);
        count = std::min(count, capacity_ - (w - r));
        forEachSpan(w, count, [&](float* ring, size_t offset, size_t n) {
            std::memcpy(ring, frames + offset * channels_, n * channels_ * sizeof(float));
        });
        written_.store(w + count, std::memory_order_release);
        return count;
    }

    // Consumer side: copies up to count frames out and returns how many.
    size_t read(float* out, size_t count) {
        const size_t r = read_.load(std::memory_order_relaxed);
        const size_t w = written_.load(std::memory_order_acquire);
        count = std::min(count, w - r);
        forEachSpan(r, count, [&](float* ring, size_t offset, size_t n) {
            std::memcpy(out + offset * channels_, ring, n * channels_ * sizeof(float));
        });
        read_.store(r + count, std::memory_order_release);
        return count;
    }

    void reset() {
        read_.store(0, std::memory_order_relaxed);
        written_.store(0, std::memory_order_release);
    }

private:
    // Calls copy(ringPointer, offsetInCaller, frames) for the one or two pieces of ring storage
    // that `count` frames starting at frame number `at` occupy.
    template <typename Copy>
    void forEachSpan(size_t at, size_t count, Copy copy) {
        const size_t start = at % capacity_;
        const size_t first = std::min(count, capacity_ - start);
        if (first) copy(data_.data() + start * channels_, size_t{0}, first);
        if (count > first) copy(data_.data(), first, count - first);
    }

    std::vector<float> data_;
    size_t capacity_;
    int channels_;
    std::atomic<size_t> written_{0};  // frames ever written (monotonic until reset)
    std::atomic<size_t> read_{0};     // frames ever read
};

}  // namespace audio::detail
