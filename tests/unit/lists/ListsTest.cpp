// The lists as data, with no window: each list's edits and selection, the duplicate rule, where
// the add routine sends a path, the playlist readers, the removal of missing files, and the
// folder scans' hand-over of what they find.
#include "player/lists/FolderScans.h"
#include "player/lists/Lists.h"
#include "player/lists/ListsMailbox.h"
#include "player/lists/FileNotes.h"
#include "player/texts/Texts.h"

#include "GuiWait.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"
#include "platform/StringListModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using ListId = Lists::ListId;

// Each test gets fresh lists, with scripted dialogs in place of real ones and the duplicate rule
// switched on. The order of the members matters: the mailbox is built on the receiver and the
// lists on the mailbox, and they are destroyed the other way round.
class ListsModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialogs = &ScriptedDialogs::install();
        lists.setEvitaRepetidos(true);
    }
    void TearDown() override { ScriptedDialogs::uninstall(); }

    QStringList entries(ListId list) const { return lists.model(list).items(); }
    // Fills the list directly through its model, so neither the duplicate rule nor the routing of
    // paths has a say. A selected row of -1 means none.
    void set(ListId list, const QStringList& rows, int selected = -1)
    {
        lists.model(list).setItems(rows);
        lists.selectRow(list, selected);
    }

    // Makes the file inside the test's temporary folder and gives back its path. The tests write a
    // name with a slash at the end where they want a folder.
    QString make(const QString& name, const QByteArray& bytes = {}) { return makeTestFile(files, name, bytes); }

    QTemporaryDir files;
    QObject receiver;  // stands for the window the workers hand their answers to
    std::shared_ptr<ListsMailbox> workers = std::make_shared<ListsMailbox>(&receiver);
    Lists lists{workers};
    ScriptedDialogs* dialogs = nullptr;
};

TEST_F(ListsModel, EachEditChangesItsListAndSelectionAsTheCommandsExpect)
{
    const struct {
        const char* what;
        ListId list;
        QStringList before;
        int selected;
        // An edit that returns something checks it inside its own lambda, as the two
        // rowOrAppended() rows do; the loop below looks only at the list.
        std::function<void(Lists&)> edit;
        QStringList after;
        int selectedAfter;
    } cases[] = {
        {"sorting keeps the selected row number", ListId::Radios, {"http://z/", "http://A/", "http://b/"}, 2,
         [](Lists& l) { l.Ordena(ListId::Radios); }, {"http://A/", "http://b/", "http://z/"}, 2},
        {"removing duplicates sorts and leaves no selection", ListId::Music, {"x.mp3", "X.MP3", "a.mp3"}, 1,
         [](Lists& l) { l.RemoveRepetidos(ListId::Music); }, {"a.mp3", "x.mp3"}, -1},
        {"shuffling one entry keeps it, selected", ListId::Music, {"only.mp3"}, -1,
         [](Lists& l) { l.Embaralha(ListId::Music); }, {"only.mp3"}, 0},
        {"clearing", ListId::Played, {"a", "b"}, 1, [](Lists& l) { l.Limpa(ListId::Played); }, {}, -1},
        {"a move to -1 goes to the end", ListId::Favourites, {"a", "b", "c"}, -1,
         [](Lists& l) { l.moveRow(l.model(ListId::Favourites), 0, -1); }, {"b", "c", "a"}, -1},
        {"a row removed", ListId::Folders, {"/a", "/b"}, -1,
         [](Lists& l) { l.removeRow(l.model(ListId::Folders), 0); }, {"/b"}, -1},
        {"an entry to play is found in any letter case", ListId::Music, {"/m/A.mp3"}, -1,
         [](Lists& l) { EXPECT_EQ(l.rowOrAppended(l.model(ListId::Music), "/M/a.MP3"), 0); }, {"/m/A.mp3"}, -1},
        {"or appended, the duplicate rule aside", ListId::Music, {"/m/A.mp3"}, -1,
         [](Lists& l) { EXPECT_EQ(l.rowOrAppended(l.model(ListId::Music), "/m/b.mp3"), 1); },
         {"/m/A.mp3", "/m/b.mp3"}, -1},
        {"replaced as the entries stand", ListId::Favourites, {"/old"}, 0,
         [](Lists& l) { l.replaceEntries(ListId::Favourites, {"/n", "/N", ""}); }, {"/n", "/N", ""}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set(c.list, c.before, c.selected);
        c.edit(lists);
        EXPECT_EQ(entries(c.list), c.after);
        EXPECT_EQ(lists.selectedRow(c.list), c.selectedAfter);
    }

    // The shuffle puts every entry somewhere and selects the first row.
    QStringList many;
    // With 200 entries the chance that a shuffle gives back the old order is too small to matter,
    // so the check that the order changed does not fail by luck.
    for (int i = 0; i < 200; ++i)
        many << QString::number(i);
    set(ListId::Music, many, 50);
    lists.Embaralha(ListId::Music);
    QStringList shuffled = entries(ListId::Music);
    EXPECT_NE(shuffled, many);
    // Both are sorted as text, where "10" comes before "2". They are equal only if no entry was
    // lost or doubled.
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(many.begin(), many.end());
    EXPECT_EQ(shuffled, many);
    EXPECT_EQ(lists.selectedRow(ListId::Music), 0);
}

// Adds the same entry twice through each routine, first with the rule off and then with it on.
// That leaves two rows and then one.
TEST_F(ListsModel, TheDuplicateRuleHoldsOnceTheSettingsAreReadOnEveryAddPath)
{
    const QString song = make("Song.mp3");
    const struct {
        const char* what;
        ListId list;
        std::function<void(const QString&)> add;
        QString entry;
    } paths[] = {
        {"music", ListId::Music, [this](const QString& e) { lists.AddMusica(e, 1); }, song},
        {"radio", ListId::Radios, [this](const QString& e) { lists.AddRadio(e); }, "http://r.example/"},
        {"favourites", ListId::Favourites, [this](const QString& e) { lists.AddFavoritos(e); }, "/m/fav.mp3"},
        {"played", ListId::Played, [this](const QString& e) { lists.addPlayed(e); }, "/m/played.mp3"},
    };
    for (const bool rule : {false, true}) {
        lists.setEvitaRepetidos(rule);
        for (const auto& p : paths) {
            SCOPED_TRACE(std::string(p.what) + (rule ? ", the rule on" : ", the rule off"));
            set(p.list, {});
            p.add(p.entry);
            p.add(p.entry);
            EXPECT_EQ(lists.model(p.list).count(), rule ? 1 : 2);
            // With the rule off the answer is no, even though the entry is there twice. So this
            // call tells whether the rule refuses an entry, not whether the list holds it.
            EXPECT_EQ(lists.JaTemNaLista(p.list, p.entry), rule);
        }
    }
    // Held already: the favourite is selected and no message is asked for.
    QSignalSpy messages(&lists, &Lists::messageRequested);
    set(ListId::Favourites, {"/a", "/m/fav.mp3"});
    // The same path in other letters counts as held: row 1 is selected and the list stays as it
    // was.
    lists.AddFavoritos("/M/FAV.MP3");
    EXPECT_EQ(lists.selectedRow(ListId::Favourites), 1);
    EXPECT_TRUE(messages.isEmpty());
    lists.AddFavoritos("/m/new.mp3");
    ASSERT_EQ(messages.size(), 1);
    // The text is the signal's second argument, and it shows the file name without its folder.
    EXPECT_EQ(messages[0][1].toString(), "Adicionada aos favoritos:\r\nnew.mp3");

    // The folder list applies the rule always.
    lists.setEvitaRepetidos(false);
    set(ListId::Folders, {});
    // The rule was switched off just above, yet the second add is refused, and letter case is
    // ignored here too.
    EXPECT_TRUE(lists.AddSoSeNaoTiver(ListId::Folders, "/Music"));
    EXPECT_FALSE(lists.AddSoSeNaoTiver(ListId::Folders, "/music"));
}

// Each case starts from the same two rows and hands one path to AddMusica(). Files go into the
// music list, a folder asks for a scan and a skin asks to be loaded. A missing file, a stream
// address and an empty path change nothing.
TEST_F(ListsModel, TheAddRoutineSendsEachPathWhereItsKindBelongs)
{
    const QString song = make("Song.MP3");
    const QString text = make("notes.txt");
    const QString folder = make("Album/");
    const QString skin = make("blue.SSK");
    QSignalSpy scans(&lists, &Lists::folderScanRequested);
    QSignalSpy skins(&lists, &Lists::skinRequested);
    QSignalSpy requested(&lists, &Lists::addMusicaRequested);
    const struct {
        QString path;
        QStringList music;  // afterwards
        int selected;
        int scans, skins;
    } cases[] = {
        {song, {"/other.mp3", song.toLower(), song}, 1, 0, 0},  // held in another case: its first row selected
        {text, {"/other.mp3", song.toLower(), text}, -1, 0, 0},
        {folder, {"/other.mp3", song.toLower()}, -1, 1, 0},
        {skin, {"/other.mp3", song.toLower()}, -1, 0, 1},
        {files.filePath("missing.mp3"), {"/other.mp3", song.toLower()}, -1, 0, 0},
        {"http://r.example/x.mp3", {"/other.mp3", song.toLower()}, -1, 0, 0},
        {QString(), {"/other.mp3", song.toLower()}, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        set(ListId::Music, {"/other.mp3", song.toLower()});
        // Only for the song is its exact spelling added as a third row. The lower-case row 1 must
        // then be selected, which shows that the first match counts and not the exact one.
        if (c.path == song)
            lists.model(ListId::Music).add(song);
        scans.clear();
        skins.clear();
        requested.clear();
        // The answer is true even for paths that add nothing, so a caller cannot learn from it
        // whether a row was added.
        EXPECT_TRUE(lists.AddMusica(c.path, 1));
        EXPECT_EQ(entries(ListId::Music), c.music);
        EXPECT_EQ(lists.selectedRow(ListId::Music), c.selected);
        EXPECT_EQ(scans.size(), c.scans);
        EXPECT_EQ(skins.size(), c.skins);
        // The request is announced once for each path, with the path as given, also when nothing
        // comes of it.
        ASSERT_EQ(requested.size(), 1);
        EXPECT_EQ(requested[0][0].toString(), c.path);
        // A stream address given to this routine is not sent on to the radios; the playlist reader
        // is what puts addresses there, as the next test shows.
        EXPECT_TRUE(entries(ListId::Radios).isEmpty());
    }
    // What the routine knows of a file's kind goes with it, so the search need not ask.
    set(ListId::Music, {});
    lists.AddMusica(text, 1);
    EXPECT_EQ(lists.model(ListId::Music).rows().note(0), unsigned(EhArquivo));
}

TEST_F(ListsModel, PlaylistsFillTheListsTheirEntriesBelongTo)
{
    make("a.mp3");
    make("sub/");
    make("sub/b.mp3");
    // The third line is the first one in capitals, so with the rule on only one of them goes in.
    // The address goes to the radios.
    const QString own = make("own.orv3", "/m/x.mp3\r\nhttp://r.example/\r\n/M/X.MP3\r\n");
    // The entries are relative and must be found from the playlist's own folder. The second uses a
    // backslash, which has to be read as a folder separator.
    const QString m3u = make("list.m3u", "#EXTM3U\r\n#EXTINF:1,A\r\na.mp3\r\nsub\\b.mp3\r\nhttp://s.example/\r\n");
    // The second entry is the playlist itself. Without a guard, reading it would start over
    // without end.
    const QString pls = make("list.pls", "[playlist]\nNumberOfEntries=2\nFile1=a.mp3\nFile2=list.pls\n");
    const struct {
        const char* what;
        QString path;
        QStringList music, radios;
    } cases[] = {
        {"the player's own kind, line by line, duplicates refused", own, {"/m/x.mp3"}, {"http://r.example/"}},
        {"an M3U through the add routine, Windows folders read", m3u,
         {files.filePath("a.mp3"), files.filePath("sub/b.mp3")}, {"http://s.example/"}},
        {"a PLS that names itself is read once", pls, {files.filePath("a.mp3")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set(ListId::Music, {});
        set(ListId::Radios, {});
        EXPECT_TRUE(lists.AddPlaylist(c.path, 1));
        EXPECT_EQ(entries(ListId::Music), c.music);
        EXPECT_EQ(entries(ListId::Radios), c.radios);
        // These files are short enough to be finished inside the call, so the lists can be
        // compared at once without running the event loop.
        EXPECT_FALSE(lists.loadingLines());
    }
    EXPECT_FALSE(lists.AddPlaylist(files.filePath("gone.orv3"), 1)) << "the player's own kind, unreadable";
    // With 1 as the second argument nothing is asked; the next test passes 2, which brings up the
    // question.
    EXPECT_TRUE(dialogs->asked.empty());
}

// Yes empties the list before the new lines go in, no adds them below the old ones, and cancel
// leaves the list alone. The question concerns the list the playlist goes to, so an orv3r file
// replaces the radios.
TEST_F(ListsModel, OpeningAPlaylistAsksWhetherToReplaceTheListItGoesTo)
{
    const QString music = make("own.orv3", "/m/new.mp3\r\n");
    const QString radios = make("own.orv3r", "http://new.example/\r\n");
    QSignalSpy replaced(&lists, &Lists::listAboutToBeReplaced);
    const struct {
        QString path;
        int answer;
        ListId list;
        QStringList after;
    } cases[] = {
        {music, platform::IDYES, ListId::Music, {"/m/new.mp3"}},
        {music, platform::IDNO, ListId::Music, {"/m/old.mp3", "/m/new.mp3"}},
        {music, platform::IDCANCEL, ListId::Music, {"/m/old.mp3"}},
        {radios, platform::IDYES, ListId::Radios, {"http://new.example/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + std::to_string(c.answer));
        set(ListId::Music, {"/m/old.mp3"});
        set(ListId::Radios, {"http://old.example/"});
        replaced.clear();
        dialogs->asked.clear();
        // One answer is scripted for each round, and one question is expected. The records of the
        // round before are cleared first, so they cannot be counted again.
        dialogs->messageAnswers = {c.answer};
        lists.AddPlaylist(c.path, 2);
        ASSERT_EQ(dialogs->asked.size(), 1u);
        EXPECT_EQ(dialogs->asked[0].text, TxtLimparListaAtual);
        EXPECT_EQ(entries(c.list), c.after);
        // The signal comes only when entries are really about to go. Its argument names the list
        // that is affected.
        ASSERT_EQ(replaced.size(), c.answer == platform::IDYES ? 1 : 0);
        if (!replaced.isEmpty())
            EXPECT_EQ(replaced[0][0].value<ListId>(), c.list);
    }
    // Nothing to replace: nothing asked.
    set(ListId::Music, {});
    dialogs->asked.clear();
    lists.AddPlaylist(music, 2);
    EXPECT_TRUE(dialogs->asked.empty());
}

TEST_F(ListsModel, ALongPlaylistLoadsFromTheEventLoopAndWhatComesMeanwhileWaitsItsTurn)
{
    lists.setIntervaloDeEventos(0);  // a line a slice
    const QString first = make("first.orv3", "/m/1.mp3\r\n/m/2.mp3\r\nhttp://r.example/\r\n/m/3.mp3\r\n");
    const QString second = make("second.orv3", "/m/4.mp3\r\n");
    const QString song = make("song.mp3");
    QSignalSpy loaded(&lists, &Lists::linesLoaded);
    QSignalSpy requested(&lists, &Lists::addMusicaRequested);

    ASSERT_TRUE(lists.AddPlaylist(first, 1));
    // With an interval of zero only the first line is in when the call returns; the other three
    // need turns of the event loop.
    EXPECT_TRUE(lists.loadingLines());
    EXPECT_EQ(entries(ListId::Music), QStringList{"/m/1.mp3"}) << "the first slice goes in at once";
    // A batch, a playlist and a path handed over while the loading runs.
    const QString huge = make("huge.orv3");
    // A size of 2 to the power of 40 bytes is far more than a list may have, so this playlist
    // counts as unreadable. The file is sparse and takes no such room on the disk.
    ASSERT_TRUE(QFile::resize(huge, qint64(1) << 40)) << "sparse files are needed here";  // not read
    // True here means only that the batch was taken in. Its paths wait behind the loading that
    // runs, as the checks below show.
    EXPECT_TRUE(lists.AddMusicas({second, huge, song}, 1));
    EXPECT_TRUE(lists.AddMusica(song.toUpper(), 1));
    EXPECT_TRUE(requested.isEmpty()) << "nothing is routed before its turn";
    EXPECT_EQ(entries(ListId::Music), QStringList{"/m/1.mp3"});

    // Waits for two finished loadings, those of first and second. Being idle is not enough on its
    // own, because work may still be queued between two loadings.
    ASSERT_TRUE(waitFor([&] { return !lists.loadingLines() && loaded.size() == 2; }));
    // The unreadable playlist ended its batch (the song after it never came), not the next path.
    EXPECT_EQ(entries(ListId::Music), (QStringList{"/m/1.mp3", "/m/2.mp3", "/m/3.mp3", "/m/4.mp3"}));
    EXPECT_EQ(entries(ListId::Radios), QStringList{"http://r.example/"});
    // The three requests are second, huge and the path in capitals. The song in the batch was
    // never requested. The path in capitals is requested but names no file where letter case
    // counts, so it adds no row.
    ASSERT_EQ(requested.size(), 3);
    EXPECT_EQ(requested[0][0].toString(), second);
    EXPECT_EQ(requested[2][0].toString(), song.toUpper());
}

// The PLS names a playlist that itself needs several slices. Its rows must come before c.mp3,
// which follows it in the PLS, and d.mp3 must wait until all that the PLS named is done.
TEST_F(ListsModel, WhatAPlaylistNamesWhileALoadingRunsKeepsItsPlaceInTheOrder)
{
    lists.setIntervaloDeEventos(0);
    const QString a = make("a.orv3", "/m/a1.mp3\r\n/m/a2.mp3\r\n");
    const QString b = make("b.orv3", "/m/b1.mp3\r\n/m/b2.mp3\r\n");
    const QString c = make("c.mp3"), d = make("d.mp3");
    const QString pls = make("p.pls", "[playlist]\nNumberOfEntries=2\nFile1=b.orv3\nFile2=c.mp3\n");
    lists.AddMusicas({a, pls, d}, 1);
    // Asks for the full count as well, since a pause between two loadings would otherwise look
    // like the end. Two rows from each playlist and two songs make six.
    ASSERT_TRUE(waitFor([&] { return !lists.loadingLines() && lists.model(ListId::Music).count() == 6; }));
    EXPECT_EQ(entries(ListId::Music), (QStringList{"/m/a1.mp3", "/m/a2.mp3", "/m/b1.mp3", "/m/b2.mp3", c, d}));
}

// The first line is in before closing is set, and it stays. The loading notices the flag in a
// later slice and ends there, and the song that waited behind it is dropped.
TEST_F(ListsModel, ClosingStopsALoadingAndWhatWaitedBehindIt)
{
    lists.setIntervaloDeEventos(0);
    const QString own = make("own.orv3", "/m/1.mp3\r\n/m/2.mp3\r\n/m/3.mp3\r\n");
    QSignalSpy loaded(&lists, &Lists::linesLoaded);
    lists.AddPlaylist(own, 1);
    lists.AddMusica(make("song.mp3"), 1);
    workers->closing = true;
    ASSERT_TRUE(waitFor([&] { return !lists.loadingLines(); }));
    EXPECT_EQ(entries(ListId::Music), QStringList{"/m/1.mp3"});
    // A loading that was stopped still reports its end, once, so whoever waits for that signal is
    // not left waiting.
    EXPECT_EQ(loaded.size(), 1);
    // One more pass through the events shows that nothing queued earlier still adds a row after
    // the stop.
    QCoreApplication::processEvents();
    EXPECT_EQ(entries(ListId::Music), QStringList{"/m/1.mp3"});
}

TEST_F(ListsModel, MissingFilesGoARoundAtATimeFromTheEventLoop)
{
    const QString kept1 = make("one.mp3"), kept2 = make("two.mp3");
    QStringList rows = {files.filePath("gone.mp3"), kept1, "http://radio.example/", files.path(), kept2};
    // Two full rounds of missing files follow the five rows above, so the work cannot end within
    // one round and has to go on from the event loop.
    for (int i = 0; i < 2 * Lists::LinhasPorRodadaDeArquivos; ++i)
        rows << files.filePath(QStringLiteral("missing %1.mp3").arg(i));
    set(ListId::Music, rows, 4);
    QSignalSpy done(&lists, &Lists::missingFilesRemoved);

    lists.RemoveArquivosInvalidos();
    EXPECT_TRUE(lists.removingMissingFiles()) << "the first round only, then the window has its events";
    // The first round works upwards from the last row. It meets only missing files there, so the
    // list is shorter by exactly one round.
    EXPECT_EQ(lists.model(ListId::Music).count(), rows.size() - Lists::LinhasPorRodadaDeArquivos);
    // Asked again meanwhile, it starts over from the last row: an entry added since is looked at.
    lists.model(ListId::Music).add(files.filePath("added since.mp3"));
    // Asking again replaces the removal that runs instead of adding a second one. That is why the
    // end is reported once for both calls.
    lists.RemoveArquivosInvalidos();
    ASSERT_TRUE(waitFor([&] { return !lists.removingMissingFiles(); }));
    EXPECT_EQ(entries(ListId::Music), (QStringList{kept1, kept2})) << "stream addresses and folders go too";
    // The selection was on two.mp3 in row 4. Three rows before it go (the missing file, the
    // address and the folder), which makes it row 1.
    EXPECT_EQ(lists.selectedRow(ListId::Music), 1) << "the selection follows its entry";
    EXPECT_EQ(done.size(), 1);

    // A removed selected entry leaves no selection; a short list is done at once.
    set(ListId::Music, {kept1, files.filePath("gone.mp3")}, 1);
    lists.RemoveArquivosInvalidos();
    // Two rows fit into one round, so the removal is over when the call returns and no event loop
    // is needed.
    EXPECT_FALSE(lists.removingMissingFiles());
    EXPECT_EQ(lists.selectedRow(ListId::Music), -1);
    EXPECT_EQ(done.size(), 2);
}

// An unreadable file is remembered by name so that saving skips it; writing the empty list over it
// would destroy what it holds. A file that does not exist is no such case and is not reported.
TEST_F(ListsModel, SavedListsAreReadAndWrittenBackUnlessTheyCouldNotBeRead)
{
    lists.DefinePastaDasListas(files.path() + '/');
    make("playlist.orv3", "/m/a.mp3\r\n/m/b.mp3\r\n");
    // The length is given because the text would otherwise end at the zero. It is 8 bytes, the
    // zero, 8 bytes more and the line end: 19.
    const QByteArray notAList("/m/a.mp3\0/m/b.mp3\r\n", 19);
    make("favoritos.orv3", notAList);  // text after a zero: not a list the player wrote
    lists.CarregaListaSalva(ListId::Music, lists.ArquivoPlaylist());
    lists.CarregaListaSalva(ListId::Favourites, lists.ArquivoFavoritos());
    lists.CarregaListaSalva(ListId::Radios, lists.ArquivoRadios());  // none: left as it is
    EXPECT_EQ(entries(ListId::Music), (QStringList{"/m/a.mp3", "/m/b.mp3"}));
    // Loading the saved music list leaves its first row selected.
    EXPECT_EQ(lists.selectedRow(ListId::Music), 0);
    EXPECT_EQ(lists.ListasNaoLidas(), QStringList{lists.ArquivoFavoritos()});

    lists.model(ListId::Music).add("/m/c.mp3");
    lists.model(ListId::Folders).add("/m");
    EXPECT_TRUE(lists.SalvaListas({"x"}).isEmpty());
    QFile saved(lists.ArquivoPlaylist());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Read back as raw bytes, so the line ends count too: each entry ends in a carriage return and
    // a line feed, the last one included.
    EXPECT_EQ(saved.readAll(), "/m/a.mp3\r\n/m/b.mp3\r\n/m/c.mp3\r\n");
    QFile favourites(lists.ArquivoFavoritos());
    ASSERT_TRUE(favourites.open(QIODevice::ReadOnly));
    EXPECT_EQ(favourites.readAll(), notAList) << "the unread file is left alone";
}

// The folder model is handed to the scans by reference and stays the only record of what is
// monitored. The test adds a row to it directly, and the scan picks that row up.
TEST(FolderScansModel, ScansHandOverWhatTheyFindAndTheMonitoredFoldersAreKeptInTheirModel)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("Album"));
    // One song lies in a subfolder, one has its ending in capitals and one file is no music. So
    // the scan must go down into folders, ignore the case of the ending and pass over c.txt.
    for (const char* name : {"Album/a.mp3", "b.MP3", "c.txt"}) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
    }
    QObject receiver;
    platform::StringListModel monitored;
    FolderScans scans(std::make_shared<ListsMailbox>(&receiver), monitored);
    QStringList found;
    QObject::connect(&scans, &FolderScans::filesFound, [&](const QStringList& paths) { found += paths; });
    QSignalSpy finished(&scans, &FolderScans::folderScanFinished);
    QSignalSpy held(&scans, &FolderScans::folderAlreadyMonitored);

    monitored.add(dir.path());
    scans.CarregaMusicasDasPastasFavoritas();
    // The scan counts as active as soon as it is asked for. What it finds arrives later through
    // the event loop, which waitFor() keeps running.
    EXPECT_EQ(scans.VarredurasAtivas(), 1);
    ASSERT_TRUE(waitFor([&] { return scans.VarredurasAtivas() == 0; }));
    // The order in which a scan meets files is not fixed, so the paths are sorted before they are
    // compared.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QStringList{dir.filePath("Album/a.mp3"), dir.filePath("b.MP3")}));
    ASSERT_EQ(finished.size(), 1);

    // The same folder in capitals counts as monitored already: the signal is sent and no row is
    // added. The new folder after it is added without the signal.
    scans.AddPastaMonitorada(dir.path().toUpper());
    EXPECT_EQ(held.size(), 1);
    scans.AddPastaMonitorada("/elsewhere");
    EXPECT_EQ(monitored.items(), (QStringList{dir.path(), "/elsewhere"}));
    EXPECT_EQ(held.size(), 1);
}

}  // namespace

// The tests need their own main() because timers and answers from other threads are delivered by
// the Qt event loop, which requires one application object. It is made before the first test and
// lives until the last one has run.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
