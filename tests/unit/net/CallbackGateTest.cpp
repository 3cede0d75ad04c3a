#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

#include "audio/net/CallbackGate.h"

namespace audio::net {
namespace {

using namespace std::chrono_literals;

TEST(CallbackGate, NoCallBeginsAfterClose) {
    CallbackGate gate;
    int calls = 0;
    EXPECT_TRUE(gate.call([&] { ++calls; }));
    EXPECT_TRUE(gate.close(100ms));
    EXPECT_FALSE(gate.call([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
}

TEST(CallbackGate, CloseWaitsForTheRunningCall) {
    CallbackGate gate;
    std::promise<void> entered;
    std::atomic<bool> finished{false};
    auto caller = std::async(std::launch::async, [&] {
        gate.call([&] {
            entered.set_value();
            std::this_thread::sleep_for(50ms);
            finished = true;
        });
    });
    entered.get_future().wait();
    EXPECT_TRUE(gate.close(10s));
    EXPECT_TRUE(finished);
}

TEST(CallbackGate, ACallWaitingForTheClosingThreadDoesNotDeadlock) {
    // The closing thread holds a lock the callback needs, as a player's interface thread does when
    // it frees a stream while the download callback wants to report to it.
    CallbackGate gate;
    std::mutex interfaceLock;
    std::promise<void> entered;
    std::unique_lock held(interfaceLock);  // before the call can take it
    auto caller = std::async(std::launch::async, [&] {
        gate.call([&] {
            entered.set_value();
            std::lock_guard wait(interfaceLock);
        });
    });
    entered.get_future().wait();
    EXPECT_FALSE(gate.close(50ms));
    held.unlock();
    caller.get();
}

TEST(CallbackGate, ClosingFromInsideACallReturns) {
    CallbackGate gate;
    bool closedInside = false;
    gate.call([&] { closedInside = gate.close(10s); });
    EXPECT_TRUE(closedInside);
    EXPECT_TRUE(gate.closed());
}

}  // namespace
}  // namespace audio::net
