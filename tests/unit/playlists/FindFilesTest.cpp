// The folder walk of the scans: which files, in which order, and where it stops.
#include "common/OrvUtil3.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class FindFilesTest : public ::testing::Test {
protected:
    // Creates the files (and their folders) below the temporary folder.
    void make(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const QString path = root.filePath(QString::fromUtf8(name));
            QDir().mkpath(QFileInfo(path).path());
            QFile(path).open(QIODevice::WriteOnly);
        }
    }

    void link(const char* target, const char* name)
    {
        ASSERT_TRUE(QFile::link(QString::fromUtf8(target), root.filePath(QString::fromUtf8(name))));
    }

    // Everything the walk hands over, batch after batch, relative to the temporary folder.
    QStringList scan(const QString& folder, bool withSubfolders)
    {
        QStringList found;
        std::atomic<bool> stop{false};
        FindFiles(folder, withSubfolders, stop, [&](QStringList&& batch) {
            EXPECT_FALSE(batch.isEmpty());
            found += batch;
        });
        return relative(found);
    }

    QStringList relative(const QStringList& paths) const
    {
        QStringList result;
        const QString prefix = root.path() + '/';
        for (const QString& path : paths)
            result << (path.startsWith(prefix) ? path.mid(prefix.size()) : path);
        return result;
    }

    QTemporaryDir root;
};

}  // namespace

// One tree with every kind of name the walk must judge, scanned in the ways the commands do.
TEST_F(FindFilesTest, PatternByPatternThenDepthFirstWithNamesSortedIgnoringCase)
{
    make({"M/b.wma", "M/a.mp3", "M/R/c.mp3",                          // the basic order
          "M/Zeta.MP3", "M/alpha.Mp3", "M/R/d.FLAC", "M/q/e.wave",    // letter case of names and patterns
          "M/x.wav", "M/.hidden.ogg",                                  // hidden files are found
          "M/.cache/h.mp3",                                            // hidden folders are not
          "M/notes.txt", "M/old.mp1", "M/s.aif", "M/mp3", "M/R/f.mp3.part", "Outside/o.mp3"});
    link("..", "M/R/up");            // a loop back to its parent
    link(".", "M/R/self");           // a loop to itself
    link("q", "M/p");                // leads into the tree: q's files come once, through q
    link("../Outside", "M/ext");     // leads out of the tree: followed
    link(".", "Outside/again");      // and a loop out there ends too
    link("nowhere", "M/broken.mp3"); // a broken link is no file

    const QStringList all = {"M/a.mp3", "M/alpha.Mp3", "M/Zeta.MP3", "M/ext/o.mp3", "M/R/c.mp3",
                             "M/b.wma", "M/.hidden.ogg", "M/x.wav", "M/q/e.wave", "M/R/d.FLAC"};
    const QStringList ownFiles = {"M/a.mp3", "M/alpha.Mp3", "M/Zeta.MP3", "M/b.wma", "M/.hidden.ogg", "M/x.wav"};
    struct Case {
        QString folder;
        bool withSubfolders;
        QStringList expected;
    } cases[] = {
        {root.filePath("M"), true, all},
        {root.filePath("M") + '/', true, all},  // a final "/" is not doubled
        {root.filePath("M"), false, ownFiles},
        {root.filePath("missing"), true, {}},
        {root.filePath("M/a.mp3"), true, {}},   // a file is no folder
        {QString(), true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan(c.folder, c.withSubfolders), c.expected) << c.folder.toStdString();
}

// Folders outside the tree that link on to the next ones twice each, as /sys does behind a link to
// "/": every folder is walked once, by the first route that reaches it, whatever the number of
// routes (here 2^13 of them to the last folder).
TEST_F(FindFilesTest, AFolderReachedByManyLinksIsWalkedOnce)
{
    constexpr int levels = 14;
    QStringList expected;
    QString route = QStringLiteral("M/in");
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("M")));
    link("../C0", "M/in");
    for (int level = 0; level < levels; ++level) {
        const QByteArray folder = "C" + QByteArray::number(level);
        make({(folder + "/s.mp3").constData()});
        expected << route + QStringLiteral("/s.mp3");
        if (level + 1 == levels)
            break;
        const QByteArray next = "../C" + QByteArray::number(level + 1);
        link(next.constData(), (folder + "/a").constData());
        link(next.constData(), (folder + "/b").constData());
        route += QStringLiteral("/a");
    }
    const QStringList found = scan(root.filePath("M"), true);
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_EQ(found.join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST_F(FindFilesTest, NothingIsHandedOverOnceStopped)
{
    for (int folder = 0; folder < 40; ++folder)
        for (int file = 0; file < 30; ++file)
            make({QStringLiteral("T/f%1/s%2.mp3").arg(folder).arg(file).toUtf8().constData()});
    std::atomic<bool> stop{false};
    int batches = 0;
    FindFiles(root.filePath("T"), true, stop, [&](QStringList&&) {
        ++batches;
        stop = true;
    });
    EXPECT_EQ(batches, 1);
}

TEST(ScanPatterns, AFileMatchesByItsLastExtensionIgnoringCase)
{
    const struct {
        const char* name;
        int pattern;
    } cases[] = {{"a.mp3", 0}, {"A.MP3", 0}, {".mp3", 0}, {"x.y.Flac", 7}, {"a.wav", 5}, {"a.WAVE", 6},
                 {"a.m4a", 3},  {"a.mp3 ", -1}, {"mp3", -1}, {"a.mp1", -1}, {"a.aif", -1}, {"a.mp3.bak", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(MascaraDoArquivo(QString::fromUtf8(c.name)), c.pattern) << c.name;
}
