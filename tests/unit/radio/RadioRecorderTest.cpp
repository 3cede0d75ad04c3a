// The recording of the radio's download into the chosen file and its part files.
#include "player/radio/RadioRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

// The text for a file that cannot be opened keeps "not there" apart from "empty", which several
// tests below rely on.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Plays the download's part with the three kinds of call: bytes with a length are audio, a pointer
// with length 0 is the header lines, and null is the end of a connection. The folder is declared
// before the chosen path because the path is built from it.
class Recorder : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString chosen = folder.filePath(QStringLiteral("Gravação do Tavrino.mp3"));
    RadioRecorder recorder;

    RadioRecorder::Outcome block(const char* bytes, bool neverStop = true)
    {
        // The length is counted up to the first zero, so the test blocks must be plain text.
        return recorder.receive(bytes, uint32_t(qstrlen(bytes)), neverStop);
    }
    RadioRecorder::Outcome headers(bool neverStop = true) { return recorder.receive("ICY 200 OK\0\0", 0, neverStop); }
    RadioRecorder::Outcome end(bool neverStop = true) { return recorder.receive(nullptr, 0, neverStop); }
};

}  // namespace

// An end closes the current part and the next audio goes to the next number, with or without a
// header call between: "three" follows one, "four" does not. The files are read while the recorder
// is still running, so each block must have reached its file when receive returns.
TEST_F(Recorder, PartsFollowEachEndOfTheDownloadWithTheirOwnBytes)
{
    recorder.start(chosen);
    EXPECT_FALSE(QFile::exists(chosen)) << "nothing is created before the first call";
    headers();
    EXPECT_TRUE(QFile::exists(chosen)) << "a header call creates the chosen file";
    block("one-");
    block("two");
    // With neverStop the end of a connection does not end the recording.
    EXPECT_FALSE(end().ended);
    headers();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("2_Gravação do Tavrino.mp3"))))
        << "a part file waits for its first audio block";
    block("three");
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("2_Gravação do Tavrino.mp3"))));
    end();
    block("four");
    EXPECT_EQ(recorder.part(), 3);

    EXPECT_EQ(contents(chosen), "one-two");
    EXPECT_EQ(contents(RadioRecorder::partPath(chosen, 2)), "three");
    EXPECT_EQ(contents(RadioRecorder::partPath(chosen, 3)), "four");
    // The number goes before the file's name and not before the whole path.
    EXPECT_EQ(RadioRecorder::partPath(QStringLiteral("/r/x.mp3"), 12), QStringLiteral("/r/12_x.mp3"));
}

// The chosen file stays as the first part even when its connection brought nothing, so the audio
// that follows goes to part 2 and not into the chosen file.
TEST_F(Recorder, ABreakBeforeAnyDataLeavesTheChosenFileEmpty)
{
    recorder.start(chosen);
    end();
    block("after");
    EXPECT_EQ(contents(chosen), "");
    EXPECT_EQ(contents(RadioRecorder::partPath(chosen, 2)), "after");
}

TEST_F(Recorder, ReconnectionsThatBringNoAudioMakeNoPartFileAndUseNoNumber)
{
    recorder.start(chosen);
    block("before");
    end();
    // Each round is a connection that opens and breaks without audio. Were the number raised by
    // every end, the part would stand at 7 after these rounds instead of 2.
    for (int silent = 0; silent < 5; ++silent) {
        headers();
        end();
    }
    // The number is already that of the part to come, although its file does not exist yet.
    EXPECT_EQ(recorder.part(), 2);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(chosen).fileName()});
    headers();
    block("after");
    EXPECT_EQ(contents(chosen), "before");
    EXPECT_EQ(contents(RadioRecorder::partPath(chosen, 2)), "after");
    EXPECT_FALSE(QFile::exists(RadioRecorder::partPath(chosen, 3)));
}

TEST_F(Recorder, WithoutNeverStopTheFirstEndEndsTheRecording)
{
    recorder.start(chosen);
    block("data", false);
    // The outcome tells the caller that the recording is over; the test then calls stop itself.
    EXPECT_TRUE(end(false).ended);
    recorder.stop();
    EXPECT_FALSE(recorder.recording());
    // A block arriving after stop is accepted without a failure and is not written, as the
    // contents checked next show.
    EXPECT_FALSE(block("late").failures.size());
    EXPECT_EQ(contents(chosen), "data");
    EXPECT_FALSE(QFile::exists(RadioRecorder::partPath(chosen, 2)));
}

// The chosen file is replaced, unlike a part file, which must leave what it finds alone. The
// number returns to 1 although the recording before had reached part 2.
TEST_F(Recorder, ANewRecordingStartsAgainAtPartOneAndReplacesTheFile)
{
    recorder.start(chosen);
    block("old");
    end();
    block("old part");
    recorder.stop();
    recorder.start(chosen);
    EXPECT_EQ(recorder.part(), 1);
    block("new");
    EXPECT_EQ(contents(chosen), "new");
}

TEST_F(Recorder, AFileThatCannotBeCreatedIsToldOnceAndTriedAgain)
{
    const QString blocked = folder.filePath(QStringLiteral("blocked.mp3"));
    ASSERT_TRUE(QDir().mkdir(blocked));  // a folder of that name: the file cannot be created
    recorder.start(blocked);
    // This block is lost for good: when the file can be created later, it holds just the block
    // that came then.
    RadioRecorder::Outcome first = block("lost");
    ASSERT_EQ(first.failures.size(), 1);
    EXPECT_TRUE(first.failures.first().contains(blocked));
    EXPECT_TRUE(block("lost too").failures.isEmpty()) << "said once per file";

    ASSERT_TRUE(QDir().rmdir(blocked));
    block("kept");
    EXPECT_EQ(contents(blocked), "kept") << "the next block tries again";
}

// A failed attempt must not use up the number: the block after it goes to part 2, not to part 3.
TEST_F(Recorder, APartFileThatCannotBeCreatedIsTriedAgainByTheNextBlock)
{
    // The recording's folder goes away meanwhile (the open file goes on being written).
    const QString inner = folder.filePath(QStringLiteral("inner"));
    ASSERT_TRUE(QDir().mkdir(inner));
    const QString file = inner + QStringLiteral("/rec.mp3");
    recorder.start(file);
    block("first");
    end();
    // The first part is moved out because rmdir removes an empty folder only.
    ASSERT_TRUE(QFile::rename(file, folder.filePath(QStringLiteral("rec.mp3"))));
    ASSERT_TRUE(QDir().rmdir(inner));
    EXPECT_EQ(block("lost").failures.size(), 1);
    ASSERT_TRUE(QDir().mkdir(inner));
    EXPECT_TRUE(block("second").failures.isEmpty());
    EXPECT_EQ(contents(folder.filePath(QStringLiteral("rec.mp3"))), "first");
    EXPECT_EQ(contents(RadioRecorder::partPath(file, 2)), "second");
}

// A number counts as taken whatever lies there, be it a file, a folder or a broken link. With "fd"
// both 2 and 3 are taken, so the part becomes 4. One recorder serves the whole table, hence the
// stop at the end of each round.
TEST_F(Recorder, APartNeverReplacesWhatIsThereAndTakesTheNextFreeNumber)
{
    const struct {
        const char* taken;  // what lies at 2_ and 3_: f a file, d a folder, l a link to nothing, - nothing
        int part;
    } cases[] = {{"f-", 3}, {"ff", 4}, {"fd", 4}, {"l-", 3}, {"--", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taken);
        QTemporaryDir here;
        const QString file = here.filePath(QStringLiteral("over.mp3"));
        for (int n : {2, 3}) {
            const QString path = RadioRecorder::partPath(file, n);
            // The first letter stands for number 2 and the second for 3, so n - 2 is the index.
            switch (c.taken[n - 2]) {
            case 'f': {
                QFile earlier(path);
                ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
                earlier.write("earlier");
                break;
            }
            case 'd': ASSERT_TRUE(QDir().mkdir(path)); break;
            case 'l': ASSERT_TRUE(QFile::link(here.filePath(QStringLiteral("nowhere")), path)); break;
            default: break;
            }
        }
        recorder.start(file);
        block("one");
        end();
        EXPECT_TRUE(block("two").failures.isEmpty());
        EXPECT_EQ(recorder.part(), c.part);
        EXPECT_EQ(contents(RadioRecorder::partPath(file, c.part)), "two");
        for (int n : {2, 3}) {
            if (c.taken[n - 2] == 'f')
                EXPECT_EQ(contents(RadioRecorder::partPath(file, n)), "earlier") << n;
        }
        // Opening a path that is a link would create the link's target; the target still missing
        // shows that the link was passed over.
        EXPECT_FALSE(QFile::exists(here.filePath(QStringLiteral("nowhere")))) << "nothing written through a link";
        end();
        block("three");
        // The search goes on from the part last used: after part 4 comes 5, where nothing lies.
        EXPECT_EQ(contents(RadioRecorder::partPath(file, c.part + 1)), "three") << "the next part follows";
        recorder.stop();
    }
}

namespace {

// Files written while this lives are cut at `bytes`, as a disk that fills up mid-block: the
// system takes part of a write, then refuses the rest.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, SIG_IGN);  // the refusal is then an error, not the end of the process
        // Just the soft limit is lowered. The hard one keeps its value, as an ordinary process
        // could not raise it again and the destructor could not restore the old state.
        const rlimit limit{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, so that no write can meet it once the signal has its default
        // action again, which would end the process.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit saved_{};
};

}  // namespace

// The second row makes a write succeed in part: of 6000 bytes the first 4096 fit, and the attempt
// at the rest is refused. The reason told must be that of the refusal.
TEST_F(Recorder, AWriteThatFailsIsToldOnceWithTheSystemsReason)
{
    const QByteArray blockOfAudio(6000, 'a');
    const struct {
        QString file;
        rlim_t limit;  // 0: none
        const char* reason;
    } cases[] = {
        {QStringLiteral("/dev/full"), 0, "No space left on device"},
        {chosen, 4096, "File too large"},  // a short write first
    };
    for (const auto& c : cases) {
        // Rows whose folder is missing are skipped, as is the device on a system without it. The
        // chosen file need not exist yet, since its row has a limit.
        if (!QFile::exists(QFileInfo(c.file).path()) || (c.limit == 0 && !QFile::exists(c.file)))
            continue;
        // Lives for one round, so the limit is lifted before the next row and the later tests.
        std::optional<FileSizeLimit> limit;
        if (c.limit)
            limit.emplace(c.limit);
        recorder.start(c.file);
        const QStringList failures = recorder.receive(blockOfAudio.constData(), blockOfAudio.size(), true).failures;
        ASSERT_EQ(failures.size(), 1) << c.file.toStdString();
        EXPECT_TRUE(failures.first().contains(QStringLiteral("(%1)").arg(QLatin1String(c.reason))))
            << failures.first().toStdString();
        EXPECT_TRUE(block("more").failures.isEmpty()) << "said once";
        recorder.stop();
    }
}
