// Two real processes of one program file: the second start hands over and ends.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString PeerPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/e2e_handover_peer"); }

// A running first copy; its standard output lists what its add routine received.
class FirstCopy {
public:
    explicit FirstCopy(const QString& program)
    {
        process_.setProgram(program);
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

// Runs a further start and returns its exit code, or -1 when it did not end within 3 seconds.
int RunSecondStart(const QString& program, const QStringList& arguments)
{
    QProcess second;
    second.start(program, arguments);
    if (!second.waitForFinished(3000)) {
        second.kill();
        second.waitForFinished();
        return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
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
