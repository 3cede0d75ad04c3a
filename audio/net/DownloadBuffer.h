#pragma once
// The bytes downloaded but not yet handed to the decoder. The download thread appends whole
// blocks while the buffer is below its capacity and pauses its transfer otherwise; the decoder
// thread takes bytes out and blocks (starving) while none are there.
//
// Positions count audio bytes (metadata removed) from the start of the download: "read" is what
// the decoder has taken, "written" what arrived; written - read is the unplayed share.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace audio::net {

class DownloadBuffer {
public:
    enum class End { None, Finished, Aborted };

    // Room for further blocks: the transfer may go on.
    bool hasRoom() const;
    // Appends a block whole (a block may take the fill past the capacity once). False after the
    // end or abort.
    bool write(const uint8_t* data, size_t size);
    // Blocks until bytes are there; 0 at the end of a finished download, -1 once aborted.
    int64_t read(uint8_t* out, int64_t size);

    void setCapacity(uint64_t bytes);
    // No more data will come; readers drain what is left and then get 0.
    void finish();
    // Readers get -1 at once and from then on.
    void abort();

    // Waits until the fill reaches `bytes`, the download ended, or the deadline passed; returns the
    // fill reached.
    uint64_t waitForFill(uint64_t bytes, std::chrono::steady_clock::time_point deadline);

    // Called (without the lock) when a read makes room after the buffer was found full, so a
    // paused transfer can resume.
    void setRoomListener(std::function<void()> listener);

    uint64_t readPosition() const;
    uint64_t writePosition() const;
    uint64_t capacity() const;
    End end() const;
    bool starving() const;

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    // Guarded by lock_:
    std::deque<std::vector<uint8_t>> blocks_;
    size_t frontOffset_ = 0;
    uint64_t read_ = 0;
    uint64_t written_ = 0;
    uint64_t capacity_ = 64 * 1024;
    End end_ = End::None;
    bool readerWaiting_ = false;
    bool wasFull_ = false;
    std::function<void()> roomListener_;
};

}  // namespace audio::net
