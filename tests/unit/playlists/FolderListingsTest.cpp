// Answers from folder listings must be the system's answers.
#include "player/lists/FolderListings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The same paths are put to two ways of asking: kindOf, on one object that serves the whole table,
// and the static ask, which takes encoded bytes. Both must match the table, so an answer
// influenced by an earlier row would show. A.MP3 counts as Nothing because the file system is
// expected to tell capitals apart.
TEST(FolderListings, AnswerAsTheSystemDoes)
{
    QTemporaryDir root;
    QDir().mkpath(root.filePath("f/sub"));
    QFile(root.filePath("f/a.mp3")).open(QIODevice::WriteOnly);
    QFile::link(root.filePath("f/a.mp3"), root.filePath("f/to-file"));
    QFile::link(root.filePath("f/sub"), root.filePath("f/to-folder"));
    // The target is not created, so the entry lies in the folder but leads nowhere, and it must
    // count as Nothing.
    QFile::link(root.filePath("f/none"), root.filePath("f/broken"));
    using Kind = FolderListings::Kind;
    const struct {
        QString path;
        Kind kind;
    } cases[] = {
        {root.filePath("f/a.mp3"), Kind::File},      {root.filePath("f/A.MP3"), Kind::Nothing},
        {root.filePath("f/sub"), Kind::Folder},      {root.filePath("f/sub/"), Kind::Folder},
        {root.filePath("f/to-file"), Kind::File},    {root.filePath("f/to-folder"), Kind::Folder},
        {root.filePath("f/broken"), Kind::Nothing},  {root.filePath("f/missing"), Kind::Nothing},
        {root.filePath("f/sub/.."), Kind::Folder},   {root.filePath("f/sub/../a.mp3"), Kind::File},
        {root.filePath("nofolder/a.mp3"), Kind::Nothing}, {"/", Kind::Folder},
        {"relative/a.mp3", Kind::Nothing},           {QString(), Kind::Nothing},
    };
    FolderListings listings;
    for (const auto& c : cases) {
        EXPECT_EQ(listings.kindOf(c.path), c.kind) << c.path.toStdString();
        EXPECT_EQ(FolderListings::ask(QFile::encodeName(c.path)), c.kind) << c.path.toStdString();
    }
}
