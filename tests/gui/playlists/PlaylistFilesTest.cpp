// Playlist files on the real window: reading the four kinds, the question, saving, the HTML page.
#include "PlaylistFixture.h"

#include "audio/net/Playlist.h"
#include "player/lists/FileNotes.h"
#include "player/texts/Texts.h"

#include <QSignalSpy>
#include <QStringConverter>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

using Kind = ScriptedDialogs::Asked::Kind;

// Loads, opens, drops, saves and exports playlists through the real window, then compares the rows
// of its lists, the questions asked and the bytes written with exact expectations. A test first
// makes its files, sets the rows held before and queues the answers for the scripted dialogs,
// because a dialog raised by a command is answered from those queues. It then calls the window or
// chooses a menu item and, where work goes on after the call returns, waits for it to end before
// looking. The dialogs' record grows from one command to the next within a test, so it is cleared
// wherever a count or an index must start again.
class PlaylistFiles : public PlaylistFixture {};

// One row of the loading table. The defaults describe the plainest load: both lists empty before,
// mode 1, no question asked and no folder scanned, so a row states only what differs. The expected
// lists and scans may use "@/" for the test folder; the lists held before are set as written,
// without that replacement.
struct LoadCase {
    const char* what = "";
    std::vector<std::pair<QString, QByteArray>> files = {};  // made before the load; "x/" makes a folder
    // Relative to the test folder. Its extension decides how the file is read, whatever the letter
    // case ("list.M3U8" is read like "list.m3u8").
    QString playlist = {};                                   // the file loaded
    // 1 appends without asking, even to a list that holds rows; 2 asks first whether to clear,
    // provided the music list is not empty.
    int mode = 1;
    QStringList musicBefore = {}, radiosBefore = {};
    std::deque<int> answers = {};  // to the question whether to clear the current list
    // The whole lists after the load, in order, including whatever was held before and kept.
    QStringList music = {}, radios = {};
    QStringList scans = {};  // folders handed to the scan, in order
    // At most 1 in this table: the check below looks at the first question alone.
    int questions = 0;
};

}  // namespace

// Runs every row through the same steps: fresh folder, lists set, one AddPlaylist call, wait for
// scans, compare. The rows share one window, so anything a row could leave behind is reset before
// the next one loads.
TEST_F(PlaylistFiles, LoadsEachKindIntoTheListsItsEntriesBelongTo)
{
    // In the row on PLS order, three entries are declared. Number 1 is the stream and goes to the
    // radios; number 2 is a.mp3, since File002 stands before file2; number 3 is b.mp3. File4 lies
    // past the count, while File2x and File are not numbered keys, so c.mp3 never appears. In the
    // row declaring seven entries, numbers 1, 3, 6 and 7 have no key and 4 and 5 are blank: six
    // entries that name the folder, yet one scan.
    const std::vector<LoadCase> cases = {
        {"an M3U's last line is an entry like the others, named from the playlist's folder",
         {{"Song.mp3", {}}, {"list.m3u", "Song.mp3"}}, "list.m3u", 1, {}, {}, {}, {"@/Song.mp3"}},
        {"comments, also after blanks, are skipped; streams go to the radios; absolute paths stay",
         {{"abs/b.mp3", {}},
          {"list.m3u", "#EXTM3U\r\n  #EXTINF:12,A - B\r\n\t# note\r\nhttp://radio.example/live\r\n @/abs/b.mp3 \r\n"}},
         "list.m3u", 1, {}, {}, {}, {"@/abs/b.mp3"}, {"http://radio.example/live"}},
        {"relative entries start from the playlist's folder; entries that name nothing are ignored",
         {{"pl/sub/c.mp3", {}}, {"pl/list.m3u", "sub/c.mp3\nmissing.mp3\n"}},
         "pl/list.m3u", 1, {}, {}, {}, {"@/pl/sub/c.mp3"}},
        {"an empty entry names the playlist's own folder, which is scanned",
         {{"pl/list.m3u", "\r\n"}}, "pl/list.m3u", 1, {}, {}, {}, {}, {}, {"@/pl/"}},
        {"PLS sections and keys in any letter case; an entry without its key is the folder",
         {{"a.mp3", {}},
          {"x.pls", "[PlayList]\r\nnumberofentries=3\r\nFILE1=a.mp3\r\nTitle1=A\r\nfile3=HTTP://r.example/x\r\n"}},
         "x.pls", 1, {}, {}, {}, {"@/a.mp3"}, {"HTTP://r.example/x"}, {"@/"}},
        {"PLS entries come in their numbers' order up to the number declared, the first of a number; keys "
         "spelled otherwise are none",
         {{"a.mp3", {}}, {"b.mp3", {}}, {"c.mp3", {}},
          {"x.pls", "[playlist]\r\nFile3=b.mp3\r\nFile002=a.mp3\r\nNumberOfEntries=3\r\nfile2=c.mp3\r\n"
                    "File1=http://r.example/1\r\nFile4=c.mp3\r\nFile2x=c.mp3\r\nFile=c.mp3\r\n"}},
         "x.pls", 1, {}, {}, {}, {"@/a.mp3", "@/b.mp3"}, {"http://r.example/1"}},
        {"however many PLS entries are empty or missing, the folder is scanned once",
         {{"a.mp3", {}}, {"x.pls", "[playlist]\r\nNumberOfEntries=7\r\nFile2=a.mp3\r\nFile4=\r\nFile5=  \r\n"}},
         "x.pls", 1, {}, {}, {}, {"@/a.mp3"}, {}, {"@/"}},
        {"however many M3U lines are empty, the folder is scanned once",
         {{"pl/a.mp3", {}}, {"pl/list.m3u", "\r\n \t\r\na.mp3\r\n\r\n"}},
         "pl/list.m3u", 1, {}, {}, {}, {"@/pl/a.mp3"}, {}, {"@/pl/"}},
        {"a PLS without its number of entries adds nothing",
         {{"a.mp3", {}}, {"x.pls", "[playlist]\r\nFile1=a.mp3\r\n"}}, "x.pls"},
        {"a music playlist's stream addresses go to the radios; lines are taken as they stand",
         {{"mix.orv3", "http://s.example/a\r\n/m/x.mp3\r\n\r\nHTTP://S.EXAMPLE/A\r\n /m/x.mp3\r\n"}},
         "mix.orv3", 1, {}, {}, {}, {"/m/x.mp3", "", " /m/x.mp3"}, {"http://s.example/a"}},
        {"a radio playlist's file paths go to the music list; entries held already are skipped",
         {{"r.orv3r", "/m/y.mp3\r\nmms://s.example/b\r\n/M/Y.MP3\r\n"}},
         "r.orv3r", 1, {"/m/old.mp3"}, {"mms://S.example/b"}, {}, {"/m/old.mp3", "/m/y.mp3"}, {"mms://S.example/b"}},
        {"Yes empties the list of the playlist's kind: the radios for a radio playlist",
         {{"r.orv3r", "/m/y.mp3\r\nmms://s.example/b\r\n"}},
         "r.orv3r", 2, {"/m/old.mp3"}, {"http://old.example"}, {platform::IDYES},
         {"/m/old.mp3", "/m/y.mp3"}, {"mms://s.example/b"}, {}, 1},
        {"Yes empties the music list for the other kinds",
         {{"a.mp3", {}}, {"list.m3u", "a.mp3\r\n"}},
         "list.m3u", 2, {"/m/old.mp3"}, {"http://old.example"}, {platform::IDYES},
         {"@/a.mp3"}, {"http://old.example"}, {}, 1},
        {"No empties nothing and appends",
         {{"r.orv3r", "/m/y.mp3\r\nmms://s.example/b\r\n"}},
         "r.orv3r", 2, {"/m/old.mp3"}, {"http://old.example"}, {platform::IDNO},
         {"/m/old.mp3", "/m/y.mp3"}, {"http://old.example", "mms://s.example/b"}, {}, 1},
        {"Cancel loads nothing",
         {{"r.orv3r", "/m/y.mp3\r\nmms://s.example/b\r\n"}},
         "r.orv3r", 2, {"/m/old.mp3"}, {"http://old.example"}, {platform::IDCANCEL},
         {"/m/old.mp3"}, {"http://old.example"}, {}, 1},
        {"with an empty music list nothing is asked",
         {{"r.orv3r", "mms://s.example/b\r\n"}},
         "r.orv3r", 2, {}, {"http://old.example"}, {}, {}, {"http://old.example", "mms://s.example/b"}},
        {"playlists that name themselves are read once, and the outer folder comes back after the inner",
         {{"a/one.mp3", {}}, {"a/three.mp3", {}}, {"b/two.mp3", {}},
          {"a/one.m3u", "one.mp3\r\n@/b/two.m3u\r\nthree.mp3\r\none.m3u\r\n"},
          {"b/two.m3u", "two.mp3\r\n../a/one.m3u\r\n"}},
         "a/one.m3u", 1, {}, {}, {}, {"@/a/one.mp3", "@/b/two.mp3", "@/a/three.mp3"}},
        {"an .m3u8 is an M3U in UTF-8",
         {{QString::fromUtf8("Canção.mp3"), {}}, {"list.M3U8", "#EXTM3U\r\nCan\xc3\xa7\xc3\xa3o.mp3\r\n"}},
         "list.M3U8", 1, {}, {}, {}, {QString::fromUtf8("@/Canção.mp3")}},
        {"entries written on Windows take their backslashes as folders where only so they name a file",
         {{QString::fromUtf8("Artista/Álbum/02 faixa.mp3"), {}}, {"abs/b.mp3", {}}, {"back\\slash.mp3", {}},
          {"win.m3u", "Artista\\\xc3\x81lbum\\02 faixa.mp3\r\n@/abs\\b.mp3\r\nback\\slash.mp3\r\n"
                      "Artista\\missing.mp3\r\n"}},
         "win.m3u", 1, {}, {}, {},
         {QString::fromUtf8("@/Artista/Álbum/02 faixa.mp3"), "@/abs/b.mp3", "@/back\\slash.mp3"}},
        {"a PLS's Windows entries likewise",
         {{"abs/b.mp3", {}}, {"win.pls", "[playlist]\r\nNumberOfEntries=1\r\nFile1=abs\\b.mp3\r\n"}},
         "win.pls", 1, {}, {}, {}, {"@/abs/b.mp3"}},
        {"a line that is not UTF-8 names the file of exactly those bytes, else it is read as Latin-1",
         {{QString::fromUtf8("Canção.mp3"), {}},
          {platform::decodeFileName("Mix\xe9.mp3"), {}},
          {"latin.m3u", "#EXTINF:1,Jo\xe3o\r\nCan\xe7\xe3o.mp3\r\nMix\xe9.mp3\r\n"}},
         "latin.m3u", 1, {}, {}, {},
         {QString::fromUtf8("@/Canção.mp3"), "@/" + platform::decodeFileName("Mix\xe9.mp3")}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Files of the row before would let entries meant to be missing be found. The call deletes
        // the folder itself as well, so it is made again at the same path, which "@/" keeps
        // standing for.
        QDir(files.path()).removeRecursively();
        QDir().mkpath(files.path());
        // Contents pass through make, so "@/" inside a playlist becomes the real absolute path;
        // the names are taken relative to the folder and are not replaced.
        for (const auto& [name, bytes] : c.files)
            make(name, bytes);
        harness.setRows(WindowHarness::Page::Music, c.musicBefore);
        harness.setRows(WindowHarness::Page::Radios, c.radiosBefore);
        dialogs->asked.clear();
        // Assigned, not appended, so an answer left unused by one row cannot serve the next.
        dialogs->messageAnswers = c.answers;
        // Made anew for each row and before the load, so it records the scans of this load alone.
        QSignalSpy scans(&window->lists(), &Lists::folderScanRequested);

        window->lists().AddPlaylist(files.filePath(c.playlist), c.mode);
        // A scan can outlive the AddPlaylist call. It has to end before the lists are compared and
        // before the next row deletes the folder being scanned.
        ASSERT_TRUE(waitFor([this] { return window->folderScans().VarredurasAtivas() == 0; }));

        EXPECT_EQ(music(), at(c.music));
        EXPECT_EQ(radios(), at(c.radios));
        QStringList scanned;
        // The signal's first argument is the folder, expected with its closing slash, as in
        // "@/pl/".
        for (const QList<QVariant>& scan : scans)
            scanned << scan.at(0).toString();
        EXPECT_EQ(scanned, at(c.scans));
        // An assertion rather than an expectation, because front() below must not be called on an
        // empty record.
        ASSERT_EQ(dialogs->asked.size(), size_t(c.questions));
        if (c.questions) {
            const ScriptedDialogs::Asked& question = dialogs->asked.front();
            EXPECT_EQ(question.text, TxtLimparListaAtual);
            EXPECT_EQ(question.caption, TxtConfirmacao);
            EXPECT_EQ(question.flags, 0x123u);
        }
    }
}

// Relative entries that the playlist's own folder does not hold are looked for from the process's
// current folder. What goes into the list must be the full path, since a relative one would name
// something else once the current folder changes.
TEST_F(PlaylistFiles, AnEntryFoundFromTheCurrentFolderIsStoredWhole)
{
    make("here/sub/c.mp3");
    make("here/sub/d.mp3");
    make("pl/sub/");  // the playlist's own folder has a "sub" too, without those files
    const QString m3u = make("pl/list.m3u", "sub/c.mp3\r\n");
    // The "./" must not survive: "./sub/d.mp3" is stored as "@/here/sub/d.mp3".
    const QString pls = make("pl/list.pls", "[playlist]\r\nNumberOfEntries=1\r\nFile1=./sub/d.mp3\r\n");
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back straight after the two
    // loads, with no assertion in between that could leave the test early. The rows are read after
    // that, when the old folder no longer helps.
    ASSERT_TRUE(QDir::setCurrent(files.filePath("here")));
    window->lists().AddPlaylist(m3u, 1);
    window->lists().AddPlaylist(pls, 1);
    QDir::setCurrent(before);
    EXPECT_EQ(music(), at(QStringList{"@/here/sub/c.mp3", "@/here/sub/d.mp3"}));
}

// The return value tells a caller such as a drop whether to go on. It is false for a missing
// .orv3, but true for a missing .m3u and for a file of another kind, whose lines are not loaded
// either.
TEST_F(PlaylistFiles, APlaylistOfItsOwnKindThatCannotBeReadIsAFailureOtherFilesAreIgnored)
{
    EXPECT_FALSE(window->lists().AddPlaylist(files.filePath("gone.orv3"), 1));
    EXPECT_TRUE(window->lists().AddPlaylist(make("notes.txt", "/m/a.mp3\r\n"), 2));
    EXPECT_TRUE(window->lists().AddPlaylist(files.filePath("gone.m3u"), 1)) << "a PLS or M3U failure stays inside its reading";
    EXPECT_TRUE(music().isEmpty());
    EXPECT_TRUE(dialogs->asked.empty());
}

// Three files are delivered, with the unreadable playlist in the middle, first as a drop and then
// as another start's message. In both, what stands before the failure stays and what stands after
// it is not added.
TEST_F(PlaylistFiles, ADropEndsAtAPlaylistThatCannotBeRead)
{
    // A playlist that exists but cannot be read, even by root: a kernel file that refuses reading.
    const QString refusing = QStringLiteral("/proc/self/clear_refs");
    if (!QFileInfo::exists(refusing))
        GTEST_SKIP() << "no file here refuses to be read";
    const QString unreadable = files.filePath("broken.orv3");
    // The link supplies the .orv3 ending, by which the file counts as a music playlist, while
    // opening it reaches the file that refuses reading.
    ASSERT_TRUE(QFile::link(refusing, unreadable));
    const QString before = make("before.mp3");
    const QString after = make("after.mp3");
    // Puts a known page in front, so that the check after the drop can tell whether the page
    // moved.
    window->MostraAba(1);
    dialogs->messageAnswers = {platform::IDNO, platform::IDNO};  // keep the list, each time asked
    window->WMDropFiles({before, unreadable, after});
    EXPECT_EQ(music(), QStringList({before}));
    EXPECT_EQ(window->AbaMostrada(), 1) << "the page does not change";

    // The layout of the message: each name in its file system bytes ended by a zero, then one more
    // zero to end the list.
    QByteArray block = QFile::encodeName(unreadable) + '\0' + QFile::encodeName(after) + '\0' + '\0';
    // Taken at once; the adding stops at the playlist that fails, as a drop does.
    EXPECT_EQ(window->WMCopyData(TAG_COPYDATA, std::vector<uint8_t>(block.begin(), block.end())), 1u);
    // The return value 1 means only that the block was accepted. The files are added afterwards,
    // so looking at the list before nothing is pending would prove nothing.
    ASSERT_TRUE(waitFor([this] { return !window->EntregasPendentes(); }));
    EXPECT_EQ(music(), QStringList({before}));
}

// Opening shows the file dialog and then asks whether to clear the list; appending shows the file
// dialog alone. Both put the entries after the row already held here, since the question is
// answered No.
TEST_F(PlaylistFiles, OpenAndAppendCommandsAskTheirFileAndLoadIt)
{
    make("a.mp3");
    const QString playlist = make("list.m3u", "a.mp3\r\n");
    harness.setRows(WindowHarness::Page::Music, {"/m/old.mp3"});

    dialogs->fileAnswers.push_back(ScriptedDialogs::chose(playlist));
    dialogs->messageAnswers.push_back(platform::IDNO);
    harness.chooseMenuItem("Abrirplaylist1");
    EXPECT_EQ(music(), at(QStringList{"/m/old.mp3", "@/a.mp3"}));
    ASSERT_EQ(dialogs->asked.size(), 2u);
    EXPECT_EQ(dialogs->asked[0].caption, TxtAbrirPlaylist);
    EXPECT_EQ(dialogs->asked[0].file.defaultExt, "orv3");
    EXPECT_EQ(dialogs->asked[1].kind, Kind::MessageBox);

    // Restarts the record and the rows; otherwise the count of one below would include the two
    // dialogs of the opening, and a.mp3 would already be in the list.
    dialogs->asked.clear();
    harness.setRows(WindowHarness::Page::Music, {"/m/old.mp3"});
    dialogs->fileAnswers.push_back(ScriptedDialogs::chose(playlist));
    harness.chooseMenuItem("Carregarmsicasdaplaylist1");
    EXPECT_EQ(music(), at(QStringList{"/m/old.mp3", "@/a.mp3"}));
    ASSERT_EQ(dialogs->asked.size(), 1u) << "appending asks nothing";
    EXPECT_EQ(dialogs->asked[0].caption, TxtAdicionarMusicas);

    // Choosing a playlist that does not exist leaves the rows as they were.
    dialogs->fileAnswers.push_back(ScriptedDialogs::chose(files.filePath("gone.m3u")));
    harness.chooseMenuItem("Abrirplaylist1");
    EXPECT_EQ(music(), at(QStringList{"/m/old.mp3", "@/a.mp3"}));
}

// Each row of the music list carries a note saying whether it is a file. Appending a playlist has
// the notes of the new rows filled in afterwards, while rows that were there before keep theirs
// unasked.
TEST_F(PlaylistFiles, TheFilesAmongAnAppendedPlaylistsEntriesAreLearntForTheSearch)
{
    make("music/a.mp3");
    make("music/b.mp3");
    make("music/c.mp3");
    make("music/Folder/");
    const QString playlist = make("list.orv3", "@/music/b.mp3\r\n@/music/Folder\r\n@/music/missing.mp3\r\n@/music/c.mp3\r\n");
    harness.setRows(WindowHarness::Page::Music, {at("@/music/a.mp3")});  // held before: not the append's to learn

    dialogs->fileAnswers.push_back(ScriptedDialogs::chose(playlist));
    harness.chooseMenuItem("Carregarmsicasdaplaylist1");
    // A music playlist's lines are taken without checking the disk, so the folder and the missing
    // file become rows too. Their positions matter, as the notes below are matched by row number.
    ASSERT_EQ(music(), at(QStringList{"@/music/a.mp3", "@/music/b.mp3", "@/music/Folder", "@/music/missing.mp3",
                                      "@/music/c.mp3"}));
    const platform::TextRows& rows = harness.list(WindowHarness::Page::Music).Items().rows();
    // The notes arrive after the command returns. The wait watches the first appended row, and the
    // loop then reads the others at once.
    EXPECT_TRUE(waitFor([&rows] { return rows.note(1) == EhArquivo; }));
    // By row: a.mp3 was held before and is not asked about; b.mp3 and c.mp3 are files; the folder
    // and the missing path both count as not a file.
    const std::vector<unsigned> notes = {NaoPerguntado, EhArquivo, NaoEhArquivo, NaoEhArquivo, EhArquivo};
    for (int row = 0; row < rows.size(); ++row)
        EXPECT_EQ(rows.note(row), notes[size_t(row)]) << row;
}

// Unlike loading into the music list, nothing is sorted or skipped here: the stream address stays
// among the favourites, the same path in other letter case is kept, and the blank line becomes an
// empty row. Four lines give four rows; the final line break adds none.
TEST_F(PlaylistFiles, FavouritesAreReplacedByAFileAsItStands)
{
    const QString file = make("fav.orv3", "/m/a.mp3\r\nhttp://r.example\r\n/M/A.MP3\r\n\r\n");
    harness.setRows(WindowHarness::Page::Favourites, {"/m/old.mp3"});

    // The question comes before the file dialog, so No must end the command without any file being
    // asked for.
    dialogs->messageAnswers.push_back(platform::IDNO);
    harness.chooseMenuItem("Carregarlistadefavoritos1");
    EXPECT_EQ(dialogs->count(Kind::FileDialog), 0u);
    EXPECT_EQ(dialogs->asked.back().flags, unsigned(platform::MB_YESNO));

    dialogs->messageAnswers.push_back(platform::IDYES);
    dialogs->fileAnswers.push_back(ScriptedDialogs::chose(file));
    harness.chooseMenuItem("Carregarlistadefavoritos1");
    EXPECT_EQ(harness.rows(WindowHarness::Page::Favourites), QStringList({"/m/a.mp3", "http://r.example", "/M/A.MP3", ""}));
}

// A file far larger than any playlist (a disk image given the wrong name, a sparse file) is not
// read into memory: reading it whole would end the player.
TEST_F(PlaylistFiles, AFileLargerThanAnyPlaylistIsNotRead)
{
    harness.setRows(WindowHarness::Page::Favourites, {"/m/old.mp3"});
    const QString kept = make("kept.mp3");
    // One name for each reader: the player's own kind, PLS and M3U.
    for (const char* name : {"huge.orv3", "huge.pls", "huge.m3u"}) {
        const QString huge = make(name);
        // Sets the length to 2 to the power 40 bytes without writing them. The shift is done in
        // qint64 because it would overflow a 32-bit int.
        ASSERT_TRUE(QFile::resize(huge, qint64(1) << 40)) << "sparse files are needed here";
        harness.setRows(WindowHarness::Page::Music, {kept});
        window->lists().AddPlaylist(huge, 1);
        EXPECT_EQ(music(), QStringList({kept})) << name;

        // Even after Yes the favourites must survive, so they may be emptied only once the file
        // has been accepted for reading.
        dialogs->messageAnswers.push_back(platform::IDYES);
        dialogs->fileAnswers.push_back(ScriptedDialogs::chose(huge));
        harness.chooseMenuItem("Carregarlistadefavoritos1");
        EXPECT_EQ(harness.rows(WindowHarness::Page::Favourites), QStringList({"/m/old.mp3"})) << name;
    }
}

// Each save command writes its own list, one row to a line with a line break after the last as
// well, and reports a file it cannot write. Every command is run twice on the same target: first
// writable, then read-only.
TEST_F(PlaylistFiles, SaveCommandsWriteTheirListOrSayTheyCouldNot)
{
    // A name that is not UTF-8 is written with its own bytes.
    harness.setRows(WindowHarness::Page::Music, {"/m/a.mp3", "http://r.example/x", platform::decodeFileName("/m/Mix\xe9.mp3")});
    harness.setRows(WindowHarness::Page::Radios, {"http://r.example/y"});
    harness.setRows(WindowHarness::Page::Favourites, {"/m/fav.mp3"});
    // The empty row must come out as an empty line, hence the two line breaks at the end of the
    // expected text.
    harness.setRows(WindowHarness::Page::Played, {"/m/played.mp3", ""});
    const struct {
        const char* command;  // the menu item
        QByteArray written;
        const char* defaultExt;
    } cases[] = {
        {"Salvarplaylist1", "/m/a.mp3\r\nhttp://r.example/x\r\n/m/Mix\xe9.mp3\r\n", "orv3"},
        {"Salvarplaylist2", "http://r.example/y\r\n", "orv3r"},
        {"Salvarlistadefavoritos1", "/m/fav.mp3\r\n", "orv3"},
        {"Salvarcomoplaylist1", "/m/played.mp3\r\n\r\n", "orv3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The old text shows whether the file is cut to its new length. The radio list needs 20
        // bytes and the old text has 42, so without the cut 22 old bytes would follow.
        const QString target = make("saved.txt", "old text that is longer than the new one\r\n");
        dialogs->asked.clear();
        dialogs->fileAnswers.push_back(ScriptedDialogs::chose(target));
        harness.chooseMenuItem(c.command);
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.written);
        ASSERT_EQ(dialogs->asked.size(), 1u);
        EXPECT_EQ(dialogs->asked[0].caption, TxtSalvarPlaylist);
        EXPECT_EQ(dialogs->asked[0].file.defaultExt, c.defaultExt);

        // A file that cannot be replaced keeps its text, and the user is told.
        QFile::setPermissions(target, QFileDevice::ReadOwner);
        dialogs->fileAnswers.push_back(ScriptedDialogs::chose(target));
        harness.chooseMenuItem(c.command);
        // The record was not cleared between the two saves: index 0 is the first file dialog, 1
        // the second, and 2 the message about the failure.
        ASSERT_EQ(dialogs->asked.size(), 3u);
        EXPECT_EQ(dialogs->asked[2].text, TxtAlgoErrado);
        EXPECT_EQ(dialogs->asked[2].flags, unsigned(platform::MB_ICONERROR));
        // The file is still open and its position is at the end after the first read; without
        // going back, the second read would return nothing.
        file.seek(0);
        EXPECT_EQ(file.readAll(), c.written);
        // The next round writes its old text to this same file through make, which needs the write
        // permission back.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    dialogs->asked.clear();
    harness.chooseMenuItem("Salvarplaylist1");  // cancelled
    // The file dialog is the one thing recorded: cancelling is not reported as a failure.
    EXPECT_EQ(dialogs->asked.size(), 1u);
}

// Exports the music list and compares the whole page byte by byte. The first answer chooses
// between a numbered list (ol) and a plain one (ul), the second between full paths and bare file
// names. A stream address is written whole even when names alone are wanted.
TEST_F(PlaylistFiles, TheHtmlPageListsTheMusicLineByLine)
{
    // The part shared by all the expected pages. The charset declared here has to agree with the
    // bytes that follow, which the check of the detected encoding confirms.
    const QByteArray head = "<html><head><meta charset=\"utf-8\"><title>Playlist do OrV3</title></head><body>\r\n"
                            "<h1>Tavrino Generated Playlist</h1>\r\n";
    const struct {
        const char* what;
        QStringList music;
        int numbers, paths;
        QByteArray page;
    } cases[] = {
        {"numbered, names only",
         {"/m/Song.mp3", "http://r.example/live"}, platform::IDYES, platform::IDNO,
         head + "<ol>\r\n<li>Song.mp3</li>\r\n<li>http://r.example/live</li>\r\n</ol>\r\n</body></html>\r\n"},
        {"an empty list", {}, platform::IDNO, platform::IDYES, head + "<ul>\r\n</ul>\r\n</body></html>\r\n"},
        {"accented names are written in UTF-8", {QString::fromUtf8("/m/Canção.mp3")}, platform::IDNO, platform::IDNO,
         head + "<ul>\r\n<li>Can\xc3\xa7\xc3\xa3o.mp3</li>\r\n</ul>\r\n</body></html>\r\n"},
        {"markup in a name is escaped; a byte that is no text shows as a replacement character",
         {"/m/<b>&\"x\".mp3", platform::decodeFileName("/m/Mix\xe9.mp3")}, platform::IDNO, platform::IDYES,
         head + "<ul>\r\n<li>/m/&lt;b&gt;&amp;&quot;x&quot;.mp3</li>\r\n<li>/m/Mix\xef\xbf\xbd.mp3</li>\r\n</ul>\r\n"
                "</body></html>\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = files.filePath("page.htm");
        harness.setRows(WindowHarness::Page::Music, c.music);
        dialogs->asked.clear();
        dialogs->fileAnswers.push_back(ScriptedDialogs::chose(target));
        // Taken in the order the questions come: track numbers first, then paths.
        dialogs->messageAnswers = {c.numbers, c.paths};
        harness.chooseMenuItem("ExportarplaylistemHTMLcomcaminhos1");
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray page = file.readAll();
        EXPECT_EQ(page, c.page);
        // What a browser reads the page as.
        EXPECT_EQ(QStringConverter::encodingForHtml(page), QStringConverter::Utf8);
        // The file is chosen first and the two questions follow; a fourth entry would be a message
        // that the page could not be written.
        ASSERT_EQ(dialogs->asked.size(), 3u);
        EXPECT_EQ(dialogs->asked[0].caption, TxtExportarHTML);
        EXPECT_EQ(dialogs->asked[1].text, TxtNumerosFaixas);
        EXPECT_EQ(dialogs->asked[2].text, TxtMostrarCaminho);
        EXPECT_EQ(dialogs->asked[2].flags, 0x24u);
    }

    // Where the page cannot be written, the user is told.
    dialogs->asked.clear();
    // A folder already bearing the chosen name makes opening the page for writing fail.
    make("folder.htm/");
    dialogs->fileAnswers.push_back(ScriptedDialogs::chose(files.filePath("folder.htm")));
    dialogs->messageAnswers = {platform::IDNO, platform::IDNO};
    harness.chooseMenuItem("ExportarplaylistemHTMLcomcaminhos1");
    // Both questions are still asked before the failure shows, so the message is the fourth entry,
    // at index 3.
    ASSERT_EQ(dialogs->asked.size(), 4u);
    EXPECT_EQ(dialogs->asked[3].text, TxtAlgoErrado);
    EXPECT_EQ(dialogs->asked[3].caption, TxtErro);
}

// Loading a long list lets the window handle events between portions of lines, so a request to
// close can arrive halfway. It must stop the loading, and the rows loaded up to then must be what
// is saved.
TEST_F(PlaylistFiles, AClosingRequestStopsTheLineLoading)
{
    // Long enough that sorting its lines takes several event rounds even on a fast machine (with
    // 200,000 a fast run sorted them all before the first round).
    constexpr int total = 1000000;
    QByteArray lines;
    for (int i = 0; i < total; ++i)
        lines += "/m/track" + QByteArray::number(i) + ".mp3\r\n";
    const QString big = make("big.orv3", lines);
    // The close request arrives while the loading lets the window handle its events.
    QTimer::singleShot(1, window, [this] { harness.chooseMenuItem("Sair2"); });
    // The timer set above cannot fire until events are handled, which first happens once this
    // loading is under way.
    window->lists().AddPlaylist(big, 1);
    // The count is taken only after the loading has stopped; otherwise it could still grow before
    // the list is saved.
    ASSERT_TRUE(waitFor([this] { return !window->lists().loadingLines(); }));
    const int loaded = harness.list(WindowHarness::Page::Music).Count();
    EXPECT_LT(loaded, total);
    harness.close();  // closes: the music list saved is what was loaded
    // The saved file has one line break for each row, so counting them gives the number of rows
    // written.
    EXPECT_EQ(readFile("playlist.orv3").count('\n'), loaded);
}

// Each way a playlist can reach the window must recognise the .m3u8 ending and put in the list the
// song it names, not the playlist's own path. The accented name also shows that the text was read
// as UTF-8.
TEST_F(PlaylistFiles, AnM3u8IsReadAsAPlaylistOnEveryRoadAPlaylistTakes)
{
    make(QString::fromUtf8("Canção.mp3"));
    const QString playlist = make("list.m3u8", "#EXTM3U\r\n#EXTINF:1,Canção\r\nCan\xc3\xa7\xc3\xa3o.mp3\r\n");
    // Never created. It makes the command line carry two names, yet adds no row, so every road
    // expects the same single song.
    const QString gone = files.filePath("gone.mp3");
    // The assertion inside returns from this lambda alone, so the list is still compared
    // afterwards for this road.
    const auto handedOver = [&] {
        const QByteArray block = QFile::encodeName(playlist) + '\0' + '\0';
        window->WMCopyData(TAG_COPYDATA, std::vector<uint8_t>(block.begin(), block.end()));
        ASSERT_TRUE(waitFor([&] { return !window->EntregasPendentes(); }));
    };
    const auto chosenIn = [&](const char* command) {
        dialogs->fileAnswers.push_back(ScriptedDialogs::chose(playlist));
        harness.chooseMenuItem(command);
    };
    const struct {
        const char* road;
        std::function<void()> take;
    } roads[] = {
        {"the command line, alone", [&] { window->ProcessaLinhaDeComando({playlist}); }},
        {"the command line, with others", [&] { window->ProcessaLinhaDeComando({playlist, gone}); }},
        {"open (F11)", [&] { chosenIn("Abrirplaylist1"); }},
        {"append (Ctrl+F11)", [&] { chosenIn("Carregarmsicasdaplaylist1"); }},
        {"a drop", [&] { window->WMDropFiles({playlist}); }},
        {"a second start's hand-over", handedOver},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        // An empty music list keeps the opening command from asking whether to clear it, and makes
        // sure that the song found was added by this road.
        harness.setRows(WindowHarness::Page::Music, {});
        road.take();
        EXPECT_EQ(music(), at(QStringList{QString::fromUtf8("@/Canção.mp3")}));
    }
}

// Saves a list under each kind's name, empties both lists and opens the file again with the one
// opening command, which must give back the same rows in the same order.
TEST_F(PlaylistFiles, AListSavedAsEachKindOpensAsTheSameList)
{
    // Names that a format could spoil: an accent, a space, a byte that is not UTF-8, and a
    // subfolder. They are full paths, as make returns them.
    const QStringList tracks = {make(QString::fromUtf8("Canção.mp3")), make("b c.mp3"),
                                make(platform::decodeFileName("Mix\xe9.mp3")), make("sub/d.mp3")};
    // In a PLS the second address gives a line with a semicolon and further equals signs, all of
    // which must stay part of the value.
    const QStringList stations = {"http://r.example/a", "mms://r.example/b;x=1"};
    const struct {
        const char* name;
        const char* save;  // the menu item
        const char* filter;  // of the kind saved
        WindowHarness::Page page;
        QStringList list;
    } cases[] = {
        {"saved.orv3", "Salvarplaylist1", "(*.orv3)", WindowHarness::Page::Music, tracks},
        {"saved.pls", "Salvarplaylist1", "(*.pls)", WindowHarness::Page::Music, tracks},
        {"saved.PLS", "Salvarplaylist2", "(*.pls)", WindowHarness::Page::Radios, stations},
        {"saved.m3u", "Salvarplaylist1", "(*.m3u)", WindowHarness::Page::Music, tracks},
        {"saved.m3u", "Salvarplaylist2", "(*.m3u)", WindowHarness::Page::Radios, stations},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.save) + " " + c.name);
        const QString file = files.filePath(c.name);
        harness.setRows(c.page, c.list);
        dialogs->asked.clear();
        dialogs->fileAnswers.push_back(ScriptedDialogs::chose(file));
        harness.chooseMenuItem(c.save);
        // One entry means the save showed its file dialog and no message of failure.
        ASSERT_EQ(dialogs->asked.size(), 1u);
        // The dialog offers the kind chosen, among the others.
        const QStringList filters = dialogs->asked[0].file.filters;
        // Each kind must be offered exactly once. For a PLS or M3U row the last name repeats one
        // of the first two, which merely checks it again.
        for (const char* kind : {"(*.pls)", "(*.m3u)", c.filter})
            EXPECT_EQ(filters.filter(QLatin1String(kind)).size(), 1) << filters.join(" | ").toStdString();

        // With the music list empty the opening asks nothing, and whatever the lists hold
        // afterwards came from the file.
        harness.setRows(WindowHarness::Page::Music, {});
        harness.setRows(WindowHarness::Page::Radios, {});
        dialogs->fileAnswers.push_back(ScriptedDialogs::chose(file));
        // The same command serves the radio rows: their entries are stream addresses, which go to
        // the radio list whichever kind of file names them.
        harness.chooseMenuItem("Abrirplaylist1");
        EXPECT_EQ(harness.rows(c.page), c.list);
    }
    // The PLS other players read: its own lines, in order.
    QFile pls(files.filePath("saved.pls"));
    ASSERT_TRUE(pls.open(QIODevice::ReadOnly));
    const QByteArray folder = QFile::encodeName(files.path() + '/');
    // Entries are numbered from 1 and their count follows them. The accented name is in UTF-8,
    // while the name with the odd byte keeps that byte.
    EXPECT_EQ(pls.readAll(), "[playlist]\r\nFile1=" + folder + "Can\xc3\xa7\xc3\xa3o.mp3\r\nFile2=" + folder +
                                 "b c.mp3\r\nFile3=" + folder + "Mix\xe9.mp3\r\nFile4=" + folder +
                                 "sub/d.mp3\r\nNumberOfEntries=4\r\nVersion=2\r\n");
}

// Gives the same text to the two readers, the audio layer's playlistEntries and the lists'
// AddPlaylist, and compares each with its own expectation. A change to how one of them treats
// keys, quotes, marks or line breaks therefore shows up against the other.
TEST_F(PlaylistFiles, AStationsPlaylistAndAPlaylistFileReadTheSameLinesAndKeys)
{
    // A station's playlist (the audio layer, at this address) and a playlist file (the lists) meet
    // the same texts. Their entries here are stream addresses, which both take as they stand.
    const std::string station = "http://h.example/lists/radio";
    // In the row with a zero byte the length is given because the text would otherwise end there:
    // 12 bytes for the first line, 1 for the zero and 12 for the second line make 25. In the row
    // on line breaks, a lone carriage return ends the comment, a lone line feed ends the first
    // address, and the last address ends with the text.
    const struct {
        const char* what;
        const char* name;
        QByteArray text;
        std::vector<std::string> fromStation;
        QStringList fromFile;
    } cases[] = {
        {"a PLS key may write its number with leading zeros", "x.pls",
         "[playlist]\r\nNumberOfEntries=2\r\nFile02=http://b/2\r\nFile01=http://a/1\r\n",
         {"http://a/1", "http://b/2"}, {"http://a/1", "http://b/2"}},
        {"of a number written twice, the first counts", "x.pls",
         "[playlist]\r\nNumberOfEntries=1\r\nFile1=http://a/1\r\nfile1=http://b/1\r\n", {"http://a/1"}, {"http://a/1"}},
        {"only the section \"playlist\" holds entries", "x.pls",
         "[playlist]\r\nNumberOfEntries=2\r\nFile1=http://a/1\r\n[other]\r\nFile2=http://b/2\r\n", {"http://a/1"},
         {"http://a/1"}},
        {"a value may stand in quotes", "x.pls", "[playlist]\r\nNumberOfEntries=1\r\nFile1= \"http://a/1\" \r\n",
         {"http://a/1"}, {"http://a/1"}},
        {"a PLS after a UTF-8 mark", "x.pls", "\xEF\xBB\xBF[playlist]\r\nNumberOfEntries=1\r\nFile1=http://a/1\r\n",
         {"http://a/1"}, {"http://a/1"}},
        {"an M3U after a UTF-8 mark", "x.m3u", "\xEF\xBB\xBFhttp://a/1\r\n", {"http://a/1"}, {"http://a/1"}},
        {"comments, also after blanks, and every kind of line break", "x.m3u",
         "#EXTM3U\r\n  #EXTINF:-1,A\rhttp://a/1\n\t# note\r\nhttp://b/2", {"http://a/1", "http://b/2"},
         {"http://a/1", "http://b/2"}},
        {"a zero byte ends the text", "x.m3u", QByteArray("http://a/1\r\n\0http://b/2\r\n", 25), {"http://a/1"},
         {"http://a/1"}},
        // Where the two differ, on purpose: a file lists entries up to its count, in which a
        // missing key names the playlist's folder; a station plays what its playlist names.
        {"a file's PLS without its count adds nothing", "x.pls", "[playlist]\r\nFile1=http://a/1\r\n",
         {"http://a/1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The size is passed along with the pointer, so the zero byte and what follows it do reach
        // the reader, which has to stop there by itself.
        EXPECT_EQ(audio::net::playlistEntries(std::string_view(c.text.constData(), size_t(c.text.size())), station),
                  c.fromStation);
        // The rows use the same few addresses, and an address already held would be skipped, so
        // the list starts empty each time.
        harness.setRows(WindowHarness::Page::Radios, {});
        // The name's extension selects the PLS or the M3U reading; the file of an earlier row with
        // the same name is overwritten.
        window->lists().AddPlaylist(make(c.name, c.text), 1);
        EXPECT_EQ(radios(), c.fromFile);
    }
}
