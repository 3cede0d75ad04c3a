// Folder scans and the monitored folders on the real window.
#include "PlaylistFixture.h"

#include "player/texts/Texts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using Kind = ScriptedDialogs::Asked::Kind;

// A music library of 20,000 files in 200 folders: ten artists of nineteen albums, every folder
// with 100 files of mixed kinds and letter cases, plus a hidden folder and a link back to the
// top that the scan must not follow.
class Library {
public:
    static constexpr int Files = 20000;

    Library()
    {
        // Numbers are padded to two digits, so the order of creation is also the sorted order.
        // Each artist folder is filled before its albums, as a walk meets a parent before its
        // children.
        for (int artist = 0; artist < 10; ++artist) {
            const QString artistFolder = QStringLiteral("Artist %1").arg(artist, 2, 10, QLatin1Char('0'));
            fill(artistFolder);
            for (int album = 0; album < 19; ++album)
                fill(artistFolder + QStringLiteral("/album %1").arg(album, 2, 10, QLatin1Char('0')));
        }
        // Made without fill(), so expected() does not know this folder; a test that scans it must
        // add the file itself.
        QDir().mkpath(root.filePath("Artist 00/.thumbs"));
        QFile(root.filePath("Artist 00/.thumbs/hidden.mp3")).open(QIODevice::WriteOnly);
        // The target is relative to the link's own folder: two levels up from Artist 03/album 05
        // is the library's top. A walk that followed it would go round in circles.
        QFile::link("../..", root.filePath("Artist 03/album 05/loop"));
    }

    // The paths a scan of `folder` (a folder of the library, or "" for the top) must add, in order.
    QStringList expected(const QString& folder = QString()) const
    {
        // The order of this table is part of the expected result. The txt, jpg and mp1 files are
        // missing here, so a scan must leave them out.
        static const std::array<const char*, 8> patterns = {"mp3", "wma", "aac", "m4a", "ogg", "wav", "wave", "flac"};
        QStringList paths;
        // The kind is the outermost loop: the mp3 files of all matching folders come first, then
        // all wma files, and so on. Within one kind the folders keep their walk order. Extensions
        // are lowered before comparing, so MP3 counts as mp3.
        for (const char* pattern : patterns)
            for (const auto& [name, files] : folders)
                if (folder.isEmpty() || name == folder || name.startsWith(folder + '/'))
                    for (const QString& file : files)
                        if (file.section('.', -1).toLower() == QLatin1String(pattern))
                            paths << root.filePath(name + '/' + file);
        return paths;
    }

    QString path(const QString& name = QString()) const { return name.isEmpty() ? root.path() : root.filePath(name); }

    // Removes the whole tree from the disk when the library object is destroyed.
    QTemporaryDir root;

private:
    // Folders in the order a depth-first walk with sorted names meets them.
    void fill(const QString& folder)
    {
        // Upper, lower and mixed case are spread over the kinds, so a scan that compared
        // extensions exactly would miss files.
        static const std::array<const char*, 12> kinds = {"mp3", "MP3", "wma", "Flac", "ogg", "wav",
                                                          "WAVE", "aac", "m4a", "txt", "jpg", "mp1"};
        QDir().mkpath(root.filePath(folder));
        QStringList files;
        // The kind index is (i * 7 + folders so far) % 12. As 7 and 12 share no factor, any twelve
        // files in a row cover all twelve kinds. The first folder starts mp3, aac, wma, txt
        // (indexes 0, 7, 2, 9); the second starts one kind later, with MP3.
        for (int i = 0; i < 100; ++i) {
            // Names alternate in letter case; sorted without regard to it they stay in number order.
            const QString file = QStringLiteral("%1 %2.%3")
                                     .arg(i % 2 ? "Track" : "track")
                                     .arg(i, 3, 10, QLatin1Char('0'))
                                     .arg(QLatin1String(kinds[size_t((i * 7 + folders.size()) % kinds.size())]));
            // Opening for writing is enough to create the file; it stays empty, as only names
            // matter to the expected lists.
            QFile(root.filePath(folder + '/' + file)).open(QIODevice::WriteOnly);
            files << file;
        }
        // Added after the loop, because the number of folders shifts the kinds and must not change
        // while one folder is filled.
        folders.emplace_back(folder, files);
    }

    // Each folder, relative to the top, with its files in name order. expected() replays this
    // order, so it must stay the order of the walk.
    std::vector<std::pair<QString, QStringList>> folders;
};

// Built at the first call and shared by all tests of the run, because creating 20,000 files for
// each would be slow. Tests must therefore leave the tree unchanged.
Library& library()
{
    static Library made;
    return made;
}

// Fixture for tests that start scans on the window. They request one through folderScans() or a
// command, wait in scansEnd(), and then compare the music list.
class FolderScanning : public PlaylistFixture {
protected:
    static constexpr auto Music = WindowHarness::Page::Music;
    static constexpr auto Folders = WindowHarness::Page::Folders;

    // Waits until no scan is active and returns false after 30 seconds. It is true at once when no
    // scan was started, so by itself it does not prove that one ran.
    bool scansEnd() { return waitFor([this] { return window->folderScans().VarredurasAtivas() == 0; }, 30000); }

    // A command by its component's name, used as the user does: a menu item chosen, a button
    // clicked, a list's selected row double-clicked.
    void use(const char* name)
    {
        // The string_view makes this compare the text; two const char pointers would compare
        // addresses. The list is tested first, then a button is looked up, and any name that is no
        // button counts as a menu item.
        if (std::string_view(name) == "listaPastas")
            harness.doubleClickRow(Folders, harness.list(Folders).ItemIndex());
        else if (harness.component<QAbstractButton>(name))
            harness.clickButton(name);
        else
            harness.chooseMenuItem(name);
    }
};

}  // namespace

TEST_F(FolderScanning, ALargeTreeArrivesWholeAndInOrderWhileTheWindowKeepsAnswering)
{
    const Library& lib = library();
    int ticksDuringScan = 0;
    QTimer ticker;
    // Adds 1 for a tick that finds a scan running and 0 otherwise. If scanning blocked the
    // window's event loop, no tick could fall within a scan and the count would stay 0.
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticksDuringScan += window->folderScans().VarredurasAtivas() > 0; });
    ticker.start(1);

    window->folderScans().AddPastaComTodasMusicas(lib.path(), true);
    ASSERT_TRUE(scansEnd());
    const QStringList expected = lib.expected();
    // Compares the whole list, so a missing, extra or misplaced path fails.
    EXPECT_EQ(music(), expected);
    EXPECT_GT(ticksDuringScan, 0);

    window->folderScans().AddPastaComTodasMusicas(lib.path(), true);  // a second scan finds nothing new
    ASSERT_TRUE(scansEnd());
    EXPECT_EQ(music().size(), expected.size());
}

TEST_F(FolderScanning, ScansSideBySideKeepEachOnesOrder)
{
    const Library& lib = library();
    window->folderScans().AddPastaComTodasMusicas(lib.path("Artist 01"), true);
    window->folderScans().AddPastaComTodasMusicas(lib.path("Artist 02"), true);
    ASSERT_TRUE(scansEnd());
    for (const QString& artist : {QStringLiteral("Artist 01"), QStringLiteral("Artist 02")}) {
        // Both scans add to one list and may alternate. Filtering keeps the relative order, so
        // each scan's share can be compared with its own sequence. The final slash limits the
        // match to paths inside that folder.
        const QStringList own = music().filter(lib.path(artist) + '/');
        EXPECT_EQ(own, lib.expected(artist)) << artist.toStdString();
    }
    // The sum shows that nothing from other folders came in, which the two filtered lists would
    // not reveal.
    EXPECT_EQ(music().size(), lib.expected("Artist 01").size() + lib.expected("Artist 02").size());
}

TEST_F(FolderScanning, AFolderThatARunningScanCoversIsNotScannedAgain)
{
    const Library& lib = library();
    const struct {
        const char* what;
        QString running;
        bool runningWithSubfolders;
        QString asked;
        bool askedWithSubfolders;
        // Whether the second request must lead to a scan of its own, besides the one already
        // running.
        bool startsAnother;
    } cases[] = {
        {"the same folder", "", true, "", true, false},
        {"the same folder spelled with a final slash and a dot", "", true, "/./", false, false},
        {"a folder inside it", "", true, "Artist 01/album 02", true, false},
        {"its subfolders, which the running scan leaves out", "Artist 01", false, "Artist 01", true, true},
        {"a hidden folder inside it, which its walk does not enter", "", true, "Artist 00/.thumbs", true, true},
        {"a folder beside it", "Artist 01", true, "Artist 02", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Files already in the list are not added again, so rows left from the case before would
        // hide what these scans find.
        harness.setRows(Music, {});
        const QString running = lib.path(c.running);
        // An entry beginning with a slash is another spelling of the running folder and is
        // appended to it; the others are names inside the library.
        const QString asked = c.asked.startsWith('/') ? running + c.asked : lib.path(c.asked);
        // Counted by their ends: a small scan may end while the next request is still made.
        QSignalSpy started(&window->folderScans(), &FolderScans::folderScanFinished);
        window->folderScans().AddPastaComTodasMusicas(running, c.runningWithSubfolders);
        window->folderScans().AddPastaComTodasMusicas(asked, c.askedWithSubfolders);
        ASSERT_TRUE(scansEnd());
        // Both requests are made before the event loop is awaited, so a covered folder gives one
        // finish and an uncovered one gives two.
        EXPECT_EQ(started.count(), c.startsAnother ? 2 : 1);

        // What the two scans would have found, each file once.
        QStringList expected = lib.expected(c.running);
        // Without subfolders only files lying directly in the folder count, so paths whose parent
        // is another folder are taken out.
        if (!c.runningWithSubfolders)
            expected.removeIf([&](const QString& path) { return QFileInfo(path).path() != running; });
        if (c.asked.endsWith(QLatin1String(".thumbs")))
            expected << lib.path("Artist 00/.thumbs/hidden.mp3");
        else if (c.askedWithSubfolders && !c.asked.startsWith('/'))
            expected << lib.expected(c.asked);
        // The two folders can overlap: in the case of Artist 01 asked with its subfolders, the
        // files directly in it come from both lists.
        expected.removeDuplicates();
        QStringList got = music();
        // How the two scans interleave is not fixed, so both sides are sorted and only the content
        // is compared, including duplicates.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
    }
}

TEST_F(FolderScanning, ClosingDuringAScanKeepsWhatWasAddedAndNothingAfter)
{
    const Library& lib = library();
    // The program is closed as soon as the first paths are in the list.
    QObject::connect(&harness.list(WindowHarness::Page::Music).Items(), &QAbstractItemModel::rowsInserted, window,
                     [this] {
                         // The exit is chosen from inside the first insertion. The check keeps a
                         // further insertion from choosing it again while the program is already
                         // closing.
                         if (!window->folderScans().SaindoDoPrograma())
                             harness.chooseMenuItem("Sair2");
                     });
    window->folderScans().AddPastaComTodasMusicas(lib.path(), true);
    ASSERT_TRUE(scansEnd());
    const QStringList added = music();
    // An empty list would make the prefix check below pass without showing anything.
    ASSERT_FALSE(added.isEmpty());
    EXPECT_LT(added.size(), lib.expected().size());
    // What was added must be an unbroken beginning of the full result, with no gap and no path
    // from further on.
    EXPECT_EQ(added, lib.expected().first(added.size()));
    close();
    // The saved file has one path per line, each ended by CR LF, the last one too: paths a and b
    // give "a\r\nb\r\n".
    EXPECT_EQ(readFile("playlist.orv3"), (added.join("\r\n") + "\r\n").toUtf8());
}

TEST_F(FolderScanning, MonitoredFoldersAreScannedAtStartUpUnlessUntickedFirst)
{
    const QString folder = make("lib/");
    // The song lies in a subfolder and has an upper case extension, so finding it needs both the
    // descent and the comparison without regard to case.
    const QString song = make("lib/sub/a.MP3");
    for (const bool untick : {false, true}) {
        SCOPED_TRACE(untick ? "unticked" : "ticked");
        // The window is closed before the files are written, so that the next open() reads them as
        // a fresh start would.
        close();
        // Two spellings of one folder are two monitored folders; the files arrive once.
        writeFile("pastas.txt", (folder + "\r\n" + folder.chopped(1) + "\r\n").toUtf8());
        // Emptied for each round, or the song added in the ticked round would be loaded again in
        // the unticked one.
        writeFile("playlist.orv3", {});
        open();
        // A spy records only what is emitted after its creation, so the start-up scan must not
        // have finished inside open().
        QSignalSpy finished(&window->folderScans(), &FolderScans::folderScanFinished);
        if (untick)
            harness.clickButton("chkMonitorarPastas");
        // One line covers both rounds: ticked, the wait must succeed (true != false); unticked, it
        // must run out its 1.5 seconds (false != true).
        EXPECT_TRUE(waitFor([&] { return !finished.isEmpty() && window->folderScans().VarredurasAtivas() == 0; }, 1500) != untick);
        EXPECT_EQ(music(), untick ? QStringList() : QStringList{song});
    }
    close();
    // After the unticked round the choice must be in the saved settings. Only the file name is
    // passed on, cut from the full path at its last slash.
    EXPECT_TRUE(readFile(GetConfigFile().section('/', -1)).contains("monitorarpastas=0"));
}

TEST_F(FolderScanning, CommandsScanTheFolderTheyName)
{
    // Only these two files are made. The selected entry x.ogg does not exist, which shows that the
    // commands need just the folder in its path.
    make("m/a.mp3");
    make("m/sub/b.mp3");
    const struct {
        const char* what;
        const char* command;
        QString selectedMusic;   // the selected music entry
        QString selectedFolder;  // the selected monitored folder
        // Answers for the folder dialog. With none queued, the case stands for a cancelled browse.
        std::deque<QString> browsed;
        QStringList added;
    } cases[] = {
        {"the folder of the selected entry", "Adicionartodasasmsicasdapastadele1", "@/m/x.ogg", {}, {},
         {"@/m/x.ogg", "@/m/a.mp3"}},
        {"and its subfolders", "Adicionartodasasmsicasdapastadeleincluindosubpastas1", "@/m/x.ogg", {}, {},
         {"@/m/x.ogg", "@/m/a.mp3", "@/m/sub/b.mp3"}},
        {"the selected monitored folder as it stands", "listaPastas", {}, "@/m/sub", {}, {"@/m/sub/b.mp3"}},
        {"the same from the folder list's menu", "Carregarmsicasdessapasta1", {}, "@/m/sub/", {}, {"@/m/sub/b.mp3"}},
        {"a browsed folder with its subfolders", "Adicionarpastacomsubpastas1", {}, {}, {"@/m"},
         {"@/m/a.mp3", "@/m/sub/b.mp3"}},
        {"a cancelled browse", "Adicionarpastacomsubpastas1", {}, {}, {}, {}},
        {"a browsed item that is no folder", "Adicionarpastacomsubpastas1", {}, {}, {"@/m/a.mp3"}, {}},
        {"every monitored folder, none here", "btCarregarPastaAgora", {}, {}, {}, {}},
        {"no selected entry", "Adicionartodasasmsicasdapastadele1", {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        harness.setRows(Music, c.selectedMusic.isEmpty() ? QStringList() : QStringList{at(c.selectedMusic)});
        // Index -1 means no selection, as the case without a selected entry needs.
        harness.list(Music).SetItemIndex(c.selectedMusic.isEmpty() ? -1 : 0);
        harness.setRows(Folders, c.selectedFolder.isEmpty() ? QStringList() : QStringList{at(c.selectedFolder)});
        harness.list(Folders).SetItemIndex(c.selectedFolder.isEmpty() ? -1 : 0);
        dialogs->asked.clear();
        for (const QString& folder : c.browsed)
            dialogs->folderAnswers.push_back(at(folder));
        use(c.command);
        // Also holds for cases that start no scan, as the count of active scans is then already
        // zero.
        ASSERT_TRUE(scansEnd());
        // The order counts too: the selected entry stays first and the found files follow it.
        EXPECT_EQ(music(), at(c.added));
        if (std::string_view(c.command) == "Adicionarpastacomsubpastas1") {
            // Stops here unless exactly one dialog was shown, because the next line reads the
            // first record.
            ASSERT_EQ(dialogs->asked.size(), 1u);
            EXPECT_EQ(dialogs->asked[0].caption, TxtLocalizePasta);
        }
    }
}

TEST_F(FolderScanning, MonitoredFoldersAreAddedOnceAndNeverScannedOnAdding)
{
    const QString folder = make("Lib/");
    make("Lib/a.mp3");
    // On a file system that tells letter cases apart, this is a second real folder. The cases
    // expect it to be refused as already present, so the list compares names without regard to
    // case.
    make("LIB/");
    // The table stores these same pointers, which is why the loop below can tell typing from
    // browsing by comparing addresses.
    const char* const typing = "btAddPastaPorCaminho";
    const char* const browsing = "btProcuraPastaMonitorada";
    const struct {
        const char* what;
        const char* command;
        std::optional<QString> typed;
        QString browsed;
        // The whole folder list expected after the case. The rows are cleared only once before the
        // loop, so each case builds on the ones before it and their order matters.
        QStringList folders;
        bool errorBox;
    } cases[] = {
        {"a typed folder", typing, "@/Lib", {}, {"@/Lib"}, false},
        {"an existing folder held in other letters: already there", typing, "@/LIB", {}, {"@/Lib"}, true},
        {"a typed path that names no folder", typing, "@/Lib/a.mp3", {}, {"@/Lib"}, false},
        {"cancelled input", typing, std::nullopt, {}, {"@/Lib"}, false},
        {"a browsed folder gets its final slash", browsing, {}, "@/Lib", {"@/Lib", "@/Lib/"}, false},
        {"browsed again", browsing, {}, "@/LIB/", {"@/Lib", "@/Lib/"}, true},
        {"a cancelled browse", browsing, {}, {}, {"@/Lib", "@/Lib/"}, false},
    };
    harness.setRows(Folders, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->asked.clear();
        // A typed case always queues an answer, and an empty optional stands for cancelled input.
        // A cancelled browse queues nothing.
        if (c.command == typing)
            dialogs->inputAnswers.push_back(c.typed ? std::optional(at(*c.typed)) : std::nullopt);
        else if (!c.browsed.isEmpty())
            dialogs->folderAnswers.push_back(at(c.browsed));
        harness.clickButton(c.command);
        EXPECT_EQ(harness.rows(Folders), at(c.folders));
        EXPECT_EQ(dialogs->count(Kind::MessageBox), c.errorBox ? 1u : 0u);
        if (c.errorBox) {
            // The error box comes after the input or folder dialog, so it is the last record.
            EXPECT_EQ(dialogs->asked.back().text, TxtPastaJaExiste);
            EXPECT_EQ(dialogs->asked.back().caption, TxtErro);
            EXPECT_EQ(dialogs->asked.back().flags, unsigned(platform::MB_ICONERROR));
        }
    }
    // "Already there" is told for a typed folder too, and the input is asked with its texts.
    dialogs->asked.clear();
    // This path ends in a slash and matches the entry added by browsing, so the typed form must be
    // refused as well.
    dialogs->inputAnswers.push_back(folder);
    harness.clickButton(typing);
    EXPECT_EQ(dialogs->asked.front().caption, TxtAdicionarPasta);
    EXPECT_EQ(dialogs->asked.front().text, TxtDigiteCaminho);
    EXPECT_EQ(dialogs->count(Kind::MessageBox), 1u);
    // Lib holds a.mp3, so an unwanted scan on adding would show up here as an active scan or in
    // the music list below.
    EXPECT_EQ(window->folderScans().VarredurasAtivas(), 0);
    EXPECT_TRUE(music().isEmpty());

    // The folder of a music entry, without its final slash unless it is the root.
    for (const auto& [entry, added] : {std::pair{QStringLiteral("@/Other/x.mp3"), QStringLiteral("@/Other")},
                                       std::pair{QStringLiteral("/x.mp3"), QStringLiteral("/")}}) {
        harness.setRows(Music, {at(entry)});
        harness.list(Music).SetItemIndex(0);
        harness.chooseMenuItem("Adicionarocaminhodelenalistadepastas1");
        // A new folder goes to the end of the list. /x.mp3 gives "/", since cutting the root's
        // slash would leave nothing. The folder Other is never created, so the command works from
        // the path alone.
        EXPECT_EQ(harness.rows(Folders).last(), at(added));
    }
}
