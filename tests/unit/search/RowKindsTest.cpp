// The kinds of many list rows answered together, against what each path really is.
#include "player/RowKinds.h"
#include "player/SearchMatch.h"

#include "platform/FileNameCodec.h"
#include "platform/StringListModel.h"
#include "platform/TextRows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = FolderListings::Kind;

void MakeFile(const QString& path) { ::close(::open(platform::encodeFileName(path).constData(), O_CREAT | O_WRONLY, 0644)); }

struct Entry {
    QString text;
    Kind kind;
};

// A folder of every kind of entry a list may hold, each with what the search must take it for.
class RowKinds : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString r = root.path();
        QDir().mkpath(r + "/Artist/Album");
        QDir().mkpath(r + "/Artist/folder.mp3");
        MakeFile(r + "/Artist/song.mp3");
        MakeFile(r + "/Artist/Canção.mp3");
        MakeFile(r + "/Artist/日本の歌.mp3");
        MakeFile(platform::decodeFileName(QFile::encodeName(r) + "/Artist/caf\xe9.mp3"));
        QFile::link(r + "/Artist/Album", r + "/Artist/album link");
        QFile::link(r + "/Artist/song.mp3", r + "/Artist/song link.mp3");
        QFile::link(r + "/Artist/nowhere", r + "/Artist/dangling link");
        ::mkfifo(QFile::encodeName(r + "/Artist/pipe.mp3").constData(), 0644);
        entries = {
            {r + "/Artist/song.mp3", Kind::File},
            {r + "/Artist/Album", Kind::Folder},
            {r + "/Artist/Album/", Kind::Folder},
            {r + "/Artist/folder.mp3", Kind::Folder},
            {r + "/Artist/folder.mp3/", Kind::Folder},
            {r + "/Artist/song.mp3/", Kind::Nothing},
            {r + "/Artist/missing.mp3", Kind::Nothing},
            {r + "/Nobody/song.mp3", Kind::Nothing},
            {r + "/Artist/album link", Kind::Folder},
            {r + "/Artist/song link.mp3", Kind::File},
            {r + "/Artist/dangling link", Kind::Nothing},
            {r + "/Artist/pipe.mp3", Kind::Special},
            {r + "/Artist/Canção.mp3", Kind::File},
            {r + "/Artist/日本の歌.mp3", Kind::File},
            {platform::decodeFileName(QFile::encodeName(r) + "/Artist/caf\xe9.mp3"), Kind::File},
            {r + "/Artist/Album/..", Kind::Folder},
            {r + "/Artist/.", Kind::Folder},
            {"/", Kind::Folder},
            {"", Kind::Nothing},
            {"not/absolute.mp3", Kind::Nothing},
            {"http://radio.example/live", Kind::Nothing},
        };
    }

    // The kinds of `texts` as one batch, every row asked about.
    static std::vector<Kind> Answer(const QStringList& texts, bool stop = false)
    {
        platform::TextRows rows;
        for (const QString& text : texts)
            rows.append(text);
        std::vector<int> which(size_t(rows.size()));
        for (int row = 0; row < rows.size(); ++row)
            which[size_t(row)] = row;
        const std::atomic<bool> stopped{stop};
        return KindsOfRows(rows, which, stopped);
    }

    QTemporaryDir root;
    std::vector<Entry> entries;
};

}  // namespace

TEST_F(RowKinds, EachEntryIsTakenForWhatItIs)
{
    QStringList texts;
    for (const Entry& e : entries)
        texts << e.text;
    const std::vector<Kind> kinds = Answer(texts);
    ASSERT_EQ(kinds.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(int(kinds[i]), int(entries[i].kind)) << entries[i].text.toStdString();
}

TEST_F(RowKinds, ALongListInNoOrderIsAnsweredRowByRow)
{
    // Enough rows for several threads, in many folders, shuffled so a folder's rows lie apart,
    // every entry of the table three times among them.
    std::vector<Entry> all;
    for (int f = 0; f < 40; ++f) {
        const QString folder = root.filePath(QStringLiteral("Band %1").arg(f));
        QDir().mkpath(folder);
        for (int i = 0; i < 100; ++i) {
            const QString file = folder + QStringLiteral("/track %1.mp3").arg(i);
            MakeFile(file);
            all.push_back({file, Kind::File});
            all.push_back({folder + QStringLiteral("/gone %1.mp3").arg(i), Kind::Nothing});
        }
    }
    for (int copy = 0; copy < 3; ++copy)
        all.insert(all.end(), entries.begin(), entries.end());
    std::shuffle(all.begin(), all.end(), std::mt19937(7));
    QStringList texts;
    for (const Entry& e : all)
        texts << e.text;
    const std::vector<Kind> kinds = Answer(texts);
    ASSERT_EQ(kinds.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(int(kinds[i]), int(all[i].kind)) << i << ": " << all[i].text.toStdString();

    // Told to stop, nothing more is asked.
    const std::vector<Kind> stopped = Answer(texts, true);
    EXPECT_TRUE(std::all_of(stopped.begin(), stopped.end(), [](Kind k) { return k == Kind::Nothing; }));
}

TEST_F(RowKinds, ASearchFindsTheFoldersAmongManyFilesAndNotesTheFiles)
{
    // Every entry's folder part holds the text, so each is asked about; only the folders show whole.
    platform::StringListModel list;
    QStringList texts;
    for (int i = 0; i < 3000; ++i) {
        const QString file = root.filePath(QStringLiteral("Artist/n%1.mp3").arg(i));
        MakeFile(file);
        texts << file;
    }
    for (const Entry& e : entries)
        texts.insert(int(texts.size()) / 2, e.text);
    list.setItems(texts);
    const QString text = QDir(root.path()).dirName();
    std::vector<int> folders;
    for (int row = 0; row < list.count(); ++row) {
        const auto e = std::find_if(entries.begin(), entries.end(), [&](const Entry& x) { return x.text == texts[row]; });
        if (e != entries.end() && e->kind == Kind::Folder && texts[row].startsWith(root.path()))
            folders.push_back(row);
    }
    EXPECT_EQ(LinhasDaBusca(list, text, true), folders);
    for (int row = 0; row < list.count(); ++row) {
        const auto e = std::find_if(entries.begin(), entries.end(), [&](const Entry& x) { return x.text == texts[row]; });
        const bool file = e == entries.end() || e->kind == Kind::File;
        EXPECT_EQ(list.rows().note(row) == EhArquivo, file) << texts[row].toStdString();
    }
}
