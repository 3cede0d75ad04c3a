// The real program: signals to end save the run, and a second start started elsewhere hands over
// names that mean the same files, whatever their bytes.
#include <QByteArrayList>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray PeerPath() { return QFile::encodeName(QCoreApplication::applicationDirPath()) + "/e2e_faults_peer"; }

// A copy of the program started from `folder` with arguments given as raw bytes; its standard
// output is read line by line.
class Peer {
public:
    Peer(const QByteArray& folder, const QByteArrayList& arguments)
    {
        int out[2];
        int in[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(in[0], STDIN_FILENO);
            if (::chdir(folder.constData()) != 0)
                ::_exit(126);
            const QByteArray program = PeerPath();
            std::vector<char*> argv{const_cast<char*>(program.constData())};
            for (const QByteArray& a : arguments)
                argv.push_back(const_cast<char*>(a.constData()));
            argv.push_back(nullptr);
            ::execv(program.constData(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(in[0]);
        out_ = out[0];
        in_ = in[1];
    }
    ~Peer()
    {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
        if (in_ >= 0)
            ::close(in_);
    }

    // A line on its standard input: a button of the message box in front, or "QUIT".
    void say(const QByteArray& line)
    {
        const QByteArray bytes = line + '\n';
        EXPECT_EQ(::write(in_, bytes.constData(), size_t(bytes.size())), bytes.size());
    }

    // Waits for a line that starts with `prefix`, reading at most `ms` milliseconds.
    bool waitForLine(const QByteArray& prefix, int ms = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            for (const QByteArray& line : lines_)
                if (line.startsWith(prefix))
                    return true;
            const int left = int(ms - clock.elapsed());
            if (left <= 0 || !readSome(left))
                return false;
        }
    }
    QByteArrayList addLines()
    {
        while (readSome(300)) {
        }
        QByteArrayList adds;
        for (const QByteArray& line : lines_)
            if (line.startsWith("ADD "))
                adds << line;
        return adds;
    }

    // The exit code, or -1 when it did not end normally within `ms`.
    int waitForExit(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        int status = 0;
        while (clock.elapsed() < ms) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(20000);
        }
        return -1;
    }
    pid_t pid() const { return pid_; }

private:
    bool readSome(int ms)
    {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        pending_.append(buffer, n);
        for (qsizetype nl; (nl = pending_.indexOf('\n')) >= 0; pending_.remove(0, nl + 1))
            lines_ << pending_.left(nl);
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
    bool exited_ = false;
    QByteArray pending_;
    QByteArrayList lines_;
};

QByteArray addLine(int mode, const QByteArray& name) { return "ADD " + QByteArray::number(mode) + ' ' + name.toHex(); }

QByteArray ConfigFolder() { return qgetenv("XDG_DATA_HOME") + "/OrV3/"; }

QByteArray readAll(const QByteArray& path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Ended by a signal, the player closes as "Sair" does: what its command line added is saved, with
// the name's own bytes.
TEST(ProcessFaults, SignalsToEndSaveTheRun)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray track = folder + "/faixa \xE9.mp3";  // not UTF-8, too
    ASSERT_EQ(::close(::open(track.constData(), O_WRONLY | O_CREAT, 0644)), 0);
    for (int number : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(::strsignal(number));
        QFile::remove(QString::fromLocal8Bit(ConfigFolder() + "playlist.orv3"));
        Peer player(folder, {track});
        ASSERT_TRUE(player.waitForLine("READY"));
        ASSERT_EQ(::kill(player.pid(), number), 0);
        EXPECT_EQ(player.waitForExit(10000), 0);
        EXPECT_EQ(readAll(ConfigFolder() + "playlist.orv3"), track + "\r\n");
    }
}

// A playlist declaring far more entries than it holds costs what its text costs: the window opens
// with its few entries at once, and a signal still ends the run with them saved.
TEST(ProcessFaults, APlaylistDeclaringAHugeNumberOfEntriesOpensAtOnce)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    for (const char* name : {"/a.mp3", "/b.mp3"})
        ASSERT_EQ(::close(::open((folder + name).constData(), O_WRONLY | O_CREAT, 0644)), 0);
    const QByteArray playlist = folder + "/huge.pls";
    QFile file(QString::fromLocal8Bit(playlist));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[playlist]\r\nNumberOfEntries=999999999\r\nFile1=a.mp3\r\nFile999999999=b.mp3\r\n");
    file.close();
    QFile::remove(QString::fromLocal8Bit(ConfigFolder() + "playlist.orv3"));

    Peer player(folder, {playlist});
    // The window is made once the command line has been read.
    ASSERT_TRUE(player.waitForLine("READY"));
    ASSERT_EQ(::kill(player.pid(), SIGTERM), 0);
    EXPECT_EQ(player.waitForExit(10000), 0);
    EXPECT_EQ(readAll(ConfigFolder() + "playlist.orv3"), folder + "/a.mp3\r\n" + folder + "/b.mp3\r\n");
}

// A signal to end that comes while a message box is open closes the box, and the run ends as
// "Sair" ends it: whatever could be saved is saved.
TEST(ProcessFaults, ASignalToEndClosesAnOpenMessageBoxAndEndsTheRun)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray track = folder + "/faixa.mp3";
    ASSERT_EQ(::close(::open(track.constData(), O_WRONLY | O_CREAT, 0644)), 0);
    const QByteArray damaged("/m/a.mp3\r\n\0/m/b.mp3\r\n", 21);
    const QString config = QString::fromLocal8Bit(ConfigFolder());
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(config + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const struct {
        const char* box;
        std::function<void()> before;       // the stored files as the run finds them
        std::function<void(Peer&)> during;  // what the user does before the box opens
        std::function<void()> after;        // what must be on disk once the run ended
    } cases[] = {
        {"at start-up: a saved list that cannot be read", [&] { write("favoritos.orv3", damaged); }, {},
         [&] {
             EXPECT_EQ(readAll(ConfigFolder() + "favoritos.orv3"), damaged) << "the unreadable list stays as it was";
             EXPECT_EQ(readAll(ConfigFolder() + "playlist.orv3"), track + "\r\n");
         }},
        {"at closing: a list that cannot be written", {},
         [&](Peer& player) {
             QDir().mkdir(config + QStringLiteral("favoritos.orv3"));
             player.say("QUIT");
         },
         [&] {
             EXPECT_EQ(readAll(ConfigFolder() + "playlist.orv3"), track + "\r\n");
             QDir().rmdir(config + QStringLiteral("favoritos.orv3"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        QDir().mkpath(config);
        for (const char* name : {"playlist.orv3", "favoritos.orv3", "orv3config.orv"})
            QFile::remove(config + QLatin1String(name));
        if (c.before)
            c.before();
        Peer player(folder, {track});
        if (c.during) {
            ASSERT_TRUE(player.waitForLine("READY"));
            c.during(player);
        }
        const bool boxShown = player.waitForLine("BOX ");
        EXPECT_TRUE(boxShown);
        ASSERT_EQ(::kill(player.pid(), SIGTERM), 0);
        EXPECT_EQ(player.waitForExit(10000), 0) << "the box stayed open";
        EXPECT_FALSE(readAll(ConfigFolder() + "orv3config.orv").isEmpty()) << "the settings were not saved";
        c.after();
    }
    QFile::remove(config + QStringLiteral("favoritos.orv3"));
}

// The second start runs in another folder than the first: its relative names mean its own files.
TEST(ProcessFaults, SecondStartHandsOverAbsoluteNamesWithTheirOwnBytes)
{
    QTemporaryDir first;
    QTemporaryDir second;
    const QByteArray here = QFile::encodeName(second.path());
    const QByteArray odd = "m\xFAsica \xFF.mp3";

    Peer running(QFile::encodeName(first.path()), {});
    ASSERT_TRUE(running.waitForLine("READY"));

    Peer later(here, {"faixa.mp3", "sub/" + odd, "http://radio.example/stream", "/abs/x.mp3"});
    EXPECT_EQ(later.waitForExit(10000), 0);
    ASSERT_TRUE(running.waitForLine(addLine(2, "/abs/x.mp3")));
    const QByteArrayList adds = running.addLines();
    EXPECT_EQ(adds, (QByteArrayList{addLine(2, here + "/faixa.mp3"),
                                    addLine(2, here + "/sub/" + odd), addLine(2, "http://radio.example/stream"),
                                    addLine(2, "/abs/x.mp3")}));
}
