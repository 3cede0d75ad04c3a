// What a stream's end callback may do with its own stream, and with others, on the decoder thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "AudioTestSupport.h"
#include "audio/Audio.h"

using namespace audio;

namespace {

struct Call {
    std::function<bool(HSTREAM own, HSTREAM other)> make;
    bool result = false;
    int error = ERROR_OK;
    std::atomic<bool> done{false};
};

class StreamCallbacks : public ::testing::Test {
protected:
    void SetUp() override
    {
        audiotest::useFastClock(8);
        ASSERT_TRUE(Init(0, 44100, 0, nullptr, nullptr));
        tone = audiotest::makeTone("short.wav", 440, 0.3, "-c:a pcm_s16le");
    }
    void TearDown() override { (void)Free(); }
    std::string tone;
};

TEST_F(StreamCallbacks, AnEndCallbackMayFreeItsStreamOrAnotherButNotSeekItsOwn)
{
    struct Case {
        const char* what;
        std::function<bool(HSTREAM own, HSTREAM other)> make;
        bool succeeds;
        int error;              // when it fails
        bool ownStreamIsGone;   // afterwards
        bool otherStreamIsGone;
    };
    const Case cases[] = {
        {"free its own stream", [](HSTREAM own, HSTREAM) { return StreamFree(own); }, true, ERROR_OK, true, false},
        {"free another stream", [](HSTREAM, HSTREAM other) { return StreamFree(other); }, true, ERROR_OK, false, true},
        {"stop, then free its own stream",
         [](HSTREAM own, HSTREAM) { return ChannelStop(own) && StreamFree(own); }, true, ERROR_OK, true, false},
        {"seek its own stream", [](HSTREAM own, HSTREAM) { return ChannelSetPosition(own, 0, POS_BYTE); }, false,
         ERROR_NOTAVAIL, false, false},
        {"restart its own stream", [](HSTREAM own, HSTREAM) { return ChannelPlay(own, true); }, false,
         ERROR_NOTAVAIL, false, false},
        {"seek another stream", [](HSTREAM, HSTREAM other) { return ChannelSetPosition(other, 0, POS_BYTE); }, true,
         ERROR_OK, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HSTREAM own = StreamCreateFile(false, tone.c_str(), 0, 0, 0);
        const HSTREAM other = StreamCreateFile(false, tone.c_str(), 0, 0, 0);
        ASSERT_NE(own, 0u);
        ASSERT_NE(other, 0u);
        Call call;
        call.make = c.make;
        struct Bound {
            Call* call;
            HSTREAM own;
            HSTREAM other;
        } bound{&call, own, other};
        ASSERT_NE(ChannelSetSync(own, SYNC_END, 0,
                                 [](HSYNC, DWORD, DWORD, void* user) {
                                     auto* b = static_cast<Bound*>(user);
                                     b->call->result = b->call->make(b->own, b->other);
                                     b->call->error = ErrorGetCode();
                                     b->call->done = true;
                                 },
                                 &bound),
                  0u);
        ASSERT_TRUE(ChannelPlay(own, false));
        for (int i = 0; i < 1000 && !call.done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(call.done) << "the callback never came back";

        EXPECT_EQ(call.result, c.succeeds);
        if (!c.succeeds) {
            EXPECT_EQ(call.error, c.error);
        }
        EXPECT_EQ(StreamFree(own), !c.ownStreamIsGone);
        EXPECT_EQ(StreamFree(other), !c.otherStreamIsGone);
    }
}

}  // namespace
