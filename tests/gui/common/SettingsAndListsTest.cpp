// Settings and saved lists across runs of the real window.
#include "ConfigFolderFixture.h"

#include "platform/ListBox.h"
#include "platform/RowSelection.h"
#include "player/lists/Lists.h"
#include "player/radio/DefaultRadios.h"
#include "player/search/Search.h"
#include "player/texts/Texts.h"
#include "player/window/WindowLook.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QStringList KeysInOrder = {
    "musica", "radio", "transparencia", "volume", "largura", "altura", "top", "left", "eq1", "eq2",
    "eq3", "eq4", "tema", "tempobusca", "modo", "en", "aba", "sairaofechar", "nuncamudarmusica",
    "aleatorio", "repetirtudo", "tanotopo", "repeteselecionada", "ignorarurls", "segundoatual",
    "nuncaparargrav", "monitorarpastas"};

QStringList keysOf(const QByteArray& ini)
{
    QStringList keys;
    for (const QByteArray& line : ini.split('\n')) {
        const int equals = line.indexOf('=');
        if (equals > 0)
            keys.append(QString::fromUtf8(line.left(equals)));
    }
    return keys;
}

}  // namespace

class SettingsAndLists : public ConfigFolderFixture {
protected:
    using enum WindowHarness::Page;

    platform::ListBox& list(WindowHarness::Page page) const { return harness.list(page); }
    QComboBox& suggestions() const { return *harness.component<QComboBox>("procura"); }
};

TEST_F(SettingsAndLists, FirstRunWritesOnlyAtClosingAndTheNextRunReadsItBack)
{
    open();
    EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(' ').toStdString();
    EXPECT_EQ(list(Music).Count(), 0);
    EXPECT_EQ(harness.rows(Radios), DefaultRadios());
    EXPECT_EQ(DefaultRadios().size(), 24);
    EXPECT_TRUE(Ingles);
    EXPECT_TRUE(window->lists().EvitaRepetidos());

    harness.setRows(Music, {"/m/a.mp3", "", "/m/b.mp3"});
    list(Music).SetItemIndex(2);
    harness.setRows(Radios, {"http://r.example/1"});
    harness.setRows(Favourites, {"/m/fav.mp3"});
    harness.setRows(Folders, {"/m"});
    suggestions().addItems({"beatles", "bach"});
    window->DefinePosicaoVolume(37);
    window->MostraAba(2);
    window->settings().Aleatorio = true;
    close();

    const QByteArray ini = readFile("orv3config.orv");
    EXPECT_TRUE(ini.startsWith("[orv3]\r\n"));
    EXPECT_EQ(keysOf(ini), KeysInOrder);
    EXPECT_EQ(readFile("playlist.orv3"), QByteArray("/m/a.mp3\r\n\r\n/m/b.mp3\r\n"));
    EXPECT_EQ(readFile("procura.txt"), QByteArray("beatles\r\nbach\r\n"));
    for (const char* name : {"webradio.orv3r", "favoritos.orv3", "pastas.txt"})
        EXPECT_FALSE(readFile(name).isEmpty()) << name;

    // A key of the user's own, added by hand between runs, is kept by the next shutdown.
    writeFile("orv3config.orv", ini + "minhachave=42\r\n");
    ASSERT_FALSE(Settings{}.Aleatorio) << "the next run starts from the default";
    open();
    EXPECT_EQ(harness.rows(Music), QStringList({"/m/a.mp3", "", "/m/b.mp3"}));
    EXPECT_EQ(list(Music).ItemIndex(), 2);
    EXPECT_EQ(harness.rows(Radios), QStringList{"http://r.example/1"});
    EXPECT_EQ(harness.rows(Favourites), QStringList{"/m/fav.mp3"});
    EXPECT_EQ(harness.rows(Folders), QStringList{"/m"});
    EXPECT_EQ(suggestions().count(), 2);
    EXPECT_EQ(window->PosicaoVolume(), 37);
    EXPECT_EQ(window->AbaMostrada(), 2);
    EXPECT_TRUE(window->settings().Aleatorio);
    close();
    EXPECT_TRUE(readFile("orv3config.orv").contains("minhachave=42\r\n"));
    EXPECT_EQ(keysOf(readFile("orv3config.orv")).mid(0, 27), KeysInOrder);
}

TEST_F(SettingsAndLists, NewFilesOfASaveCutShortAreRemovedAtTheNextStart)
{
    const QStringList stale = {"playlist.orv3.tmp1x9kq2", "orv3config.orv.tmpz", "eq.orv.tmp1z141z3",
                               "pastas.txt.tmpabc", "procura.txt.tmp0", "favoritos.orv3.tmpq"};
    const QStringList others = {"playlist.orv3.tmp",      "playlist.orv3.tmpABC", "playlist.orv3.tmp12345678",
                                "playlist.orv3.tmpab-c",  "notes.txt.tmpabc",     "playlist.orv3.tmpab.bak",
                                "webradio.orv3r.tmpq1"};  // the last one a writer still holds
    for (const QString& name : stale + others)
        writeFile(name, "the start of a list\r\n");
    const int writer = ::open(QFile::encodeName(path("webradio.orv3r.tmpq1")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    open();
    QStringList left = filesInFolder();
    QStringList expected = others;
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    ::close(writer);
}

TEST_F(SettingsAndLists, SettingValuesAreHeldToTheirMeaning)
{
    struct Case {
        const char* lines;
        std::function<int(Tfrorv3&)> read;
        int expected;
    };
    auto alpha = [](Tfrorv3& w) { return w.look().AlphaBlendValue(); };
    auto blending = [](Tfrorv3& w) { return int(w.look().AlphaBlend()); };
    auto volume = [](Tfrorv3& w) { return w.PosicaoVolume(); };
    auto english = [](Tfrorv3&) { return int(Ingles); };
    const Case cases[] = {
        {"transparencia=256", alpha, 0},
        {"transparencia=300", alpha, 44},
        {"transparencia=300", blending, 1},
        {"transparencia=255", blending, 0},
        {"transparencia=0x80", alpha, 128},
        {"volume=150", volume, 100},
        {"volume=-5", volume, 0},
        {"volume=abc", volume, 100},
        {"aba=7", [](Tfrorv3& w) { return w.AbaMostrada(); }, -1},
        {"aba=4", [](Tfrorv3& w) { return w.AbaMostrada(); }, 4},
        {"en=2", english, 1},
        {"en=sim", english, 1},
        {"en=0", english, 0},
        {"", [](Tfrorv3& w) { return w.IntervaloBusca(); }, 300},
        {"tempobusca=0x1F4", [](Tfrorv3& w) { return w.IntervaloBusca(); }, 500},
        // An empty skin name reaches the skin step, which then wears no skin.
        {"tema=", [](Tfrorv3& w) { return int(w.look().ArquivoSkin() == "vazio"); }, 1},
        {"REPETIRTUDO=0", [](Tfrorv3& w) { return int(w.settings().RepetirTudo); }, 0},
        {"tanotopo=1", [](Tfrorv3& w) { return int(w.SempreNoTopo()); }, 1},
    };
    for (const Case& c : cases) {
        writeFile("orv3config.orv", QByteArray("[ORV3]\r\n") + c.lines + "\r\n");
        open();
        EXPECT_EQ(c.read(*window), c.expected) << c.lines;
        close();
    }
}

TEST_F(SettingsAndLists, ReadOnlyMusicListIsKeptAndReportedAndTheRestIsWritten)
{
    writeFile("playlist.orv3", "/m/keep.mp3\r\n");
    writeFile("favoritos.orv3", "/m/old-fav.mp3\r\n");
    QFile::setPermissions(path("playlist.orv3"), QFileDevice::ReadOwner);
    open();
    EXPECT_EQ(harness.rows(Music), QStringList{"/m/keep.mp3"});
    EXPECT_EQ(dialogs->count(ScriptedDialogs::Asked::Kind::MessageBox), 0u);
    list(Music).Items().add("/m/new.mp3");
    list(Favourites).Items().add("/m/new-fav.mp3");
    close();
    EXPECT_EQ(readFile("playlist.orv3"), QByteArray("/m/keep.mp3\r\n"));
    // The failed save is reported at closing; the lists after it and the settings are saved.
    ASSERT_EQ(dialogs->count(ScriptedDialogs::Asked::Kind::MessageBox), 1u);
    EXPECT_TRUE(dialogs->asked.front().text.contains("playlist.orv3"));
    EXPECT_EQ(readFile("favoritos.orv3"), QByteArray("/m/old-fav.mp3\r\n/m/new-fav.mp3\r\n"));
    EXPECT_TRUE(QFile::exists(path("webradio.orv3r")));
    EXPECT_EQ(keysOf(readFile("orv3config.orv")), KeysInOrder);
}

TEST_F(SettingsAndLists, UnreadableSavedListIsReportedOnceAndNotOverwritten)
{
    // A saved list that exists but cannot be opened: a folder in its place reads as such for
    // every user, root included.
    QDir().mkdir(path("playlist.orv3"));
    writeFile("favoritos.orv3", "/m/fav.mp3\r\n");
    writeFile("orv3config.orv", "[orv3]\r\nvolume=12\r\n");
    open();
    ASSERT_EQ(dialogs->count(ScriptedDialogs::Asked::Kind::MessageBox), 1u);
    EXPECT_TRUE(dialogs->asked.front().text.contains("playlist.orv3"));
    // The rest of start-up ran.
    EXPECT_EQ(harness.rows(Favourites), QStringList{"/m/fav.mp3"});
    EXPECT_EQ(window->PosicaoVolume(), 12);
    EXPECT_TRUE(window->lists().EvitaRepetidos());
    list(Music).Items().add("/m/a.mp3");
    list(Favourites).Items().add("/m/fav2.mp3");
    close();
    EXPECT_TRUE(QFileInfo(path("playlist.orv3")).isDir());
    // Leaving it alone is no failure: the lists after it are saved.
    EXPECT_EQ(readFile("favoritos.orv3"), QByteArray("/m/fav.mp3\r\n/m/fav2.mp3\r\n"));
    EXPECT_EQ(dialogs->count(ScriptedDialogs::Asked::Kind::MessageBox), 1u);
}

TEST_F(SettingsAndLists, ListWithBytesOfAnotherCodePageSurvivesARun)
{
    const QByteArray bytes("/m/um.mp3\r\n/m/a\xE7\xE3o.mp3\r\n/m/\xFF.mp3\r\n/m/tres.mp3\r\n");
    writeFile("playlist.orv3", bytes);
    open();
    ASSERT_EQ(list(Music).Count(), 4);
    EXPECT_EQ(list(Music).Items().at(0), QStringLiteral("/m/um.mp3"));
    EXPECT_EQ(list(Music).Items().at(3), QStringLiteral("/m/tres.mp3"));
    close();
    // The entries name their files as they did: written back byte for byte.
    EXPECT_EQ(readFile("playlist.orv3"), bytes);
}

// A suggestion file far longer than anyone types: the box keeps the newest of them, Enter in a
// full box drops the oldest, and the next shutdown writes back what the box holds.
TEST_F(SettingsAndLists, TheBoxKeepsTheNewestSuggestionsItCanHold)
{
    const int many = Search::MaxSuggestions + 1000;
    QByteArray file;
    for (int i = 0; i < many; ++i)
        file += "s" + QByteArray::number(i) + "\r\n";
    writeFile("procura.txt", file);
    harness.openShown();  // keys go to the window in front
    ASSERT_EQ(suggestions().count(), Search::MaxSuggestions);
    EXPECT_EQ(suggestions().itemText(0), "s1000");
    EXPECT_EQ(suggestions().itemText(Search::MaxSuggestions - 1), QStringLiteral("s%1").arg(many - 1));

    QLineEdit* edit = suggestions().lineEdit();
    edit->setText(QStringLiteral("newest"));
    edit->setFocus();
    harness.pressKey(Qt::Key_Return);
    ASSERT_EQ(suggestions().count(), Search::MaxSuggestions);
    EXPECT_EQ(suggestions().itemText(0), "s1001");
    EXPECT_EQ(suggestions().itemText(Search::MaxSuggestions - 1), "newest");
    close();
    const QList<QByteArray> written = readFile("procura.txt").split('\n');
    ASSERT_EQ(written.size(), Search::MaxSuggestions + 1);  // after the last line break: nothing
    EXPECT_EQ(written.front(), "s1001\r");
    EXPECT_EQ(written[Search::MaxSuggestions - 1], "newest\r");
}

// A list lays out its rows only when it shows, but a row chosen while it was hidden (the saved
// list's first row at start, a row chosen on a page not shown) is in view once it shows.
TEST_F(SettingsAndLists, RowChosenWhileTheListWasHiddenIsInViewOnceItShows)
{
    QByteArray bytes;
    for (int n = 0; n < 500; ++n)
        bytes += "/m/" + QByteArray::number(n) + ".mp3\r\n";
    writeFile("playlist.orv3", bytes);
    harness.openShown();
    platform::ListBox& music = list(Music);
    ASSERT_EQ(music.Count(), 500);
    const auto inView = [&music](int row) {
        return music.viewport()->rect().contains(music.visualRect(music.model()->index(row, 0)));
    };
    EXPECT_EQ(music.ItemIndex(), 0);
    EXPECT_TRUE(inView(0));

    // Chosen while hidden after the list was scrolled away: a new row, then the same row again,
    // then a row chosen through the selection model alone (as the next track is).
    const std::pair<int, std::function<void(int)>> choices[] = {
        {400, [&music](int row) { music.SetItemIndex(row); }},
        {400, [&music](int row) { music.SetItemIndex(row); }},
        {300, [&music](int row) { platform::selectRow(*music.selectionModel(), row); }},
    };
    for (const auto& [row, choose] : choices) {
        music.scrollToTop();
        harness.showPage(Radios);
        ASSERT_FALSE(music.isVisible());
        choose(row);
        harness.showPage(Music);
        EXPECT_TRUE(WindowHarness::waitFor([&] { return inView(row); })) << "row " << row << " is not in view";
    }

    // Chosen through the lists' own selection, as the add routine does for an entry it holds.
    for (const bool shown : {true, false}) {
        const int row = shown ? 300 : 450;
        music.scrollToTop();
        harness.showPage(shown ? Music : Radios);
        window->lists().selectRow(Lists::ListId::Music, row);
        ASSERT_EQ(music.ItemIndex(), row);
        harness.showPage(Music);
        EXPECT_TRUE(WindowHarness::waitFor([&] { return inView(row); })) << "row " << row << " is not in view";
    }
}
