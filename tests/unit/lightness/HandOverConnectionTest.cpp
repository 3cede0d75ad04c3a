// The receiving end of the hand-over channel with peers that end their side early: whatever
// whole request arrived is answered, and the connection goes once the peer is gone.
#include "HandOverPeer.h"
#include "platform/HandOverChannel.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using platform::HandOverKind;
using platform::HandOverServer;

using handoverpeer::connectTo;
using handoverpeer::putLE32;
using handoverpeer::runEventsUntil;

// Lays out one request as the channel reads it: kind, tag and block length as little-endian 32-bit
// numbers, then the block. A block of three bytes makes 15 bytes in all.
std::vector<uint8_t> request(uint32_t tag, const std::vector<uint8_t>& block)
{
    std::vector<uint8_t> bytes;
    putLE32(bytes, uint32_t(HandOverKind::CopyData));
    putLE32(bytes, tag);
    putLE32(bytes, uint32_t(block.size()));
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

// The blocks are kept as they arrive, to show that a cut request never reaches the callback. They
// need no lock, since the server runs on the test's own thread.
class HandOverConnection : public handoverpeer::ServerFixture {
protected:
    std::vector<std::vector<uint8_t>> blocks;
    HandOverServer server{[this](uint32_t tag, const std::vector<uint8_t>& block) {
                              blocks.push_back(block);
                              return tag;
                          },
                          [] {}};
};

TEST_F(HandOverConnection, WholeRequestsOfAPeerThatStoppedSendingAreAnsweredThenTheConnectionEnds)
{
    ASSERT_TRUE(server.listen(path));
    struct Case {
        const char* what;
        size_t cutAt;  // bytes of the second request sent before the peer ends its side
        size_t answers;
    };
    const std::vector<uint8_t> first = request(11, {1, 2, 3});
    const std::vector<uint8_t> second = request(12, std::vector<uint8_t>(200000, 7));
    // The second request has 12 + 200000 bytes. Cut at 5000 it lacks most of its block, and cut at
    // 6 it ends inside the tag. The first request goes before it whole, so one answer is due in
    // each case.
    const Case cases[] = {
        {"both requests whole", second.size(), 2},
        {"the second cut in its block", 5000, 1},
        {"the second cut in its header", 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blocks.clear();
        const int fd = connectTo(path);
        ASSERT_GE(fd, 0);
        std::vector<uint8_t> bytes = first;
        bytes.insert(bytes.end(), second.begin(), second.begin() + std::ptrdiff_t(c.cutAt));
        std::atomic<bool> done = false;
        std::vector<uint8_t> answers;
        std::thread peer([&] {
            for (size_t sent = 0; sent < bytes.size();) {
                // send() may take only a part, so the loop goes on from where it stopped.
                // MSG_NOSIGNAL turns a closed peer into an error instead of a signal that would
                // end the process.
                const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += size_t(n);
            }
            ::shutdown(fd, SHUT_WR);
            uint8_t buffer[64];
            // Only the sending side was shut down, so answers can still come in. The loop ends
            // when recv() gives 0, once the receiver has closed.
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                answers.insert(answers.end(), buffer, buffer + n);
            done = true;  // the receiver closed its side
        });
        const bool ended = runEventsUntil([&] { return done.load(); });
        // Breaks the peer's recv() when the receiver did not close, so that join() returns and the
        // test fails instead of hanging.
        if (!ended)
            ::shutdown(fd, SHUT_RDWR);
        peer.join();
        ::close(fd);
        EXPECT_TRUE(ended) << "the receiver keeps a connection whose peer is gone";
        // An answer is four bytes. This check stops the test before the bytes below are read from
        // a shorter vector.
        ASSERT_EQ(answers.size(), 4 * c.answers);
        EXPECT_EQ(answers[0], 11);
        if (c.answers == 2) {
            EXPECT_EQ(answers[4], 12);
            EXPECT_EQ(blocks.at(1).size(), 200000u);
        }
        EXPECT_EQ(blocks.size(), c.answers);
        EXPECT_EQ(blocks.at(0), (std::vector<uint8_t>{1, 2, 3}));
        // The peer can see the end of the connection before the server has taken it off its count,
        // so the loop gets up to two seconds more.
        runEventsUntil([&] { return server.openConnections() == 0; }, 2000);
        EXPECT_EQ(server.openConnections(), 0u);
    }
}

}  // namespace
