#include "platform/ProfileFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using platform::ProfileFile;

namespace {

QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

}  // namespace

TEST(ProfileFile, ReadsIntegersTheWayProfilesDo)
{
    struct Case {
        const char* value;
        int expected;  // the default is -77
    } const cases[] = {
        {"42", 42},       {"-5", -5},         {"  7  ", 7},       {"0x1F", 31},       {"0XfF", 255},
        {"0xFFFFFFFF", -1}, {"0x", -77},      {"0x123456789", -77}, {"12abc", -77},   {"abc", -77},
        {"", -77},        {"2147483648", -77}, {"\"15\"", 15},     {"1.5", -77},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = writeFile(dir, QByteArray("[s]\r\nk=") + c.value + "\r\n");
        EXPECT_EQ(ProfileFile(path).ReadInteger(QStringLiteral("s"), QStringLiteral("k"), -77), c.expected)
            << "value " << c.value;
    }
}

TEST(ProfileFile, MatchesSectionsAndKeysWithoutCaseAndFallsBackToDefaults)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "; comment\n[Other]\nvolume=1\n[ORV3]\nVolume = 40\nen=yes\ntema=" +
                                            QByteArray(3000, 'x') + "\n");
    const ProfileFile ini(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("orv3"), QStringLiteral("VOLUME"), 0), 40);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("orv3"), QStringLiteral("en"), true));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("orv3"), QStringLiteral("en"), false));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("orv3"), QStringLiteral("missing"), 300), 300);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("nosection"), QStringLiteral("volume"), 9), 9);
    EXPECT_EQ(ini.ReadString(QStringLiteral("orv3"), QStringLiteral("tema"), {}).size(), ProfileFile::MaxTextLength);
}

// A section read whole gives each key what reading that key alone gives.
TEST(ProfileFile, ASectionReadWholeAgreesWithReadingEachKey)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[Playlist]\r\nFile2 = 'b.mp3'\r\nnote\r\nFILE1=a.mp3\r\nfile2=later.mp3\r\n"
                                        "Empty=\r\n[other]\r\nFile3=x\r\n[PLAYLIST]\r\nFile4=second section\r\n");
    const ProfileFile ini(path);
    using Values = QList<std::pair<QString, QString>>;
    const Values values = ini.ReadSectionValues(QStringLiteral("playlist"));
    EXPECT_EQ(values, (Values{{"File2", "b.mp3"}, {"FILE1", "a.mp3"}, {"Empty", ""}}));
    for (const auto& [key, value] : values)
        EXPECT_EQ(ini.ReadString(QStringLiteral("playlist"), key, QStringLiteral("?")), value) << key.toStdString();
    EXPECT_EQ(ini.ReadString(QStringLiteral("playlist"), QStringLiteral("File4"), QStringLiteral("?")), "?");
    EXPECT_TRUE(ini.ReadSectionValues(QStringLiteral("missing")).isEmpty());
}

TEST(ProfileFile, WritingKeepsEverythingElseAndAppendsNewKeysInOrder)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "; mine\r\n[orv3]\r\nMUSICA=3\r\nhandadded=keep me\r\n\r\n[other]\r\nx=1\r\n");
    ProfileFile ini(path);
    ini.WriteInteger(QStringLiteral("orv3"), QStringLiteral("musica"), 5);
    ini.WriteInteger(QStringLiteral("orv3"), QStringLiteral("radio"), -1);
    ini.WriteBool(QStringLiteral("orv3"), QStringLiteral("en"), true);
    ini.WriteString(QStringLiteral("new"), QStringLiteral("k"), QStringLiteral("v"));
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(readFile(path), QByteArray("; mine\r\n[orv3]\r\nMUSICA=5\r\nhandadded=keep me\r\nradio=-1\r\nen=1\r\n\r\n"
                                         "[other]\r\nx=1\r\n[new]\r\nk=v\r\n"));
}

// Editors may start a UTF-8 file with a byte order mark; it hid the first section, so the user's
// settings were ignored and the next save appended a second section of defaults.
TEST(ProfileFile, AByteOrderMarkDoesNotHideTheFirstSection)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "\xEF\xBB\xBF[orv3]\r\nvolume=30\r\n");
    ProfileFile ini(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("orv3"), QStringLiteral("volume"), 100), 30);
    ini.WriteInteger(QStringLiteral("orv3"), QStringLiteral("volume"), 40);
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(readFile(path), QByteArray("[orv3]\r\nvolume=40\r\n"));
}

TEST(ProfileFile, ReplacesTheFileOnlyWhenItWasReadAndMayBeWritten)
{
    QTemporaryDir dir;
    // A file that exists but cannot be read (here a folder) is not replaced: its keys would be lost.
    const QString unreadable = dir.filePath(QStringLiteral("folder.ini"));
    QDir().mkdir(unreadable);
    ProfileFile folder(unreadable);
    EXPECT_FALSE(folder.Readable());
    folder.WriteInteger(QStringLiteral("s"), QStringLiteral("k"), 1);
    EXPECT_FALSE(folder.UpdateFile());

    // A read-only file is the user's choice and stays as it is.
    const QString readOnly = writeFile(dir, "[s]\r\nk=1\r\n");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    ProfileFile locked(readOnly);
    locked.WriteInteger(QStringLiteral("s"), QStringLiteral("k"), 2);
    EXPECT_FALSE(locked.UpdateFile());
    EXPECT_EQ(readFile(readOnly), QByteArray("[s]\r\nk=1\r\n"));
}
