/*
 * A blocking byte queue between the thread that downloads and the thread that decodes. Blocks are
 * kept as they arrived, with frontOffset_ marking how much of the first is used up; the running
 * totals written_ and read_ give the fill as their difference. A reader and waitForFill() sleep on
 * the same condition variable, so changes notify all waiters. finish() lets the reader drain what
 * is left, while abort() discards it.
 */
#include "audio/net/DownloadBuffer.h"

#include <algorithm>
#include <cstring>

namespace audio::net {

// The capacity is a soft limit, as write() does not check it: with 999 of 1000 bytes buffered
// there is room, and a block of 500 then brings the fill to 1499.
bool DownloadBuffer::hasRoom() const {
    std::lock_guard guard(lock_);
    return written_ - read_ < capacity_;
}

bool DownloadBuffer::write(const uint8_t* data, size_t size) {
    {
        std::lock_guard guard(lock_);
        if (end_ != End::None) return false;
        if (size == 0) return true;
        blocks_.emplace_back(data, data + size);
        written_ += size;
        if (written_ - read_ >= capacity_) wasFull_ = true;
    }
    changed_.notify_all();
    return true;
}

int64_t DownloadBuffer::read(uint8_t* out, int64_t size) {
    if (size <= 0) return 0;
    std::function<void()> listener;
    int64_t done = 0;
    {
        std::unique_lock guard(lock_);
        readerWaiting_ = true;
        // Waits for any data, not for `size` bytes, so a short count is normal. After finish() an
        // empty queue gives 0, the end of the data; an abort gives -1.
        changed_.wait(guard, [&] { return end_ != End::None || written_ > read_; });
        readerWaiting_ = false;
        if (end_ == End::Aborted) return -1;
        while (done < size && !blocks_.empty()) {
            auto& front = blocks_.front();
            size_t n = std::min<size_t>(front.size() - frontOffset_, static_cast<size_t>(size - done));
            std::memcpy(out + done, front.data() + frontOffset_, n);
            done += static_cast<int64_t>(n);
            frontOffset_ += n;
            if (frontOffset_ == front.size()) {
                blocks_.pop_front();
                frontOffset_ = 0;
            }
        }
        read_ += static_cast<uint64_t>(done);
        // wasFull_ limits the listener to one call for each passage from full to not full, instead
        // of one for each read.
        if (wasFull_ && written_ - read_ < capacity_) {
            wasFull_ = false;
            listener = roomListener_;
        }
    }
    changed_.notify_all();
    // Called after unlocking, so the listener may use this buffer again.
    if (listener) listener();
    return done;
}

void DownloadBuffer::setCapacity(uint64_t bytes) {
    std::lock_guard guard(lock_);
    // With a capacity of 0 hasRoom() would always be false, and a paused transfer would never
    // resume.
    capacity_ = std::max<uint64_t>(bytes, 1);
}

void DownloadBuffer::finish() {
    {
        std::lock_guard guard(lock_);
        if (end_ == End::None) end_ = End::Finished;
    }
    changed_.notify_all();
}

void DownloadBuffer::abort() {
    {
        std::lock_guard guard(lock_);
        end_ = End::Aborted;
        blocks_.clear();
        frontOffset_ = 0;
    }
    changed_.notify_all();
}

// The result can be less than `bytes`, when the deadline passes or the download ends first.
uint64_t DownloadBuffer::waitForFill(uint64_t bytes, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock guard(lock_);
    changed_.wait_until(guard, deadline, [&] { return end_ != End::None || written_ - read_ >= bytes; });
    return written_ - read_;
}

void DownloadBuffer::setRoomListener(std::function<void()> listener) {
    std::lock_guard guard(lock_);
    roomListener_ = std::move(listener);
}

uint64_t DownloadBuffer::readPosition() const {
    std::lock_guard guard(lock_);
    return read_;
}

uint64_t DownloadBuffer::writePosition() const {
    std::lock_guard guard(lock_);
    return written_;
}

uint64_t DownloadBuffer::capacity() const {
    std::lock_guard guard(lock_);
    return capacity_;
}

DownloadBuffer::End DownloadBuffer::end() const {
    std::lock_guard guard(lock_);
    return end_;
}

bool DownloadBuffer::starving() const {
    std::lock_guard guard(lock_);
    return readerWaiting_ && end_ == End::None;
}

}  // namespace audio::net
