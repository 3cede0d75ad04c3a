// The block shared by all starts of one program file: its life follows its holders.
#include "platform/SharedBlock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string BlockPath(const char* name)
{
    const char* home = std::getenv("TAVRINO_TEST_HOME");
    std::string folder = std::string(home ? home : "/tmp") + "/blocks";
    std::system(("mkdir -p '" + folder + "'").c_str());
    return folder + "/" + name + "." + std::to_string(::getpid());
}

}  // namespace

TEST(SharedBlock, LaterOpenersSeeTheFirstOnesDataUntilTheLastHolderLeaves)
{
    const std::string path = BlockPath("lifetime");
    platform::SharedBlock first, second, third;
    bool created = false;

    ASSERT_TRUE(first.open(path, created));
    EXPECT_TRUE(created);
    first.info()->PreviousHandle = 1234;
    first.info()->RunCounter = 1;
    first.releaseUpdateLock();

    ASSERT_TRUE(second.open(path, created));
    second.releaseUpdateLock();
    EXPECT_FALSE(created);
    EXPECT_EQ(second.info()->PreviousHandle, 1234);
    EXPECT_EQ(second.info()->RunCounter, 1);

    first.close();
    ASSERT_TRUE(third.open(path, created));
    third.releaseUpdateLock();
    EXPECT_FALSE(created) << "one holder is left, so the block lives on";

    second.close();
    third.close();
    ASSERT_TRUE(first.open(path, created));
    first.releaseUpdateLock();
    EXPECT_TRUE(created) << "with no holder left the block starts anew";
    EXPECT_EQ(first.info()->RunCounter, 0);
}

TEST(SharedBlock, AHolderThatCrashedLeavesNoStaleBlock)
{
    const std::string path = BlockPath("crash");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::SharedBlock block;
        bool created = false;
        if (!block.open(path, created))
            ::_exit(2);
        block.info()->RunCounter = 1;
        ::_exit(0);  // no close: the process just ends
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);

    platform::SharedBlock block;
    bool created = false;
    ASSERT_TRUE(block.open(path, created));
    EXPECT_TRUE(created);
    EXPECT_EQ(block.info()->RunCounter, 0);
}

TEST(SharedBlock, AnUncreatableBlockIsReportedNotCrashed)
{
    platform::SharedBlock block;
    bool created = false;
    EXPECT_FALSE(block.open("/nonexistent-folder/for/sure/block", created));
    EXPECT_FALSE(block.isOpen());
}
