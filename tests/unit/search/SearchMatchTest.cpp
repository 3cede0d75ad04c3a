// Which entries a search text finds, and which entries make the match ask the file system.
#include "player/lists/FolderListings.h"
#include "player/search/SearchMatch.h"
#include "player/lists/FileNotes.h"

#include "platform/StringListModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

namespace {

const QSet<QString> Pastas = {"/musica/Beatles", "/musica/Samba/"};

}  // namespace

TEST(SearchMatch, FindsTheEntriesWhoseDisplayNameHoldsTheText)
{
    const struct {
        const char* why;
        QStringList entries;
        QString text;
        bool caseSensitive;
        QStringList found;
    } cases[] = {
        {"underscores count as blanks on both sides, a to z ignore case",
         {"/m/The_Beatles_-_Help.mp3", "/m/Other.mp3"}, "the beatles", false, {"/m/The_Beatles_-_Help.mp3"}},
        {"an underscore typed finds a blank", {"/m/the beatles.mp3"}, "the_beat", false, {"/m/the beatles.mp3"}},
        {"with case mattering, small letters miss capitals", {"/m/BEATLES.mp3", "/m/beatles.mp3"}, "beatles", true,
         {"/m/beatles.mp3"}},
        {"accented small letters do not find their capitals", {"/m/CANÇÃO.mp3"}, "ção", false, {}},
        {"accented capitals find themselves", {"/m/CANÇÃO.mp3"}, "ÇÃO", false, {"/m/CANÇÃO.mp3"}},
        {"a folder of the path is not searched", {"/musica/Beatles/help.mp3"}, "beatles", false, {}},
        {"a folder entry is searched whole", {"/musica/Beatles", "/musica/Beatles/help.mp3"}, "musica", false,
         {"/musica/Beatles"}},
        {"a folder entry ending in a slash is searched whole", {"/musica/Samba/"}, "samba", false, {"/musica/Samba/"}},
        {"a stream address is searched whole, scheme included",
         {"http://radio.example/live/stream", "/m/http.mp3"}, "HTTP://RADIO", false,
         {"http://radio.example/live/stream"}},
        {"rows differing in case both show, in list order", {"/m/b.mp3", "/m/Song.mp3", "/m/x.mp3", "/m/SONG.MP3"},
         "song", false, {"/m/Song.mp3", "/m/SONG.MP3"}},
        {"a match anywhere in the name", {"/m/01 - intro.ogg"}, "1 - IN", false, {"/m/01 - intro.ogg"}},
        {"no result", {"/m/a.mp3", "/m/b.mp3"}, "zzz", false, {}},
        {"an empty list", {}, "a", false, {}},
        {"an entry without a folder is its own name", {"plain.mp3", ""}, "PLAIN", false, {"plain.mp3"}},
    };
    for (const auto& c : cases) {
        const QStringList found = ResultadosDaBusca(c.entries, c.text, c.caseSensitive,
                                                    [](const QString& entry) { return Pastas.contains(entry); });
        EXPECT_EQ(found, c.found) << c.why;
    }
}

TEST(SearchMatch, AsksTheFileSystemOnlyWhereTheAnswerDecides)
{
    // A long list where the text is in many file names and in one folder path: only the entries
    // whose folder part alone holds the text are asked about.
    QStringList entries;
    for (int i = 0; i < 1000; ++i)
        entries << QStringLiteral("/music/album %1/song %1.mp3").arg(i);
    entries << "/music/Rock/x.mp3" << "http://rock.example/";
    QStringList asked;
    const QStringList found = ResultadosDaBusca(entries, "rock", false, [&asked](const QString& entry) {
        asked << entry;
        return false;
    });
    EXPECT_EQ(found, QStringList{"http://rock.example/"});
    EXPECT_EQ(asked, QStringList{"/music/Rock/x.mp3"});

    asked.clear();
    EXPECT_EQ(ResultadosDaBusca(entries, "song", false, [&asked](const QString& e) { return asked << e, true; }).size(),
              1000);
    EXPECT_TRUE(asked.isEmpty()) << "a hit in the file name needs no folder test";
}

TEST(SearchMatch, AFileIsAskedAboutOnceAFolderOrAMissingEntryEveryPass)
{
    platform::StringListModel list;
    list.setItems({"/rock/file.mp3", "/rock/Folder", "/rock/missing.mp3", "/rock/rock.mp3"});
    QHash<QString, FolderListings::Kind> kinds = {{"/rock/file.mp3", FolderListings::Kind::File},
                                                  {"/rock/Folder", FolderListings::Kind::Folder},
                                                  {"/rock/missing.mp3", FolderListings::Kind::Nothing}};
    QStringList asked;
    const auto kindOf = [&](const QString& entry) { return asked << entry, kinds.value(entry); };
    const std::vector<int> folderOnly = {1, 3};
    EXPECT_EQ(LinhasDaBusca(list, "rock", false, kindOf), folderOnly);
    EXPECT_EQ(asked, (QStringList{"/rock/file.mp3", "/rock/Folder", "/rock/missing.mp3"}));
    for (const auto& [row, note] : {std::pair{0, EhArquivo}, {1, NaoEhArquivo}, {2, NaoEhArquivo}, {3, NaoPerguntado}})
        EXPECT_EQ(list.rows().note(row), unsigned(note)) << "row " << row;

    // The folder went missing and the missing entry turned up as a folder: both are seen.
    kinds["/rock/Folder"] = FolderListings::Kind::Nothing;
    kinds["/rock/missing.mp3"] = FolderListings::Kind::Folder;
    asked.clear();
    EXPECT_EQ(LinhasDaBusca(list, "rock", false, kindOf), (std::vector<int>{2, 3}));
    EXPECT_EQ(asked, (QStringList{"/rock/Folder", "/rock/missing.mp3"})) << "the file is not asked again";

    // What was learnt belongs to the text: a row given a new text is asked about afresh.
    list.set(0, "/rock/other.mp3");
    asked.clear();
    LinhasDaBusca(list, "rock", false, kindOf);
    EXPECT_TRUE(asked.contains("/rock/other.mp3"));
}

TEST(SearchMatch, FilesLearntAwayFromTheListAreKeptOnlyWhileItIsUnchanged)
{
    const QHash<QString, FolderListings::Kind> kinds = {{"/rock/a.mp3", FolderListings::Kind::File},
                                                        {"/rock/b.mp3", FolderListings::Kind::File},
                                                        {"/rock/Folder", FolderListings::Kind::Folder}};
    QStringList asked;
    const auto kindOf = [&](const QString& entry) { return asked << entry, kinds.value(entry); };
    const std::atomic<bool> running{false};
    const struct {
        const char* why;
        std::function<void(platform::StringListModel&)> edit;
        bool kept;
    } cases[] = {
        {"unchanged", [](platform::StringListModel&) {}, true},
        {"a note is no change", [](platform::StringListModel& l) { l.setNote(2, 0); }, true},
        {"a row added", [](platform::StringListModel& l) { l.add("/rock/c.mp3"); }, false},
        {"a row's text replaced", [](platform::StringListModel& l) { l.set(0, "/rock/Folder"); }, false},
        {"two rows exchanged", [](platform::StringListModel& l) { l.exchange(0, 1); }, false},
        {"a row moved", [](platform::StringListModel& l) { l.move(0, 2); }, false},
        {"sorted", [](platform::StringListModel& l) { l.sortCaseless(); }, false},
        {"a row removed", [](platform::StringListModel& l) { l.remove(0); }, false},
    };
    for (const auto& c : cases) {
        platform::StringListModel list;
        list.setItems({"/rock/b.mp3", "/rock/Folder", "/rock/a.mp3"});
        const quint64 changes = list.changes();
        const std::vector<NotaDaBusca> notes = QuaisSaoArquivos(list.rows(), kindOf, running);
        EXPECT_EQ(notes, (std::vector<NotaDaBusca>{EhArquivo, NaoEhArquivo, EhArquivo})) << c.why;
        c.edit(list);
        EXPECT_EQ(AnotaArquivos(list, changes, notes), c.kept) << c.why;
        if (c.kept) {
            asked.clear();
            LinhasDaBusca(list, "rock", false, kindOf);
            EXPECT_EQ(asked, QStringList{"/rock/Folder"}) << c.why;
        }
        for (int row = 0; !c.kept && row < list.count(); ++row)
            EXPECT_EQ(list.rows().note(row), NaoPerguntado) << c.why << ", row " << row;
    }

    // Once told to stop, nothing more is asked.
    platform::StringListModel list;
    list.setItems({"/rock/a.mp3"});
    const std::atomic<bool> stopped{true};
    asked.clear();
    EXPECT_EQ(QuaisSaoArquivos(list.rows(), kindOf, stopped), std::vector<NotaDaBusca>{NaoPerguntado});
    EXPECT_TRUE(asked.isEmpty());
}

TEST(SearchMatch, FilesLearntASliceAtATimeLandOnTheirOwnRows)
{
    const struct {
        const char* why;
        int first;
        std::vector<NotaDaBusca> learnt;
        bool kept;
        std::vector<unsigned> notes;
    } cases[] = {
        {"the whole list", 0, {EhArquivo, NaoEhArquivo, EhArquivo, EhArquivo}, true,
         {EhArquivo, NaoEhArquivo, EhArquivo, EhArquivo}},
        {"a slice in the middle", 1, {EhArquivo, NaoEhArquivo}, true, {EhArquivo, EhArquivo, NaoEhArquivo, NaoPerguntado}},
        {"the last slice", 3, {EhArquivo}, true, {EhArquivo, NaoPerguntado, NaoPerguntado, EhArquivo}},
        {"a row left unasked keeps its note", 0, {NaoPerguntado, NaoPerguntado, EhArquivo, NaoPerguntado}, true,
         {EhArquivo, NaoPerguntado, EhArquivo, NaoPerguntado}},
        {"a slice past the end of a list grown shorter", 3, {EhArquivo, EhArquivo}, false, {EhArquivo, 0, 0, 0}},
        {"a slice from before the list", -1, {EhArquivo}, false, {EhArquivo, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        platform::StringListModel list;
        list.setItems({"/a.mp3", "/b", "/c.mp3", "/d.mp3"});
        list.setNote(0, EhArquivo);  // known before, as a scan's files are
        EXPECT_EQ(AnotaArquivos(list, list.changes(), c.learnt, c.first), c.kept) << c.why;
        for (int row = 0; row < list.count(); ++row)
            EXPECT_EQ(list.rows().note(row), c.notes[size_t(row)]) << c.why << ", row " << row;
    }
}

TEST(SearchMatch, TheRealFileSystemTellsFoldersFromFiles)
{
    QTemporaryDir root;
    QDir dir(root.path());
    ASSERT_TRUE(dir.mkdir("Jazz"));
    QFile(root.filePath("jazz.mp3")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(root.filePath("Jazz"), root.filePath("Jazz link")));
    ASSERT_TRUE(QFile::link(root.filePath("jazz.mp3"), root.filePath("jazz file link")));
    const QString folder = root.filePath("Jazz");
    const QStringList entries = {folder,
                                 folder + "/",
                                 root.filePath("Jazz link"),
                                 root.filePath("jazz file link"),
                                 root.filePath("Jazz/missing.mp3"),
                                 root.filePath("nowhere/Jazz")};
    // Searched for a text only their folder part holds, so each is asked whether it is a folder.
    const QString text = QDir(root.path()).dirName();
    EXPECT_EQ(ResultadosDaBusca(entries, text, true),
              (QStringList{folder, folder + "/", root.filePath("Jazz link")}));

    FolderListings listings;
    const auto isFolder = [&listings](const QString& path) { return listings.kindOf(path) == FolderListings::Kind::Folder; };
    for (const QString& entry : entries)
        EXPECT_EQ(isFolder(entry), QFileInfo(entry).isDir()) << entry.toStdString();
    EXPECT_FALSE(isFolder(""));
    EXPECT_TRUE(isFolder("/"));
}

TEST(SearchMatch, AResultRowShowsAMarkAndTheDisplayName)
{
    EXPECT_EQ(LinhaDoResultado("/m/The_Beatles_-_Help.mp3"), " > The_Beatles_-_Help.mp3");
    EXPECT_EQ(LinhaDoResultado("http://radio.example/live"), " > http://radio.example/live");
    EXPECT_EQ(LinhaDoResultado(QDir::tempPath()), " > " + QDir::tempPath());
}
