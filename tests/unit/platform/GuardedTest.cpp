#include "platform/Guarded.h"
#include "platform/UiThread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Guarded, ThreadsThatChangeTheValueOnlyUnderItsLockLoseNoChange)
{
    struct Counts {
        long a = 0;
        long b = 0;
    };
    platform::Guarded<Counts> counts;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&counts] {
            for (int i = 0; i < 10000; ++i) {
                auto c = counts.lock();
                c->a++;
                c->b = c->a * 2;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    const auto& shared = counts;
    EXPECT_EQ(shared.lock()->a, 40000);
    EXPECT_EQ(shared.lock()->b, 80000);
}

TEST(UiThreadDeathTest, AHandlerCalledFromAWorkerStopsTheProgramNamingItself)
{
    EXPECT_TRUE(platform::onUiThread());
    platform::requireUiThread("here");  // the test's own thread counts as the interface's
    EXPECT_DEATH(
        {
            std::thread worker([] { platform::requireUiThread("WMRadioStatus"); });
            worker.join();
        },
        "WMRadioStatus was called off the user-interface thread");
}

}  // namespace
