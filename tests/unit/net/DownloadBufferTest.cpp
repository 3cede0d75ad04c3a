/*
 * Exercises a byte queue that a downloading side fills and a playing side drains. Some tests write
 * and read on one thread to check order, positions and the room signal. Others let a read or a
 * wait block on a std::async thread and release it from the test thread; before releasing a reader
 * they poll starving(), so that the read has already run dry.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <numeric>
#include <vector>

#include "audio/net/DownloadBuffer.h"

namespace audio::net {
namespace {

using namespace std::chrono_literals;

// Values wrap after 255: in bytes(300) index 256 holds 0 again.
std::vector<uint8_t> bytes(size_t n, uint8_t first = 0) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

TEST(DownloadBuffer, PositionsGiveTheUnplayedShare) {
    DownloadBuffer buffer;
    buffer.setCapacity(1000);
    auto block = bytes(300);
    buffer.write(block.data(), block.size());
    buffer.write(block.data(), block.size());
    std::vector<uint8_t> out(200);
    ASSERT_EQ(buffer.read(out.data(), 200), 200);
    EXPECT_EQ(buffer.writePosition(), 600u);
    EXPECT_EQ(buffer.readPosition(), 200u);
    // Both positions count bytes since the start: (600 - 200) * 100 / 1000 = 40 percent still
    // unplayed.
    EXPECT_EQ((buffer.writePosition() - buffer.readPosition()) * 100 / buffer.capacity(), 40u);
}

TEST(DownloadBuffer, ReadsReturnBytesInOrderAcrossBlocks) {
    DownloadBuffer buffer;
    auto a = bytes(10, 0), b = bytes(10, 10);
    buffer.write(a.data(), a.size());
    buffer.write(b.data(), b.size());
    std::vector<uint8_t> out(20);
    // Requests of 7 do not line up with blocks of 10, and short reads are accepted, so it does not
    // matter whether one read spans two blocks.
    int64_t got = 0;
    while (got < 20) got += buffer.read(out.data() + got, 7);
    EXPECT_EQ(out, bytes(20));
}

TEST(DownloadBuffer, FullAtCapacityAndTheDrainAnnouncesRoom) {
    DownloadBuffer buffer;
    buffer.setCapacity(100);
    int rooms = 0;
    buffer.setRoomListener([&] { ++rooms; });
    auto block = bytes(150);
    EXPECT_TRUE(buffer.hasRoom());
    buffer.write(block.data(), block.size());  // a whole block goes in even past the capacity
    EXPECT_FALSE(buffer.hasRoom());
    std::vector<uint8_t> out(40);
    // 150 - 40 leaves 110, still over the capacity of 100, so no room is announced.
    buffer.read(out.data(), 40);
    EXPECT_FALSE(buffer.hasRoom());
    EXPECT_EQ(rooms, 0);
    // 110 - 40 leaves 70: this read crosses the capacity, and the listener must have run by the
    // time it returns. The next read finds room already there and announces nothing.
    buffer.read(out.data(), 40);
    EXPECT_TRUE(buffer.hasRoom());
    EXPECT_EQ(rooms, 1);
    buffer.read(out.data(), 40);
    EXPECT_EQ(rooms, 1);
}

TEST(DownloadBuffer, DryReaderStarvesUntilDataComes) {
    DownloadBuffer buffer;
    std::promise<void> started;
    auto reader = std::async(std::launch::async, [&] {
        std::vector<uint8_t> out(10);
        return buffer.read(out.data(), 10);
    });
    while (!buffer.starving()) std::this_thread::sleep_for(1ms);
    auto block = bytes(4);
    buffer.write(block.data(), block.size());
    // A request for 10 returns with the 4 bytes at hand instead of waiting for the rest.
    EXPECT_EQ(reader.get(), 4);
    EXPECT_FALSE(buffer.starving());
}

TEST(DownloadBuffer, FinishDrainsThenEnds) {
    DownloadBuffer buffer;
    auto block = bytes(5);
    buffer.write(block.data(), block.size());
    buffer.finish();
    EXPECT_FALSE(buffer.write(block.data(), block.size()));
    std::vector<uint8_t> out(10);
    // The 5 bytes queued before finish still come out; after them 0 marks the end.
    EXPECT_EQ(buffer.read(out.data(), 10), 5);
    EXPECT_EQ(buffer.read(out.data(), 10), 0);
    EXPECT_FALSE(buffer.starving());
}

TEST(DownloadBuffer, AbortReleasesABlockedReader) {
    DownloadBuffer buffer;
    auto reader = std::async(std::launch::async, [&] {
        std::vector<uint8_t> out(10);
        return buffer.read(out.data(), 10);
    });
    while (!buffer.starving()) std::this_thread::sleep_for(1ms);
    buffer.abort();
    // An abort gives -1, distinct from the 0 of a normal end, and later reads get it too without
    // blocking.
    EXPECT_EQ(reader.get(), -1);
    std::vector<uint8_t> out(1);
    EXPECT_EQ(buffer.read(out.data(), 1), -1);
}

TEST(DownloadBuffer, WaitForFillEndsAtTheFillOrTheEnd) {
    DownloadBuffer buffer;
    auto waiter = std::async(std::launch::async, [&] { return buffer.waitForFill(8, std::chrono::steady_clock::now() + 60s); });
    auto block = bytes(8);
    // The waiter may start before or after this write; either order must give 8.
    buffer.write(block.data(), block.size());
    EXPECT_EQ(waiter.get(), 8u);
    DownloadBuffer ending;
    auto waiter2 = std::async(std::launch::async, [&] { return ending.waitForFill(8, std::chrono::steady_clock::now() + 60s); });
    ending.finish();
    EXPECT_EQ(waiter2.get(), 0u);
}

}  // namespace
}  // namespace audio::net
