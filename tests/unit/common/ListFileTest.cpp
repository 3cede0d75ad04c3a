#include "player/lists/ListFile.h"

#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(ListFile, ReadsEveryLineBreakRule)
{
    struct Case {
        QByteArray bytes;
        QStringList entries;
    } const cases[] = {
        {QByteArray("A\r\nB\r\n"), {"A", "B"}},
        {QByteArray("A\nB"), {"A", "B"}},
        {QByteArray("A\r\n\r\n"), {"A", ""}},
        {QByteArray("A\r\nB"), {"A", "B"}},
        {QByteArray("A\n\rB"), {"A", "", "B"}},
        {QByteArray("A\rB\r"), {"A", "B"}},
        {QByteArray(""), {}},
        {QByteArray("\r\n"), {""}},
        {QByteArray("A\r\nB\0C\r\nD", 9), {"A", "B"}},
        {QByteArray(" A \r\n\tB"), {" A ", "\tB"}},  // kept as they are
        {QByteArray("a\r\nA\r\na"), {"a", "A", "a"}},  // duplicates too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListFile::parse(c.bytes), c.entries) << c.bytes.toHex(' ').constData();
        // A saved list is read in pieces: the same lines wherever the text is cut.
        const QByteArrayView text = platform::TextFile::upToZero(c.bytes);
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            QStringList entries;
            ListFile::LineSplitter lines([&entries](QByteArrayView line) { entries.append(QString::fromUtf8(line)); });
            lines.feed(text.first(cut));
            lines.feed(text.sliced(cut));
            lines.finish();
            EXPECT_EQ(entries, c.entries) << c.bytes.toHex(' ').constData() << " cut at " << cut;
        }
    }
}

// Only the tail of a file is kept: the same entries as reading it whole and taking the last ones.
TEST(ListFile, ReadingTheLastEntriesAgreesWithReadingAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("procura.txt"));
    for (const QByteArray& bytes : {QByteArray("A\r\nB\n\rC\rD"), QByteArray("A\r\n\r\n"), QByteArray(""),
                                    QByteArray("a\xE7\r\nb\r\nc\r\n")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const QStringList all = *ListFile::read(path);
        for (qsizetype count : {0, 1, 2, 10})
            EXPECT_EQ(ListFile::readLast(path, count), all.sliced(std::max<qsizetype>(0, all.size() - count)))
                << bytes.toHex(' ').constData() << " last " << count;
    }
    EXPECT_FALSE(ListFile::readLast(dir.path(), 5)) << "a folder is no list";
}

TEST(ListFile, WritesCrLfAfterEveryEntry)
{
    EXPECT_EQ(ListFile::format({}), QByteArray());
    EXPECT_EQ(ListFile::format({"A", "", "B"}), QByteArray("A\r\n\r\nB\r\n"));
    EXPECT_EQ(ListFile::format({QStringLiteral("/música/ação.mp3")}), QStringLiteral("/música/ação.mp3\r\n").toUtf8());
}

// A file name may hold a line break; written as it is, it came back as two entries naming nothing,
// and a monitored folder added the name again at every start, so the fragments piled up.
TEST(ListFile, EntryWithALineBreakIsLeftOutRatherThanSplit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("playlist.orv3"));
    for (const char* inside : {"\n", "\r", "\r\n"}) {
        SCOPED_TRACE(QByteArray(inside).toHex(' ').constData());
        const QString broken = QStringLiteral("/m/line one") + QLatin1String(inside) + QStringLiteral("line two.mp3");
        ASSERT_TRUE(ListFile::write(path, {"/m/a.mp3", broken, "", "/m/b.mp3"}));
        EXPECT_EQ(ListFile::read(path), (QStringList{"/m/a.mp3", "", "/m/b.mp3"}));
    }
}

TEST(ListFile, LineInAnotherCodePageIsWrittenBackByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("playlist.orv3"));
    // "/m/ação.mp3" in Latin-1 between UTF-8 lines, plus a byte sequence valid in neither.
    const QByteArray bytes("/m/um.mp3\r\n/m/a\xE7\xE3o.mp3\r\n/m/\xC3\xA9.mp3\r\n/m/\xFF\xFE.mp3\r\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const std::optional<QStringList> read = ListFile::read(path);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 4);
    EXPECT_EQ(read->at(0), QStringLiteral("/m/um.mp3"));
    EXPECT_EQ(read->at(2), QStringLiteral("/m/é.mp3"));
    ASSERT_TRUE(ListFile::write(path, *read));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

// The rows of a saved list take plain ASCII lines straight from the file: every kind of line comes
// out as the list of strings has it.
TEST(ListFile, RowsHoldWhatTheListHolds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("playlist.orv3"));
    const QByteArray bytes("/m/Artist 001/0001 - Song_Title 1.mp3\r\n/m/a\xE7\xE3o.mp3\r\n/m/\xC3\xA9.mp3\r\n"
                           "/m/\xE2\x82\xAC.mp3\r\n\r\nhttp://r.example/x\n/m/\xFF\xFE.mp3");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const std::optional<QStringList> list = ListFile::read(path);
    const std::optional<platform::TextRows> rows = ListFile::readRows(path);
    ASSERT_TRUE(list && rows);
    ASSERT_EQ(rows->size(), list->size());
    ASSERT_EQ(rows->size(), 7);
    for (int row = 0; row < rows->size(); ++row)
        EXPECT_EQ(rows->at(row), list->at(row)) << row;
    EXPECT_FALSE(rows->isWide(0));
    EXPECT_FALSE(rows->isWide(2));  // é fits one byte
    EXPECT_TRUE(rows->isWide(3));   // € does not

    // A long file is read a megabyte at a time: here a CR LF straddles the first cut.
    const QString longer = dir.filePath(QStringLiteral("longer.orv3"));
    {
        QFile file(longer);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray((1 << 20) - 1, 'a') + "\r\nb\r\n" + QByteArray(300000, 'c'));
    }
    const std::optional<platform::TextRows> longRows = ListFile::readRows(longer);
    ASSERT_TRUE(longRows);
    ASSERT_EQ(longRows->size(), 3);
    EXPECT_EQ(longRows->length(0), (1 << 20) - 1);
    EXPECT_EQ(longRows->at(1), QStringLiteral("b"));
    EXPECT_EQ(longRows->length(2), 300000);
}

TEST(ListFile, UnreadableAndReadOnlyFilesAreLeftAlone)
{
    QTemporaryDir dir;
    EXPECT_FALSE(ListFile::read(dir.filePath(QStringLiteral("missing.orv3"))));
    EXPECT_FALSE(ListFile::read(dir.path()));  // a folder
    EXPECT_FALSE(ListFile::write(dir.path(), {"A"}));

    const QString path = dir.filePath(QStringLiteral("locked.orv3"));
    ASSERT_TRUE(ListFile::write(path, {"old"}));
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    EXPECT_FALSE(ListFile::write(path, {"new"}));
    EXPECT_EQ(ListFile::read(path), QStringList{"old"});

    // Nothing of a write is left beside the list.
    const QString fresh = dir.filePath(QStringLiteral("fresh.orv3"));
    ASSERT_TRUE(ListFile::write(fresh, {"x"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
