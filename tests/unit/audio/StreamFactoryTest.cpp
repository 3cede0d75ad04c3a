// Channels over any InputSource, as network streams use them: stalls while the source starves,
// META syncs from the source's thread, and tags and file positions answered by the source.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "AudioTestSupport.h"
#include "audio/Audio.h"
#include "audio/detail/StreamFactory.h"

using namespace audio;

namespace {

// Serves a file's bytes, but only as far as the test has let through; reads beyond that wait,
// as a download does when its buffer runs dry.
class TrickleSource : public InputSource {
public:
    explicit TrickleSource(const std::string& path) : bytes_(audiotest::readFile(path)) {}
    void allow(size_t upTo) {
        std::lock_guard guard(lock_);
        allowed_ = std::min(upTo, bytes_.size());
        changed_.notify_all();
    }
    size_t total() const { return bytes_.size(); }

    int64_t read(uint8_t* buffer, int64_t size) override {
        std::unique_lock guard(lock_);
        waiting_ = true;
        changed_.wait(guard, [&] { return aborted_ || at_ < allowed_ || at_ == bytes_.size(); });
        waiting_ = false;
        if (aborted_) return -1;
        const size_t n = std::min<size_t>(size_t(size), allowed_ - at_);
        std::copy_n(bytes_.data() + at_, n, buffer);
        at_ += n;
        return int64_t(n);
    }
    void abort() override {
        std::lock_guard guard(lock_);
        aborted_ = true;
        changed_.notify_all();
    }
    std::string formatHint() const override { return "audio/mpeg"; }
    const char* tags(uint32_t type) const override { return type == TAG_META ? "StreamTitle='Now';" : nullptr; }
    uint64_t filePosition(uint32_t mode) const override { return mode == FILEPOS_END ? 1234 : UINT64_MAX; }
    bool starving() const override {
        std::lock_guard guard(lock_);
        return waiting_ && at_ < bytes_.size();
    }

private:
    std::string bytes_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    size_t allowed_ = 0, at_ = 0;
    bool waiting_ = false, aborted_ = false;
};

template <typename Predicate>
bool eventually(Predicate done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(StreamFactory, StallsWhileTheSourceStarvesAndResumes) {
    audiotest::useFastClock(8);
    ASSERT_TRUE(Init(0, 44100, 0, nullptr, nullptr));
    const std::string path = audiotest::makeTone("stream.mp3", 440, 12.0, "-c:a libmp3lame -b:a 128k");
    auto owned = std::make_unique<TrickleSource>(path);
    TrickleSource* source = owned.get();
    // Half of it: FFmpeg reads up to 64 KB before it knows the format, as from a real radio.
    source->allow(source->total() / 2);

    const HSTREAM stream = detail::createStream(std::move(owned), 0);
    ASSERT_NE(stream, 0u) << ErrorGetCode();
    EXPECT_STREQ(ChannelGetTags(stream, TAG_META), "StreamTitle='Now';");
    EXPECT_EQ(ChannelGetTags(stream, TAG_HTTP), nullptr);
    EXPECT_EQ(StreamGetFilePosition(stream, FILEPOS_END), 1234u);
    EXPECT_EQ(StreamGetFilePosition(stream, FILEPOS_CURRENT), QWORD(-1));
    EXPECT_FALSE(ChannelSetPosition(stream, 0, POS_BYTE));  // a stream cannot seek
    EXPECT_EQ(ErrorGetCode(), ERROR_NOTAVAIL);

    std::atomic<int> metas{0};
    ASSERT_NE(ChannelSetSync(stream, SYNC_META, 0,
                             [](HSYNC, DWORD, DWORD, void* user) { ++*static_cast<std::atomic<int>*>(user); }, &metas),
              0u);
    std::thread([source] { source->onMetaChanged(); }).join();
    EXPECT_EQ(metas, 1);

    ASSERT_TRUE(ChannelPlay(stream, false));
    ASSERT_TRUE(eventually([&] { return ChannelIsActive(stream) == ACTIVE_STALLED; }));
    const QWORD stalledAt = ChannelGetPosition(stream, POS_BYTE);
    EXPECT_GT(stalledAt, 0u);

    source->allow(source->total());
    ASSERT_TRUE(eventually([&] { return ChannelGetPosition(stream, POS_BYTE) > stalledAt; }));
    EXPECT_TRUE(audiotest::waitUntilStopped(stream));
    EXPECT_TRUE(StreamFree(stream));
    EXPECT_TRUE(Free());
}

TEST(StreamFactory, RefusesWithoutInitAndForUndecodableSources) {
    EXPECT_EQ(detail::createStream(std::make_unique<TrickleSource>("/nonexistent"), 0), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_INIT);
    ASSERT_TRUE(Init(0, 44100, 0, nullptr, nullptr));
    auto empty = std::make_unique<TrickleSource>("/nonexistent");
    EXPECT_EQ(detail::createStream(std::move(empty), 0), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_FILEFORM);
    EXPECT_TRUE(Free());
}

}  // namespace
