// How playlist lines written on other systems are read.
#include "player/PlaylistText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

TEST(PlaylistText, LinesAreUtf8ElseTheFileTheyNameElseLatin1)
{
    QTemporaryDir folder;
    const QByteArray base = QFile::encodeName(folder.path());
    QFile(folder.filePath(QString::fromUtf8("Canção.mp3"))).open(QIODevice::WriteOnly);

    const QStringList lines = PlaylistText::lines("  Canção.mp3\r\nCan\xe7\xe3o.mp3\r\n#EXTINF:1,Jo\xe3o\nlast", base);
    EXPECT_EQ(lines, QStringList({QString::fromUtf8("  Canção.mp3"), QString::fromUtf8("Canção.mp3"),
                                  QString::fromUtf8("#EXTINF:1,João"), "last"}));
}

TEST(PlaylistText, TrimmingTakesBlanksAndControlCharactersFromBothEnds)
{
    EXPECT_EQ(PlaylistText::trimmed(QString::fromUtf8(" \t\x01 a b\x1f\r ")), "a b");
    EXPECT_EQ(PlaylistText::trimmed(QString()), QString());
    EXPECT_EQ(PlaylistText::trimmed(QByteArrayView("\t#x \n")), QByteArrayView("#x"));
}
