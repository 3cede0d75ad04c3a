// The kinds of many list rows answered together, against what each path really is.
#include "player/lists/RowKinds.h"
#include "player/search/SearchMatch.h"
#include "player/lists/FileNotes.h"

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

std::vector<int> AllRows(const platform::TextRows& rows)
{
    std::vector<int> which(size_t(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        which[size_t(row)] = row;
    return which;
}

// What start-up's learning does for a loaded list, waited for.
void Learn(platform::StringListModel& list)
{
    const std::atomic<bool> running{false};
    ASSERT_TRUE(AnotaArquivos(list, list.changes(), QuaisSaoArquivos(list.rows(), running)));
}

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

    // QTemporaryDir cannot remove a name that is not UTF-8.
    void TearDown() override { ::unlink((QFile::encodeName(root.path()) + "/Artist/caf\xe9.mp3").constData()); }

    // The kinds of `texts` as one batch, every row asked about.
    static std::vector<Kind> Answer(const QStringList& texts, bool stop = false)
    {
        platform::TextRows rows;
        for (const QString& text : texts)
            rows.append(text);
        const std::atomic<bool> stopped{stop};
        return KindsOfRows(rows, AllRows(rows), stopped);
    }

    // Folders without subfolders, so the search need not list them: "Leaf" of a file and things
    // that are no folders, "Links" of a file and a link to a folder.
    void MakeLeaves() const
    {
        const QString r = root.path();
        QDir().mkpath(r + "/Leaf");
        MakeFile(r + "/Leaf/song.mp3");
        QFile::link(r + "/Artist/song.mp3", r + "/Leaf/song link.mp3");
        QFile::link(r + "/Leaf/nowhere", r + "/Leaf/dangling link");
        ::mkfifo(QFile::encodeName(r + "/Leaf/pipe.mp3").constData(), 0644);
        QDir().mkpath(r + "/Links");
        MakeFile(r + "/Links/a.mp3");
        QFile::link(r + "/Artist/Album", r + "/Links/Live");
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

TEST_F(RowKinds, ASearchTellsAFolderWithoutSubfoldersHoldsNoneUnlessARowOfItWasFoundNoFile)
{
    if (!CountsSubfolders(QFile::encodeName(root.path()).constData()))
        GTEST_SKIP() << "the temporary folder's file system does not count subfolders";
    MakeLeaves();
    const QString r = root.path();
    const struct {
        QString text;
        bool notFile;  // an earlier answer found it no file
        Kind kind;
    } cases[] = {
        // A leaf's rows are told, not asked: file, missing, link to a file, FIFO alike.
        {r + "/Leaf/song.mp3", false, Kind::NoFolder},
        {r + "/Leaf/missing.mp3", false, Kind::NoFolder},
        {r + "/Leaf/song link.mp3", false, Kind::NoFolder},
        {r + "/Leaf/pipe.mp3", false, Kind::NoFolder},
        // One row of a leaf found no file before: the leaf is listed, and its link to a folder seen.
        {r + "/Links/a.mp3", false, Kind::File},
        {r + "/Links/Live", true, Kind::Folder},
        // A folder with subfolders is listed.
        {r + "/Artist/song.mp3", false, Kind::File},
        {r + "/Artist/Album", false, Kind::Folder},
        {r + "/Artist/album link", true, Kind::Folder},
        {r + "/Artist/dangling link", true, Kind::Nothing},
        // Nothing lies in a folder that is not there, nor in a file.
        {r + "/Nobody/a.mp3", false, Kind::Nothing},
        {r + "/Nobody/b.mp3", true, Kind::Nothing},
        {r + "/Artist/song.mp3/a.mp3", false, Kind::Nothing},
        {r + "/Leaf/song.mp3/a.mp3", true, Kind::Nothing},
        // Asked whole, as before.
        {r + "/Artist/Album/", false, Kind::Folder},
        {"http://radio.example/live", false, Kind::Nothing},
    };
    platform::TextRows rows;
    for (const auto& c : cases) {
        rows.append(c.text);
        rows.setNote(rows.size() - 1, c.notFile ? NaoEhArquivo : NaoPerguntado);
    }
    const std::vector<Kind> kinds = FoldersAmongRows(rows, AllRows(rows), NaoEhArquivo);
    ASSERT_EQ(kinds.size(), std::size(cases));
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(int(kinds[i]), int(cases[i].kind)) << cases[i].text.toStdString();
}

TEST_F(RowKinds, ALinkToAFolderInALeafOnceLearntIsFoundByEveryPass)
{
    MakeLeaves();
    platform::StringListModel list;
    list.setItems({root.filePath("Links/a.mp3"), root.filePath("Links/Live"), root.filePath("Nobody/a.mp3"),
                   root.filePath("Nobody/b.mp3")});
    const QString text = QDir(root.path()).dirName();  // only the folder parts hold it
    Learn(list);
    for (const char* pass : {"first", "second"}) {
        EXPECT_EQ(LinhasDaBusca(list, text, true), std::vector<int>{1}) << pass;
        const std::vector<unsigned> notes = {EhArquivo, NaoEhArquivo, NaoEhArquivo, NaoEhArquivo};
        for (int row = 0; row < list.count(); ++row)
            EXPECT_EQ(list.rows().note(row), notes[size_t(row)]) << pass << " pass, row " << row;
    }

    // A pass notes what it asked, so a row it found no file is asked in full by the next.
    platform::StringListModel fresh;
    fresh.setItems({root.filePath("Artist/dangling link"), root.filePath("Nobody/a.mp3"), root.filePath("Artist/song.mp3")});
    LinhasDaBusca(fresh, text, true);
    const std::vector<unsigned> notes = {NaoEhArquivo, NaoEhArquivo, EhArquivo};
    for (int row = 0; row < fresh.count(); ++row)
        EXPECT_EQ(fresh.rows().note(row), notes[size_t(row)]) << "row " << row;
}

TEST_F(RowKinds, ASearchFindsWhatListingEveryFolderFindsBeforeAndAfterLearning)
{
    // Leaf folders, folders with subfolders, links, missing folders and entries, in no order and
    // enough of them for several threads; every entry is asked about.
    MakeLeaves();
    std::vector<Entry> all = entries;
    const QString leaf = root.filePath("Leaf/");
    all.insert(all.end(), {{leaf + "song.mp3", Kind::File},
                           {leaf + "missing.mp3", Kind::Nothing},
                           {leaf + "song link.mp3", Kind::File},
                           {leaf + "dangling link", Kind::Nothing},
                           {leaf + "pipe.mp3", Kind::Special}});
    for (int f = 0; f < 30; ++f) {
        const QString band = root.filePath(QStringLiteral("Band %1").arg(f));
        QDir().mkpath(band);
        for (int i = 0; i < 50; ++i) {
            MakeFile(band + QStringLiteral("/track %1.mp3").arg(i));
            all.push_back({band + QStringLiteral("/track %1.mp3").arg(i), Kind::File});
            all.push_back({root.filePath(QStringLiteral("Gone %1/track %2.mp3").arg(f).arg(i)), Kind::Nothing});
        }
    }
    std::shuffle(all.begin(), all.end(), std::mt19937(11));
    // Neighbours in one folder, as a sorted list has them, among them folders and paths asked
    // whole; accented and wide folder names.
    for (const QString& folder : {root.filePath("Músicas"), root.filePath("日本")}) {
        QDir().mkpath(folder + "/Sub");
        MakeFile(folder + "/a.mp3");
        MakeFile(folder + "/Sub/x.mp3");
        QFile::link(folder + "/Sub", folder + "/Sub link");
        all.insert(all.end(), {{folder + "/a.mp3", Kind::File},
                               {folder + "/Sub", Kind::Folder},
                               {folder + "/Sub/x.mp3", Kind::File},
                               {folder + "/Sub link", Kind::Folder},
                               {folder + "/.", Kind::Folder},
                               {folder + "/a.mp3/", Kind::Nothing},
                               {folder + "/gone.mp3", Kind::Nothing},
                               {folder + "/Sub/..", Kind::Folder},
                               {folder + "/Sub", Kind::Folder}});
    }
    QStringList texts;
    std::vector<int> folders;
    for (const Entry& e : all) {
        if (e.kind == Kind::Folder && e.text.startsWith(root.path()))
            folders.push_back(int(texts.size()));
        texts << e.text;
    }
    platform::StringListModel list;
    list.setItems(texts);
    const QString text = QDir(root.path()).dirName();
    EXPECT_EQ(LinhasDaBusca(list, text, true), folders) << "fresh";
    EXPECT_EQ(LinhasDaBusca(list, text, true), folders) << "again";
    Learn(list);
    EXPECT_EQ(LinhasDaBusca(list, text, true), folders) << "learnt";
}
