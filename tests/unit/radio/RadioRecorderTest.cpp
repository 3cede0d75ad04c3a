// The recording of the radio's download into the chosen file and its part files.
#include "player/RadioRecorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class Recorder : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString chosen = folder.filePath(QStringLiteral("Gravação do Tavrino.mp3"));
    RadioRecorder recorder;

    RadioRecorder::Outcome block(const char* bytes, bool neverStop = true)
    {
        return recorder.receive(bytes, uint32_t(qstrlen(bytes)), neverStop);
    }
    RadioRecorder::Outcome headers(bool neverStop = true) { return recorder.receive("ICY 200 OK\0\0", 0, neverStop); }
    RadioRecorder::Outcome end(bool neverStop = true) { return recorder.receive(nullptr, 0, neverStop); }
};

}  // namespace

TEST_F(Recorder, PartsFollowEachEndOfTheDownloadWithTheirOwnBytes)
{
    recorder.start(chosen);
    EXPECT_FALSE(QFile::exists(chosen)) << "nothing is created before the first call";
    headers();
    EXPECT_TRUE(QFile::exists(chosen)) << "a header call creates the chosen file";
    block("one-");
    block("two");
    EXPECT_FALSE(end().ended);
    headers();  // the reconnection's header call already opens part 2
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("2_Gravação do Tavrino.mp3"))));
    block("three");
    end();
    block("four");
    EXPECT_EQ(recorder.part(), 3);

    EXPECT_EQ(contents(chosen), "one-two");
    EXPECT_EQ(contents(RadioRecorder::partPath(chosen, 2)), "three");
    EXPECT_EQ(contents(RadioRecorder::partPath(chosen, 3)), "four");
    EXPECT_EQ(RadioRecorder::partPath(QStringLiteral("/r/x.mp3"), 12), QStringLiteral("/r/12_x.mp3"));
}

TEST_F(Recorder, ABreakBeforeAnyDataLeavesTheChosenFileEmpty)
{
    recorder.start(chosen);
    end();
    block("after");
    EXPECT_EQ(contents(chosen), "");
    EXPECT_EQ(contents(RadioRecorder::partPath(chosen, 2)), "after");
}

TEST_F(Recorder, WithoutNeverStopTheFirstEndEndsTheRecording)
{
    recorder.start(chosen);
    block("data", false);
    EXPECT_TRUE(end(false).ended);
    recorder.stop();
    EXPECT_FALSE(recorder.recording());
    EXPECT_FALSE(block("late").failures.size());
    EXPECT_EQ(contents(chosen), "data");
    EXPECT_FALSE(QFile::exists(RadioRecorder::partPath(chosen, 2)));
}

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
    RadioRecorder::Outcome first = block("lost");
    ASSERT_EQ(first.failures.size(), 1);
    EXPECT_TRUE(first.failures.first().contains(blocked));
    EXPECT_TRUE(block("lost too").failures.isEmpty()) << "said once per file";

    ASSERT_TRUE(QDir().rmdir(blocked));
    block("kept");
    EXPECT_EQ(contents(blocked), "kept") << "the next block tries again";
}

TEST_F(Recorder, APartFileThatCannotBeCreatedIsTriedAgainByTheNextBlock)
{
    recorder.start(chosen);
    block("first");
    end();
    const QString part2 = RadioRecorder::partPath(chosen, 2);
    ASSERT_TRUE(QDir().mkdir(part2));
    EXPECT_EQ(block("lost").failures.size(), 1);
    ASSERT_TRUE(QDir().rmdir(part2));
    EXPECT_TRUE(block("second").failures.isEmpty());
    EXPECT_EQ(contents(chosen), "first");
    EXPECT_EQ(contents(part2), "second");
}

TEST_F(Recorder, AWriteThatFailsIsToldOnce)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    recorder.start(QStringLiteral("/dev/full"));
    EXPECT_EQ(block("x").failures.size(), 1);
    EXPECT_TRUE(block("y").failures.isEmpty());
}
