// Two real processes of one program file: the second start hands over and ends.
#include "platform/HandOverChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString PeerPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/e2e_handover_peer"); }

// A running first copy; its standard output lists what its add routine received.
class FirstCopy {
public:
    // `descriptorLimit`, when given, is the copy's limit of open files.
    explicit FirstCopy(const QString& program, rlim_t descriptorLimit = 0, const QStringList& arguments = {})
    {
        process_.setProgram(program);
        process_.setArguments(arguments);
        if (descriptorLimit)
            process_.setChildProcessModifier([descriptorLimit] {
                const rlimit limit{descriptorLimit, descriptorLimit};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            });
        process_.start();
        started_ = process_.waitForStarted(5000) && waitForLine("READY");
    }
    ~FirstCopy()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool started() const { return started_; }
    bool waitForLine(const QByteArray& line, int ms = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            while (process_.canReadLine()) {
                const QByteArray read = process_.readLine().trimmed();
                lines_ << QString::fromUtf8(read);
                if (read == line)
                    return true;
            }
            process_.waitForReadyRead(100);
        }
        return false;
    }
    // The lines read so far that start with `prefix`, after waiting until there are `count`
    // of them or the limit passed.
    QStringList linesStarting(const QString& prefix, int count = 0, int ms = 5000)
    {
        QStringList found;
        QElapsedTimer clock;
        clock.start();
        do {
            waitForLine("<none>", 100);
            found.clear();
            for (const QString& l : lines_)
                if (l.startsWith(prefix))
                    found << l;
        } while (found.size() < count && clock.elapsed() < ms);
        return found;
    }
    // Clicks a button of the message box in front ("YES", "NO", ...).
    void answer(const QByteArray& button) { process_.write(button + '\n'); process_.waitForBytesWritten(1000); }
    QStringList addLines()
    {
        waitForLine("<none>", 300);  // collect what is there
        QStringList adds;
        for (const QString& l : lines_)
            if (l.startsWith("ADD "))
                adds << l;
        return adds;
    }
    QProcess& process() { return process_; }

private:
    QProcess process_;
    QStringList lines_;
    bool started_ = false;
};

struct Ending {
    int exitCode = -1;  // -1 when it did not end within its limit, or crashed
    QString said;       // its standard error
};

// Runs a further start and tells how it ended.
Ending EndingOfSecondStart(const QString& program, const QStringList& arguments, int limitMs = 3000)
{
    QProcess second;
    second.start(program, arguments);
    Ending ending;
    if (!second.waitForFinished(limitMs)) {
        second.kill();
        second.waitForFinished();
    } else if (second.exitStatus() == QProcess::NormalExit) {
        ending.exitCode = second.exitCode();
    }
    ending.said = QString::fromLocal8Bit(second.readAllStandardError());
    return ending;
}

// Runs a further start and returns its exit code, or -1 when it did not end within 3 seconds.
int RunSecondStart(const QString& program, const QStringList& arguments)
{
    return EndingOfSecondStart(program, arguments).exitCode;
}

// Where the copies of the peer program listen.
std::string PeerSocket()
{
    return platform::handOverSocketPath(QFileInfo(PeerPath()).canonicalFilePath().toStdString());
}

// A connection to the running copy's channel; -1 when none could be made within a second.
int ConnectToPeer()
{
    const std::string path = PeerSocket();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    for (int attempt = 0; fd >= 0 && attempt < 50; ++attempt) {
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
            return fd;
        if (errno != EAGAIN)
            break;
        ::usleep(20000);
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

void PutLE32(QByteArray& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char(v >> (8 * i)));
}

QByteArray CommandLineRequest(const QByteArray& block)
{
    QByteArray request;
    PutLE32(request, uint32_t(platform::HandOverKind::CopyData));
    PutLE32(request, 0x4F525633);
    PutLE32(request, uint32_t(block.size()));
    return request + block;
}

}  // namespace

TEST(HandOver, ASecondStartHandsItsArgumentsToTheFirstCopyAndEnds)
{
    FirstCopy first(PeerPath());
    ASSERT_TRUE(first.started());

    EXPECT_EQ(RunSecondStart(PeerPath(), {"/music/a.mp3", "/music/b c.orv3"}), 0);
    EXPECT_TRUE(first.waitForLine("ADD 2 /music/b c.orv3"));
    EXPECT_EQ(first.addLines(), (QStringList{"ADD 2 /music/a.mp3", "ADD 2 /music/b c.orv3"}));

    EXPECT_EQ(RunSecondStart(PeerPath(), {}), 0) << "a start without arguments hands over an empty block";
    EXPECT_EQ(first.addLines().size(), 2);
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

// The running copy has music in its list, so each playlist handed over asks whether to clear it.
// The second starts end at once; the questions come one after the other, in the order of the
// starts, and so do the playlists' entries.
TEST(HandOver, PlaylistsHandedOverAreTakenAtOnceAndAskedAboutInTurn)
{
    QTemporaryDir files;
    auto make = [&](const QString& name, const QByteArray& text) {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    };
    const QString track = make("here.mp3", "");
    const QString firstList = make("first.orv3", "/m/first.mp3\r\n");
    const QString secondList = make("second.orv3", "/m/second.mp3\r\n");
    const QString saved = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/OrV3/playlist.orv3");
    QFile::remove(saved);

    FirstCopy first(PeerPath(), 0, {track});
    ASSERT_TRUE(first.started());
    const Ending one = EndingOfSecondStart(PeerPath(), {firstList}, 4000);
    EXPECT_EQ(one.exitCode, 0) << one.said.toStdString();
    ASSERT_EQ(first.linesStarting("BOX ", 1).size(), 1);
    const Ending two = EndingOfSecondStart(PeerPath(), {secondList}, 4000);
    EXPECT_EQ(two.exitCode, 0) << "a question open for an earlier start: " << two.said.toStdString();
    EXPECT_EQ(first.linesStarting("BOX ", 2, 500).size(), 1) << "asked again on top of the open question";

    first.answer("NO");
    EXPECT_EQ(first.linesStarting("BOX ", 2).size(), 2) << "the later start was not asked about after the first";
    first.answer("NO");
    first.linesStarting("ADD 2 " + secondList, 1);
    // Ended by a signal, the copy saves its list.
    ::kill(pid_t(first.process().processId()), SIGTERM);
    EXPECT_TRUE(first.process().waitForFinished(10000));
    QFile list(saved);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), (track + "\r\n/m/first.mp3\r\n/m/second.mp3\r\n").toUtf8());
    list.remove();
}

TEST(HandOver, AfterTheFirstCopyDiesTheNextStartBecomesTheFirstCopy)
{
    {
        FirstCopy first(PeerPath());
        ASSERT_TRUE(first.started());
        ::kill(pid_t(first.process().processId()), SIGKILL);
        first.process().waitForFinished(5000);
    }
    FirstCopy next(PeerPath());
    EXPECT_TRUE(next.started()) << "a killed copy leaves nothing that sends the next start away";
    EXPECT_EQ(RunSecondStart(PeerPath(), {"/x.mp3"}), 0);
    EXPECT_TRUE(next.waitForLine("ADD 2 /x.mp3"));
}

TEST(HandOver, AProgramFileInAnotherFolderRunsAsItsOwnFirstCopy)
{
    QTemporaryDir other;
    const QString copy = other.path() + QStringLiteral("/e2e_handover_peer");
    ASSERT_TRUE(QFile::copy(PeerPath(), copy));
    QFile::setPermissions(copy, QFile::permissions(PeerPath()));

    FirstCopy first(PeerPath());
    ASSERT_TRUE(first.started());
    FirstCopy second(copy);
    EXPECT_TRUE(second.started());
    EXPECT_EQ(RunSecondStart(copy, {"/y.mp3"}), 0);
    EXPECT_TRUE(second.waitForLine("ADD 2 /y.mp3"));
    EXPECT_TRUE(first.addLines().isEmpty());
}

// A copy installed in a folder whose name is not UTF-8 (made on a system of another code page)
// wears the default skin that lies beside it and takes the files of later starts.
TEST(HandOver, ACopyInAFolderNamedInAnotherEncodingFindsItsSkinAndTakesLaterStarts)
{
    QTemporaryDir top;
    const QByteArray folder = QFile::encodeName(top.path()) + "/m\xfasica";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    // The temporary folder's own clean-up cannot name it or what it holds.
    const struct Removed {
        QByteArray folder;
        ~Removed()
        {
            for (const char* name : {"/e2e_handover_peer", "/default.ssk"})
                ::unlink((folder + name).constData());
            ::rmdir(folder.constData());
        }
    } removed{folder};
    // QProcess names programs as text: the copy is reached through a link with a UTF-8 name; the
    // system still runs it from the folder itself.
    const QString link = top.path() + QStringLiteral("/link");
    ASSERT_EQ(::symlink(folder.constData(), QFile::encodeName(link).constData()), 0);
    const QString program = link + QStringLiteral("/e2e_handover_peer");
    ASSERT_TRUE(QFile::copy(PeerPath(), program));
    QFile::setPermissions(program, QFile::permissions(PeerPath()));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TAVRINO_SOURCE_DIR") + QStringLiteral("/resources/skins/default.ssk"),
                            link + QStringLiteral("/default.ssk")));
    // Settings of its own, so no skin remembered by another test is worn.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(top.path() + QStringLiteral("/data")));
    FirstCopy first(program);
    qputenv("XDG_DATA_HOME", dataHome);
    ASSERT_TRUE(first.started());

    const QString shown = QString::fromUtf8(QByteArray(folder).replace("\xfa", "\xef\xbf\xbd"));  // U+FFFD
    EXPECT_EQ(first.linesStarting(QStringLiteral("SKIN ")), QStringList{QStringLiteral("SKIN 1 ") + shown + QStringLiteral("/default.ssk")});
    EXPECT_EQ(RunSecondStart(program, {"/y.mp3"}), 0);
    EXPECT_TRUE(first.waitForLine("ADD 2 /y.mp3"));
}

TEST(HandOver, AnotherUserCannotHandAnythingOver)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    FirstCopy first(PeerPath());
    ASSERT_TRUE(first.started());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        // The same program file, run by somebody else, must not reach this user's copy.
        QByteArray program = PeerPath().toLocal8Bit();
        ::execl(program.constData(), program.constData(), "/intruder.mp3", static_cast<char*>(nullptr));
        ::_exit(4);
    }
    int status = 0;
    QElapsedTimer clock;
    clock.start();
    while (::waitpid(child, &status, WNOHANG) == 0 && clock.elapsed() < 3000)
        ::usleep(50000);
    if (clock.elapsed() >= 3000) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(first.addLines().isEmpty());
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

TEST(HandOver, ASecondStartGivesUpOnAHungFirstCopySaysSoAndFails)
{
    FirstCopy first(PeerPath());
    ASSERT_TRUE(first.started());
    const pid_t pid = pid_t(first.process().processId());
    ::kill(pid, SIGSTOP);
    const Ending ending = EndingOfSecondStart(PeerPath(), {"/music/hung.mp3"}, 15000);
    ::kill(pid, SIGCONT);
    EXPECT_NE(ending.exitCode, -1) << "the second start must end by itself";
    EXPECT_NE(ending.exitCode, 0);
    EXPECT_TRUE(ending.said.contains("not handed")) << ending.said.toStdString();
}

TEST(HandOver, ABurstOfRequestsOnOneConnectionIsAnsweredInTurn)
{
    FirstCopy first(PeerPath());
    ASSERT_TRUE(first.started());
    constexpr int requests = 50000;
    QByteArray burst;
    for (int i = 1; i < requests; ++i)
        burst += CommandLineRequest(QByteArray(1, '\0'));
    burst += CommandLineRequest(QByteArray("/music/burst.mp3\0\0", 18));

    const int fd = ConnectToPeer();
    ASSERT_GE(fd, 0);
    // Answers are read while the burst is written, as the receiver may answer before it has all.
    qsizetype written = 0;
    QByteArray answers;
    QElapsedTimer clock;
    clock.start();
    while (answers.size() < 4 * requests && clock.elapsed() < 60000) {
        pollfd p{fd, short(POLLIN | (written < burst.size() ? POLLOUT : 0)), 0};
        if (::poll(&p, 1, 1000) <= 0)
            continue;
        if (p.revents & POLLOUT) {
            const ssize_t n = ::send(fd, burst.constData() + written, size_t(burst.size() - written), MSG_NOSIGNAL);
            if (n > 0)
                written += n;
        }
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[65536];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            answers.append(buffer, n);
        }
    }
    ::close(fd);
    ASSERT_EQ(answers.size(), 4 * requests);
    QByteArray allTaken;
    for (int i = 0; i < requests; ++i)
        PutLE32(allTaken, 1);
    EXPECT_EQ(answers, allTaken);
    EXPECT_TRUE(first.waitForLine("ADD 2 /music/burst.mp3"));
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

// A peer pipelines far more requests than it reads answers for. Another start is still served at
// once, and the flood's connection is dropped instead of being answered without end.
TEST(HandOver, AFloodThatReadsNoAnswersIsDroppedWhileOtherStartsAreServed)
{
    FirstCopy first(PeerPath());
    ASSERT_TRUE(first.started());
    constexpr int requests = 1300000;
    const QByteArray one = CommandLineRequest(QByteArray(1, '\0'));
    QByteArray flood;
    flood.reserve(one.size() * requests);
    for (int i = 0; i < requests; ++i)
        flood += one;

    const int fd = ConnectToPeer();
    ASSERT_GE(fd, 0);
    std::atomic<qsizetype> written = 0;
    std::atomic<bool> dropped = false;
    std::atomic<bool> stop = false;
    std::thread flooder([&] {
        while (written < flood.size() && !stop) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = ::send(fd, flood.constData() + written, size_t(flood.size() - written), MSG_NOSIGNAL);
            if (n > 0) {
                written += n;
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                dropped = true;
                return;
            }
        }
    });
    while (written < 4 * 1024 * 1024 && !dropped)
        ::usleep(10000);

    const Ending during = EndingOfSecondStart(PeerPath(), {"/music/during-flood.mp3"}, 4000);
    EXPECT_EQ(during.exitCode, 0) << during.said.toStdString();
    EXPECT_TRUE(first.waitForLine("ADD 2 /music/during-flood.mp3"));

    QElapsedTimer clock;
    clock.start();
    while (!dropped && written < flood.size() && clock.elapsed() < 30000)
        ::usleep(50000);
    stop = true;
    flooder.join();
    ::close(fd);
    EXPECT_TRUE(dropped) << "the flood was taken: " << written << " of " << flood.size() << " bytes";
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

TEST(HandOver, TheChannelStillAnswersAfterMoreIdleConnectionsThanTheCopyHasDescriptors)
{
    // This process holds the idle ends; the first copy may have 1,024 open files.
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    if (own.rlim_max < 2048)
        GTEST_SKIP() << "this process may not hold enough connections";
    const rlimit raised{own.rlim_max, own.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);

    FirstCopy first(PeerPath(), 1024);
    ASSERT_TRUE(first.started());
    std::vector<int> idle;
    for (int i = 0; i < 1100; ++i)
        if (const int fd = ConnectToPeer(); fd >= 0)
            idle.push_back(fd);
    EXPECT_EQ(idle.size(), 1100u) << "connections were refused";
    EXPECT_EQ(EndingOfSecondStart(PeerPath(), {"/music/after-flood.mp3"}, 15000).exitCode, 0);
    EXPECT_TRUE(first.waitForLine("ADD 2 /music/after-flood.mp3"));
    EXPECT_EQ(first.process().state(), QProcess::Running);
    for (int fd : idle)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &own);
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QDir().mkpath(QString::fromLocal8Bit(runtime));
    QFile::setPermissions(QString::fromLocal8Bit(runtime),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

// Removes whatever is at `path`: a folder with what it holds, anything else itself (a link
// without its target).
void RemoveEntry(const QByteArray& path)
{
    struct stat entry{};
    if (::lstat(path.constData(), &entry) != 0)
        return;
    if (S_ISDIR(entry.st_mode))
        QDir(QFile::decodeName(path)).removeRecursively();
    else
        ::unlink(path.constData());
}

bool WriteFile(const QByteArray& path, const QByteArray& text)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

}  // namespace

// Something left at the channel's name (by hand, by another program): the first copy still takes
// later starts, and what is not its own, or lies behind a link, stays as it was.
TEST(HandOver, AnEntryLeftAtTheChannelsNameDoesNotSendLaterStartsAway)
{
    const QByteArray name = QByteArray::fromStdString(PeerSocket());
    QTemporaryDir elsewhere;
    const QByteArray target = QFile::encodeName(elsewhere.path()) + "/target";
    ASSERT_EQ(::mkdir(target.constData(), 0700), 0);
    ASSERT_TRUE(WriteFile(target + "/kept", "kept"));
    struct Case {
        const char* what;
        std::function<bool()> plant;
        bool othersOwn = false;  // stays where it is, and needs root to be made
    };
    const Case cases[] = {
        {"an empty folder", [&] { return ::mkdir(name.constData(), 0700) == 0; }},
        {"a folder holding a file", [&] { return ::mkdir(name.constData(), 0700) == 0 && WriteFile(name + "/f", "f"); }},
        {"a file", [&] { return WriteFile(name, "not a socket"); }},
        {"a link to a folder", [&] { return ::symlink(target.constData(), name.constData()) == 0; }},
        {"another user's folder",
         [&] { return ::mkdir(name.constData(), 0700) == 0 && ::chown(name.constData(), 65534, 65534) == 0; }, true},
    };
    const auto clear = [&] {
        for (const std::string& each : platform::handOverSocketNames(name.toStdString()))
            RemoveEntry(QByteArray::fromStdString(each));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.othersOwn && ::geteuid() != 0)
            continue;
        clear();
        ASSERT_TRUE(c.plant());
        {
            FirstCopy first(PeerPath());
            ASSERT_TRUE(first.started());
            const QString file = QStringLiteral("/music/") + QString::fromLatin1(c.what) + QStringLiteral(".mp3");
            EXPECT_EQ(RunSecondStart(PeerPath(), {file}), 0);
            EXPECT_TRUE(first.waitForLine("ADD 2 " + file.toUtf8()));
        }
        QFile kept(QFile::decodeName(target + "/kept"));
        EXPECT_TRUE(kept.open(QIODevice::ReadOnly) && kept.readAll() == "kept") << "behind the link";
        struct stat entry{};
        if (c.othersOwn)
            EXPECT_TRUE(::lstat(name.constData(), &entry) == 0 && S_ISDIR(entry.st_mode) && entry.st_uid == 65534u);
    }
    clear();
}
