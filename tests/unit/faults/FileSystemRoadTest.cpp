// Files the player keeps or is handed: special files never block, text after a zero is not cut
// off, the configuration folder is made with its parents, and a second start's relative names
// mean the files of its own folder.
#include "audio/Audio.h"
#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "platform/ProfileFile.h"
#include "platform/TextFile.h"
#include "player/app/CheckPrevious.h"
#include "player/lists/ListFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

}  // namespace

// A FIFO with no writer: opening it the usual way waits for ever.
TEST(SpecialFiles, AreNeverOpenedForReadingAndFailLikeUnreadableFiles)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("song.mp3"));
    ASSERT_EQ(::mkfifo(platform::encodeFileName(fifo).constData(), 0600), 0);

    EXPECT_EQ(platform::fileKind(fifo), platform::FileKind::Special);
    EXPECT_FALSE(platform::TextFile::readAll(fifo));
    EXPECT_FALSE(ListFile::read(fifo));
    EXPECT_FALSE(platform::ProfileFile(fifo).Readable());
    EXPECT_FALSE(ListFile::write(fifo, {"x"})) << "a FIFO is not replaced by a list";
    EXPECT_EQ(platform::fileKind(fifo), platform::FileKind::Special);

    ASSERT_TRUE(audio::Init(0, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(audio::StreamCreateFile(false, platform::encodeFileName(fifo).constData(), 0, 0, 0), 0u);
    EXPECT_EQ(audio::ErrorGetCode(), audio::ERROR_FILEOPEN);
    (void)audio::Free();
}

TEST(StoredText, TextThatGoesOnAfterAZeroCountsAsUnreadable)
{
    struct Case {
        QByteArray bytes;
        bool readable;
    } const cases[] = {
        {QByteArray("a\r\nb\r\n"), true},
        {QByteArray("a\r\nb\r\n\0\0\0", 9), true},  // zeros at the end only: nothing is lost
        {QByteArray("a\r\n\0b\r\n", 6), false},
        {QByteArray("\0a", 2), false},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.orv3"));
    for (const Case& c : cases) {
        writeBytes(path, c.bytes);
        EXPECT_EQ(ListFile::read(path).has_value(), c.readable) << c.bytes.toHex(' ').constData();
        EXPECT_EQ(platform::ProfileFile(path).Readable(), c.readable) << c.bytes.toHex(' ').constData();
    }
}

// A file in a list's place far larger than any list (a disk image, a sparse file): read whole it
// took the machine's memory or ended the process, and a sparse one read as an empty list.
TEST(StoredText, AFileLargerThanAnyListCountsAsUnreadable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.orv3"));
    for (const qint64 size : {qint64(platform::TextFile::MaxStoredTextBytes) + 1, qint64(1) << 40}) {
        SCOPED_TRACE(size);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.resize(size));  // sparse: no disk is used
        file.close();
        EXPECT_FALSE(ListFile::read(path));
        EXPECT_FALSE(ListFile::readRows(path));
        EXPECT_FALSE(platform::ProfileFile(path).Readable());
    }
}

TEST(StoredText, ListsAndSettingsKeepTheBytesOfNamesThatAreNotUtf8)
{
    QTemporaryDir dir;
    const QByteArray oddName = "/m/a\xE7\xE3o \xFF.mp3";
    // The list's own file name is not UTF-8 either.
    const QString list = dir.path() + platform::decodeFileName("/lista \xE9.orv3");
    ASSERT_TRUE(ListFile::write(list, {platform::decodeFileName(oddName)}));
    const std::optional<QStringList> read = ListFile::read(list);
    ASSERT_TRUE(read);
    EXPECT_EQ(platform::encodeFileName(read->value(0)), oddName);

    const QString settings = dir.filePath(QStringLiteral("orv3config.orv"));
    const QByteArray text = "[orv3]\r\ntema=/skins/\xE9t\xE9.ssk\r\n";
    writeBytes(settings, text);
    platform::ProfileFile ini(settings);
    ini.WriteInteger(QStringLiteral("orv3"), QStringLiteral("musica"), 3);
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(bytesOf(settings), text + "musica=3\r\n");
}

TEST(ConfigFolder, IsMadeWithEveryMissingParentForTheOwnerOnly)
{
    QTemporaryDir dir;
    const QString deep = dir.filePath(QStringLiteral("home/.local/share/OrV3/"));
    ASSERT_TRUE(platform::makeFolders(deep));
    for (const char* level : {"home", "home/.local", "home/.local/share", "home/.local/share/OrV3"}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QString::fromLatin1(level))).constData(), &info), 0) << level;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << level;
    }
    EXPECT_TRUE(platform::makeFolders(deep)) << "an existing folder is fine";

    const QString file = dir.filePath(QStringLiteral("plain"));
    writeBytes(file, "x");
    EXPECT_FALSE(platform::makeFolders(file + QStringLiteral("/below/OrV3/")));
}

TEST(SecondStart, RelativeArgumentsBecomeAbsoluteFromItsOwnFolder)
{
    struct Case {
        QString argument;
        QString handedOver;
    } const cases[] = {
        {QStringLiteral("song.mp3"), QStringLiteral("/home/u/music/song.mp3")},
        {QStringLiteral("sub/b c.orv3"), QStringLiteral("/home/u/music/sub/b c.orv3")},
        {QStringLiteral("../up.mp3"), QStringLiteral("/home/u/music/../up.mp3")},
        {QStringLiteral("/abs/x.mp3"), QStringLiteral("/abs/x.mp3")},
        {QStringLiteral("http://radio.example/stream"), QStringLiteral("http://radio.example/stream")},
        {QStringLiteral("HTTPS://radio.example/a.pls"), QStringLiteral("HTTPS://radio.example/a.pls")},
        {QStringLiteral("mms://host/x"), QStringLiteral("mms://host/x")},
        {QString(), QString()},
        {platform::decodeFileName("\xE7.mp3"), platform::decodeFileName("/home/u/music/\xE7.mp3")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbsoluteArguments({c.argument}, QStringLiteral("/home/u/music")), QStringList{c.handedOver})
            << c.argument.toStdString();
    EXPECT_EQ(AbsoluteArguments({QStringLiteral("a")}, QStringLiteral("/")), QStringList{QStringLiteral("/a")});
}
