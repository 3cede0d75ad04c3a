#include "platform/ProfileFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Values far longer than a text is read: only their head counts, whatever surrounds them.
TEST(ProfileFile, AValueLongerThanATextIsReadToItsLengthWhateverSurroundsIt)
{
    const QByteArray head = "abc" + QByteArray(ProfileFile::MaxTextLength, 'x');
    const QByteArray huge = head + QByteArray(1 << 20, 'y');
    const QString expected = QString::fromLatin1(head.left(ProfileFile::MaxTextLength));
    struct Case {
        const char* what;
        QByteArray value;
        QString expected;
    };
    const Case cases[] = {
        {"bare", huge, expected},
        {"blanks around", "  \t" + huge + " \t ", expected},
        {"quoted", '"' + huge + '"', expected},
        {"quote at one end only", '\'' + huge, QStringLiteral("'") + expected.left(ProfileFile::MaxTextLength - 1)},
        {"blanks, then a short text", QByteArray(1 << 20, ' ') + "'short'", QStringLiteral("short")},
        {"a short text, then blanks", "short" + QByteArray(1 << 20, ' '), QStringLiteral("short")},
        {"UTF-8", QByteArray(1 << 20, ' ') + QString(5000, QChar(0x00E9)).toUtf8(), QString(ProfileFile::MaxTextLength, QChar(0x00E9))},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = writeFile(dir, "[s]\r\nk=" + c.value + "\r\nafter=1\r\n");
        const ProfileFile ini(path);
        EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("k"), {}), c.expected) << c.what;
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("s"), QStringLiteral("after"), 0), 1) << c.what;
    }
}

// A settings file of one huge line (a slip of an editor, a file written over by another program):
// it is read and written back in one pass, holding little more than its own bytes, and a line the
// player does not write stays as it was.
TEST(ProfileFile, AHugeLineCostsOnePassAndLittleMoreThanItsBytes)
{
    constexpr qsizetype junkBytes = 64 << 20;
    QTemporaryDir dir;
    const QByteArray junk = "junk" + QByteArray(junkBytes, 'j');
    const QByteArray before = "[orv3]\r\ntema=" + QByteArray(junkBytes, 't') + "\r\n" + junk + "\r\nvolume=30\r\n";
    const QString path = writeFile(dir, before);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Growth of the peak resident memory, in bytes, since this point.
        const auto peak = [] {
            rusage usage{};
            ::getrusage(RUSAGE_SELF, &usage);
            return qsizetype(usage.ru_maxrss) * 1024;
        };
        const qsizetype start = peak();
        int failed = 0;
        {
            const ProfileFile read(path);
            for (int i = 0; i < 27; ++i)
                failed |= read.ReadString(QStringLiteral("orv3"), QStringLiteral("tema"), {}).size() != ProfileFile::MaxTextLength;
            failed |= read.ReadInteger(QStringLiteral("orv3"), QStringLiteral("volume"), 0) != 30 ? 2 : 0;
        }
        {
            ProfileFile written(path);
            written.WriteString(QStringLiteral("orv3"), QStringLiteral("tema"), QStringLiteral("vazio"));
            for (int i = 0; i < 26; ++i)
                written.WriteInteger(QStringLiteral("orv3"), QStringLiteral("k%1").arg(i), i);
            failed |= written.UpdateFile() ? 0 : 4;
        }
#if !defined(__SANITIZE_ADDRESS__)
        // The file's bytes once as read, once as written (the sanitizer keeps freed memory).
        failed |= peak() - start > 3 * qsizetype(before.size()) ? 8 : 0;
#endif
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the long value is read to the length of a text";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "the key after it is read";
    EXPECT_EQ(WEXITSTATUS(status) & 4, 0) << "written";
    EXPECT_EQ(WEXITSTATUS(status) & 8, 0) << "peak memory above three times the file";
    QByteArray expected = "[orv3]\r\ntema=vazio\r\n" + junk + "\r\nvolume=30\r\n";
    for (int i = 0; i < 26; ++i)
        expected += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    EXPECT_TRUE(readFile(path) == expected) << "the other lines stay as they were";
}
