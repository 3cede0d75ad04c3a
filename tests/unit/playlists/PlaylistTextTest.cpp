// How playlist lines written on other systems are read.
#include "player/lists/PlaylistText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/FileNameCodec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Each line is decoded by itself, so one playlist may mix encodings. The file system decides the
// middle case, which is why real files must exist before the lines are read.
TEST(PlaylistText, LinesAreUtf8ElseTheFileTheyNameElseLatin1)
{
    QTemporaryDir folder;
    // The folder is kept as bytes because the names with \xe9 are not valid UTF-8; they are
    // created below with system calls that take the bytes as they are.
    const QByteArray base = platform::encodeFileName(folder.path());
    QFile(folder.filePath(QString::fromUtf8("Canção.mp3"))).open(QIODevice::WriteOnly);
    ::close(::open((base + "/Mix\xe9.mp3").constData(), O_CREAT | O_WRONLY, 0644));
    ::mkdir((base + "/sub").constData(), 0755);
    ::close(::open((base + "/sub/b\xe9.mp3").constData(), O_CREAT | O_WRONLY, 0644));

    // The line for Mix ends in a blank that the file's name lacks: the file must still be found,
    // yet the blank stays in the result.
    const QStringList lines = PlaylistText::lines("  Canção.mp3\r\n"   // UTF-8
                                                  "Can\xe7\xe3o.mp3\r\n" // names no file: Latin-1
                                                  "Mix\xe9.mp3 \r\n"     // names a file, from the playlist's folder
                                                  + base + "/sub/b\xe9.mp3\r\n" // and by its absolute path
                                                  "#EXTINF:1,Jo\xe3o\nlast",
                                                  base);
    EXPECT_EQ(lines, QStringList({QString::fromUtf8("  Canção.mp3"), QString::fromUtf8("Canção.mp3"),
                                  platform::decodeFileName("Mix\xe9.mp3 "),
                                  platform::decodeFileName(base + "/sub/b\xe9.mp3"),
                                  QString::fromUtf8("#EXTINF:1,João"), "last"}));
}

TEST(PlaylistText, TrimmingTakesBlanksAndControlCharactersFromBothEnds)
{
    // The blank between "a" and "b" stays, as trimming stops at the first other character from
    // either end.
    EXPECT_EQ(PlaylistText::trimmed(QString::fromUtf8(" \t\x01 a b\x1f\r ")), "a b");
    EXPECT_EQ(PlaylistText::trimmed(QString()), QString());
    EXPECT_EQ(PlaylistText::trimmed(QByteArrayView("\t#x \n")), QByteArrayView("#x"));
}
