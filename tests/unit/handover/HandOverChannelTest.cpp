// The hand-over channel in one process: the receiving side runs on an event loop, senders on
// threads of their own or raw sockets.
#include "HandOverPeer.h"
#include "platform/HandOverChannel.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <set>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using platform::HandOverKind;
using platform::HandOverResult;
using platform::HandOverServer;

constexpr uint32_t Tag = 0x4F525633;

using handoverpeer::connectTo;
using handoverpeer::putLE32;
using handoverpeer::readExactly;
using handoverpeer::runEventsUntil;
using handoverpeer::writeExactly;

// Sends one request from another thread while this one serves; a wrong answer counts as dropped.
HandOverResult sendWhileServing(const std::string& path, uint32_t tag)
{
    // The sender blocks until it is answered, so it needs a thread of its own while the receiver
    // runs on this one. The lambda borrows path and tag by reference, which holds because get()
    // below waits for it before this function returns.
    std::future<HandOverResult> sent = std::async(std::launch::async, [&] {
        uint32_t reply = 0;
        const HandOverResult result =
            platform::sendHandOver(path, HandOverKind::CopyData, tag, {0}, reply, Clock::now() + std::chrono::seconds(10));
        return reply == tag ? result : HandOverResult::Dropped;
    });
    // A wait of zero seconds only asks whether the sender is done, so the event loop is not held
    // up between two looks.
    runEventsUntil([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return sent.get();
}

// The server echoes the tag as its reply, which lets a test tell whose answer it got. The counter
// is atomic because one test runs the server on another thread while the test's own thread reads
// it.
class HandOverChannel : public handoverpeer::ServerFixture {
protected:
    std::atomic<int> copies{0};
    HandOverServer server{[this](uint32_t tag, const std::vector<uint8_t>&) {
                              ++copies;
                              return tag;
                          },
                          [] {}};
};

TEST_F(HandOverChannel, RequestsSentBackToBackOnOneConnectionAreAnsweredInTurn)
{
    // The receiver runs on a thread with a small stack, so an answer that costs stack per
    // waiting request would end the process.
    QThread receiver;
    receiver.setStackSize(256 * 1024);
    receiver.start();
    // The move comes before listen(), so whatever listen() sets up belongs to the receiver's
    // thread. The blocking call then makes sure that the result is written before it is read here,
    // and that the captured locals are still alive.
    server.moveToThread(&receiver);
    bool listening = false;
    QMetaObject::invokeMethod(&server, [&] { listening = server.listen(path); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(listening);

    // Each request is 12 bytes of header (kind, tag, block length) and a block of one byte, so the
    // burst is 1,300,000 bytes and the answers are 400,000.
    constexpr uint32_t requests = 100000;
    std::vector<uint8_t> burst;
    for (uint32_t i = 0; i < requests; ++i) {
        putLE32(burst, uint32_t(HandOverKind::CopyData));
        putLE32(burst, i);
        putLE32(burst, 1);
        burst.push_back(0);
    }
    const int fd = connectTo(path);
    ASSERT_GE(fd, 0);
    // Writing and reading go on at the same time. If the whole burst had to go out before the
    // first answer was read, both ends could stand still on full socket buffers.
    auto writer = std::async(std::launch::async, [&] { return writeExactly(fd, burst.data(), burst.size()); });
    std::vector<uint8_t> answers(requests * 4);
    const bool allAnswered = readExactly(fd, answers.data(), answers.size());
    // The writer is waited for before the descriptor is closed, so it cannot write to a number
    // that is already closed or used again.
    EXPECT_TRUE(writer.get());
    ::close(fd);
    EXPECT_TRUE(allAnswered);
    uint32_t inOrder = 0;
    // Answers are little-endian and carry the tag, here the request's number. Request 70000 is
    // 0x11170, so its bytes are 0x70, 0x11, 0x01. Three bytes are enough to compare, as the
    // numbers stay below 100000.
    for (uint32_t i = 0; i < requests; ++i)
        inOrder += answers[4 * i] == uint8_t(i) && answers[4 * i + 1] == uint8_t(i >> 8) && answers[4 * i + 2] == uint8_t(i >> 16);
    EXPECT_EQ(inOrder, requests);
    EXPECT_EQ(copies.load(), int(requests));

    // A QObject can be moved away only from the thread it lives in, so closing and moving back
    // both run on the receiver. After that the fixture can destroy the server on the test's
    // thread.
    QMetaObject::invokeMethod(&server, [&] { server.close(); server.moveToThread(application.thread()); },
                              Qt::BlockingQueuedConnection);
    // The thread must have ended before its QThread is destroyed at the end of the test; Qt ends
    // the process otherwise.
    receiver.quit();
    receiver.wait();
}

TEST_F(HandOverChannel, TheListenerOutlivesAProcessWithoutFreeDescriptors)
{
    ASSERT_TRUE(server.listen(path));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // Only the soft limit is lowered, so the process may raise it again without privileges. A
    // limit of at most 512 also keeps the loop that takes the descriptors short.
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 512);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);

    // The sender's socket exists before the process runs out; then every descriptor is taken.
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    std::vector<int> hogs;
    for (int fd; (fd = ::dup(client)) >= 0;)
        hogs.push_back(fd);
    // The loop must have ended at this process's own limit and not for another reason, or the
    // receiver would not meet the case under test.
    ASSERT_EQ(errno, EMFILE);

    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    // Connecting uses the descriptor the client already has, and the kernel queues the connection
    // until it is accepted. Only the receiver needs a new descriptor, and there is none.
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    std::vector<uint8_t> request;
    putLE32(request, uint32_t(HandOverKind::CopyData));
    putLE32(request, 7);
    putLE32(request, 0);
    // The twelve bytes wait in the socket although nobody has accepted the connection yet, so the
    // request is complete when the receiver can take it at last.
    ASSERT_TRUE(writeExactly(client, request.data(), request.size()));
    // The receiver meets the exhaustion while it tries to take the connection.
    runEventsUntil([] { return false; }, 600);

    for (int fd : hogs)
        ::close(fd);
    // The limit is put back before the answer is awaited, since the receiver needs a free
    // descriptor to accept the waiting connection.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    std::atomic<bool> answered = false;
    uint8_t answer[4] = {};
    // The blocking read sits on its own thread because the receiver is served by this one. If no
    // answer comes, the shutdown below ends the read, so join() cannot hang.
    std::thread reader([&] { answered = readExactly(client, answer, sizeof answer); });
    runEventsUntil([&] { return answered.load(); });
    ::shutdown(client, SHUT_RDWR);
    reader.join();
    ::close(client);
    EXPECT_TRUE(answered);
    // The reply is the tag 7 in little-endian order, so its first byte is 7.
    EXPECT_EQ(answer[0], 7);

    // Later senders still get through.
    EXPECT_EQ(sendWhileServing(path, 9), HandOverResult::Answered);
}

TEST_F(HandOverChannel, IdleConnectionsBeyondTheBoundMakeRoomForASenderThatTalks)
{
    ASSERT_TRUE(server.listen(path));
    std::vector<int> idle;
    // Events are handled after each connect, so the receiver takes connections as they come
    // instead of letting three times the bound pile up in the listener's queue.
    for (size_t i = 0; i < 3 * HandOverServer::MaxConnections; ++i) {
        idle.push_back(connectTo(path));
        ASSERT_GE(idle.back(), 0);
        QCoreApplication::processEvents();
    }
    runEventsUntil([] { return false; }, 300);
    EXPECT_LE(server.openConnections(), HandOverServer::MaxConnections);

    // The idle descriptors are still open on this side, so room for the new sender can only come
    // from the receiver letting go of idle ones.
    EXPECT_EQ(sendWhileServing(path, 5), HandOverResult::Answered);
    EXPECT_LE(server.openConnections(), HandOverServer::MaxConnections);
    for (int fd : idle)
        ::close(fd);
}

// A local program that connects and hangs up over and over (a broken client in a loop) must
// neither keep the loop from its other work nor leave anything behind per connection.
TEST_F(HandOverChannel, APeerThatConnectsAndHangsUpOverAndOverLeavesTheLoopFreeAndNothingBehind)
{
    // A timer of zero fires once per turn of the loop, so this counts turns. The activation
    // callback notes the count at each request, which shows whether the requests were spread over
    // several turns or taken in one go.
    int turns = 0;
    std::vector<int> turnAtEachRequest;
    HandOverServer churned([](uint32_t, const std::vector<uint8_t>&) { return 1u; },
                           [&] { turnAtEachRequest.push_back(turns); });
    ASSERT_TRUE(churned.listen(path));
    QTimer loopTurns;
    QObject::connect(&loopTurns, &QTimer::timeout, [&] { ++turns; });
    loopTurns.start(0);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Counted after the test's own timer has started, so what is compared later is only what the
    // connections added. One object left per connection would show as about 1000 more.
    const qsizetype timersBefore = dispatcher->children().size();

    // Every connection is already waiting when the receiver first looks: each sends a request
    // and hangs up at once.
    constexpr int connections = 1000;
    std::vector<uint8_t> request;
    putLE32(request, uint32_t(HandOverKind::Activate));
    putLE32(request, Tag);
    putLE32(request, 0);
    // The loop is not run in here. Each peer has sent its request and closed before the receiver
    // handles it, yet all 1000 requests must still reach the callback.
    for (int i = 0; i < connections; ++i) {
        const int fd = connectTo(path);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(writeExactly(fd, request.data(), request.size()));
        ::close(fd);
    }
    ASSERT_TRUE(runEventsUntil([&] { return turnAtEachRequest.size() == size_t(connections); }));
    // Gives connections whose request was already handled the time to be closed before they are
    // counted.
    runEventsUntil([] { return false; }, 100);

    // Other work of the loop ran while the waiting connections were taken.
    EXPECT_LT(turnAtEachRequest.front(), turnAtEachRequest.back());
    // No timer of a connection outlives it.
    EXPECT_LT(dispatcher->children().size() - timersBefore, qsizetype(HandOverServer::MaxConnections));
    EXPECT_EQ(churned.openConnections(), 0u);
}

// What a sender reports for each way the other side can fail it; none makes it wait past its deadline.
TEST_F(HandOverChannel, ASenderReportsWhyNothingWasAnswered)
{
    struct Case {
        const char* what;
        bool listens;  // a socket is bound and listening
        bool accepts;  // and someone takes connections, then closes them unanswered
        HandOverResult expected;
    };
    // With a listener that never accepts, the kernel still completes the connect and keeps the
    // request, so only the deadline ends the wait. A peer that accepts and closes is noticed
    // sooner and is told apart as dropped.
    const Case cases[] = {
        {"no socket", false, false, HandOverResult::NobodyListens},
        {"a receiver that never reads", true, false, HandOverResult::NoAnswer},
        {"a receiver that hangs up", true, true, HandOverResult::Dropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name is the same for all cases, and a socket file stays behind after its listener
        // closes. It is unlinked first because bind() fails on a name that exists.
        const std::string socketPath = (folder.path() + QStringLiteral("/raw.sock")).toStdString();
        ::unlink(socketPath.c_str());
        int listener = -1;
        if (c.listens) {
            listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
            ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            ASSERT_EQ(::listen(listener, 4), 0);
        }
        std::thread closer;
        if (c.accepts)
            closer = std::thread([listener] {
                const int fd = ::accept(listener, nullptr, nullptr);
                if (fd >= 0)
                    ::close(fd);
            });
        // Starts at a value that is not the expected one, so the check for zero proves that a
        // failed send clears the reply.
        uint32_t reply = 99;
        const HandOverResult result = platform::sendHandOver(socketPath, HandOverKind::CopyData, Tag, {0}, reply,
                                                             Clock::now() + std::chrono::milliseconds(300));
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(reply, 0u);
        // The thread is joined before the listener is closed, as it may still be using that
        // descriptor in accept().
        if (closer.joinable())
            closer.join();
        if (listener >= 0)
            ::close(listener);
    }
}

}  // namespace

// The decision needs only the entry's mode and owner, so the user numbers are made up and no
// second account is needed. Another user's entry is left alone whatever its kind. Our own folder
// has an answer apart from the other kinds, since unlink() does not remove folders.
TEST(HandOverNames, AnEntryAtTheNameIsReplacedOnlyWhenItIsOurs)
{
    using platform::EntryAtName;
    constexpr unsigned us = 1000, other = 1001;
    struct Case {
        const char* what;
        bool exists;
        unsigned mode, owner;
        EntryAtName expected;
    };
    const Case cases[] = {
        {"nothing", false, 0, 0, EntryAtName::Free},
        {"our socket", true, S_IFSOCK | 0600, us, EntryAtName::Replace},
        {"our file", true, S_IFREG | 0600, us, EntryAtName::Replace},
        {"our link", true, S_IFLNK | 0777, us, EntryAtName::Replace},
        {"our fifo", true, S_IFIFO | 0600, us, EntryAtName::Replace},
        {"our folder", true, S_IFDIR | 0700, us, EntryAtName::RemoveFolder},
        {"another's socket", true, S_IFSOCK | 0600, other, EntryAtName::NextName},
        {"another's folder", true, S_IFDIR | 0700, other, EntryAtName::NextName},
        {"another's link", true, S_IFLNK | 0777, other, EntryAtName::NextName},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::entryAtName(c.exists, c.mode, c.owner, us), c.expected) << c.what;
}

TEST(HandOverNames, TheFirstNameIsTheChannelsOwnAndTheOthersDiffer)
{
    const std::vector<std::string> names = platform::handOverSocketNames("/run/x.sock");
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), "/run/x.sock");
    // A set drops duplicates, so equal sizes mean that no name is offered twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST_F(HandOverChannel, AFolderAtTheNameIsNoHindranceToSendersWhenItCannotGo)
{
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    // The temporary QFile makes the file and closes it at the end of the statement. With an entry
    // inside, the folder cannot be removed by rmdir().
    ASSERT_TRUE(QFile(QString::fromStdString(path + "/held")).open(QIODevice::WriteOnly));
    ASSERT_TRUE(server.listen(path));
    EXPECT_NE(server.listeningAt(), path) << "a folder that holds something stays";
    // The sender is given only the original path, not the name the server ended up at, so it has
    // to find the other name by itself.
    EXPECT_EQ(sendWhileServing(path, Tag), HandOverResult::Answered);
    // Closed before the last check, so that the clean-up of the server's own name is shown to
    // spare the folder and its file too.
    server.close();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path + "/held")));
}
