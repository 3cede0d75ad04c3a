// The list editing commands on the real window: what each leaves selected and playing, and what
// it hands to the desktop.
#include "MainWindowFixture.h"

#include "platform/ListBox.h"
#include "player/lists/Lists.h"
#include "platform/Shell.h"
#include "player/playback/Playback.h"
#include "player/radio/WebRadio.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Records what would go to the file manager.
class RecordingShell final : public platform::Shell {
public:
    // Kept apart from openedFolders, so a test can tell showing a file in its folder from opening
    // a folder.
    QStringList shownItems;
    QStringList openedFolders;
    void openFolderShowingItem(const QString& path) override { shownItems << path; }
    void openFolder(const QString& folder) override { openedFolders << folder; }
};

class ListEditing : public MainWindowFixture {
protected:
    using enum WindowHarness::Page;

    // Each test starts on the music page with six tracks and two stations. The tracks do not exist
    // on disk, so the tests deal with rows and marks and not with sound.
    ListEditing()
    {
        auto recording = std::make_unique<RecordingShell>();
        // The plain pointer is taken before the move, since the harness owns the shell afterwards.
        // It stays usable as long as the harness keeps that shell.
        shell = recording.get();
        harness.setShell(std::move(recording));
        window->settings().NuncaMudarDeMusica = true;  // a track that does not open stays the playing row
        harness.setRows(Music, {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3", "/m/e.mp3", "/m/f.mp3"});
        harness.setRows(Radios, {"http://one.example/", "http://two.example/"});
        harness.showPage(Music);
    }
    QStringList music() const { return harness.rows(Music); }
    platform::ListBox& list(WindowHarness::Page page) const { return harness.list(page); }

    RecordingShell* shell = nullptr;
};

}  // namespace

// One list shrinks step by step, so the row numbers build on each other: six rows lose d, then a,
// then c, and b, e, f remain.
TEST_F(ListEditing, DeletingTheSelectedRowSelectsTheOneAboveAndStopsOnlyThePlayingRowOfThePage)
{
    // The playing row of the page shown: the music stops, the row above is selected.
    list(Music).SetItemIndex(3);
    window->playback().VaiTocar("/m/d.mp3");
    ASSERT_EQ(harness.playingRow(), 3);
    harness.chooseMenuItem("Removerdalista1");
    EXPECT_EQ(harness.playingRow(), -1);
    // Row 3 went, so the selection moves to row 2.
    EXPECT_EQ(list(Music).ItemIndex(), 2);
    // Row 0 selects the new row 0.
    list(Music).SetItemIndex(0);
    harness.chooseMenuItem("Removerdalista1");
    EXPECT_EQ(music().first(), "/m/b.mp3");
    EXPECT_EQ(list(Music).ItemIndex(), 0);
    // Another row goes: the playing mark stays on its entry.
    window->playback().VaiTocar("/m/f.mp3");
    // Row 0 is selected while f stands in row 3 of b, c, e, f. The playing row is therefore found
    // by the path and not by the selection.
    ASSERT_EQ(harness.playingRow(), 3);
    list(Music).SetItemIndex(1);
    harness.chooseMenuItem("Removerdalista1");
    // Removing row 1 moves f from row 3 to row 2, and its mark moves along.
    EXPECT_EQ(harness.playingRow(), 2);
    // A favourite that is the playing file goes without stopping anything.
    harness.setRows(Favourites, {"/m/f.mp3"});
    harness.showPage(Favourites);
    harness.clickRow(Favourites, 0);
    harness.pressKey(Qt::Key_Delete);
    EXPECT_EQ(list(Favourites).Count(), 0);
    // The same path was removed from another list, so the mark in the music list stays at 2.
    EXPECT_EQ(harness.playingRow(), 2);
    // Without a selection nothing changes.
    list(Music).SetItemIndex(-1);
    const QStringList before = music();
    harness.chooseMenuItem("Removerdalista1");
    EXPECT_EQ(music(), before);
}

// Of the first five entries just the two real files may stay. The selected one goes from row 4 to
// row 1, as gone.mp3, the stream address and the folder above it are removed.
TEST_F(ListEditing, RemovingMissingFilesKeepsTheSelectionOnItsEntryAndStopsNothing)
{
    QTemporaryDir dir;
    // Creates an empty file and returns its full path. The command asks whether a file exists, so
    // no content is needed.
    const auto make = [&dir](const QString& name) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        return file.fileName();
    };
    const QString kept1 = make("one.mp3"), kept2 = make("two.mp3");
    QStringList entries = {dir.filePath("gone.mp3"), kept1, "http://radio.example/", dir.path(), kept2};
    // Enough rows for several rounds of events.
    for (int i = 0; i < 2 * Lists::LinhasPorRodadaDeArquivos; ++i)
        entries << dir.filePath(QStringLiteral("missing %1.mp3").arg(i));
    harness.setRows(Music, entries);
    list(Music).SetItemIndex(4);
    // Marks the stream address as playing without starting anything, so its removal shows in the
    // mark alone.
    harness.setPlayingRow(2);
    harness.chooseMenuItem("Removerarquivosinvlidos1");
    // The rows are checked in rounds between events, so the menu command returns before the work
    // is done.
    ASSERT_TRUE(waitFor([this] { return !window->lists().removingMissingFiles(); }));
    EXPECT_EQ(music(), (QStringList{kept1, kept2})) << "stream addresses and folders go too";
    EXPECT_EQ(list(Music).ItemIndex(), 1) << "the selection follows its entry";
    EXPECT_EQ(harness.playingRow(), -1) << "nothing stops; the playing entry went, so no row is marked";

    harness.setRows(Music, {kept1, dir.filePath("gone.mp3")});
    list(Music).SetItemIndex(1);
    harness.chooseMenuItem("Removerarquivosinvlidos1");
    EXPECT_EQ(list(Music).ItemIndex(), -1) << "a removed selected entry leaves no selection";
}

TEST_F(ListEditing, RemovingDuplicatesSortsLeavesNoSelectionAndKeepsThePlayingEntry)
{
    harness.setRows(Music, {"x.mp3", "X.MP3", "a.mp3"});
    list(Music).SetItemIndex(1);
    harness.setPlayingRow(2);
    harness.chooseMenuItem("Removeritensduplicados1");
    EXPECT_EQ(music(), (QStringList{"a.mp3", "x.mp3"}));
    EXPECT_EQ(list(Music).ItemIndex(), -1);
    EXPECT_EQ(harness.playingRow(), 0);

    harness.setRows(Radios, {"http://B.example/", "http://a.example/", "http://b.example/"});
    // Sets the number of the playing row and opens no connection. Row 1 is a.example, which the
    // sort brings to row 0.
    window->webRadio().setRadioQTaTocando(1);
    harness.chooseMenuItem("Removeritensduplicadosdalistaderdios1");
    EXPECT_EQ(list(Radios).Items().items(), (QStringList{"http://a.example/", "http://B.example/"}));
    EXPECT_EQ(window->webRadio().RadioQTaTocando(), 0);
}

// The selection keeps its number while the playing mark follows its entry. In the music list
// Choro.mp3 is in row 2 before and after, so it is the radio list below that tells number from
// entry.
TEST_F(ListEditing, SortingKeepsTheSelectedRowNumberAndThePlayingEntry)
{
    harness.setRows(Music, {"Bossa.mp3", "axe.mp3", "Choro.mp3"});
    list(Music).SetItemIndex(2);
    harness.setPlayingRow(0);
    harness.chooseMenuItem("Reordenarlista1");
    EXPECT_EQ(music(), (QStringList{"axe.mp3", "Bossa.mp3", "Choro.mp3"}));
    EXPECT_EQ(list(Music).ItemIndex(), 2);
    EXPECT_EQ(harness.playingRow(), 1) << "the mark follows its entry";
    // The sort is done once; the list does not stay in a sorted mode that would put new entries in
    // their place.
    list(Music).Items().add("aaa.mp3");
    EXPECT_EQ(music().last(), "aaa.mp3") << "later adds go to the end";

    harness.setRows(Radios, {"http://z.example/", "http://A.example/"});
    list(Radios).SetItemIndex(0);
    harness.chooseMenuItem("Reordenarlistaderdiosordemalfabtica1");
    EXPECT_EQ(list(Radios).Items().items(), (QStringList{"http://A.example/", "http://z.example/"}));
    // Row 0 held z.example before the sort and holds A.example now, yet the selected number is
    // still 0.
    EXPECT_EQ(list(Radios).ItemIndex(), 0);
}

// Each entry has its number in its name, so the selected and the marked row can be traced after
// the shuffle. With 300 entries the old order coming out again is practically impossible.
TEST_F(ListEditing, ShufflingMovesTheSelectionAndThePlayingMarkWithTheirEntries)
{
    QStringList entries;
    for (int i = 0; i < 300; ++i)
        entries << QStringLiteral("/m/%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
    harness.setRows(Music, entries);
    list(Music).SetItemIndex(10);
    harness.setPlayingRow(20);
    // The command is given from the radio page, so the check that the music page is shown has
    // something to prove.
    harness.showPage(Radios);
    harness.chooseMenuItem("menuShuffle");
    EXPECT_TRUE(harness.pageShown(Music));
    EXPECT_NE(music(), entries);
    EXPECT_EQ(music().at(list(Music).ItemIndex()), "/m/010.mp3");
    EXPECT_EQ(music().at(harness.playingRow()), "/m/020.mp3");
    // Checked as soon as the menu command returns: the shuffle is finished by then, the waiting
    // panel hidden and the list visible again.
    EXPECT_FALSE(window->lists().Embaralhando());
    EXPECT_TRUE(harness.component<QAction>("menuShuffle")->isEnabled());
    EXPECT_FALSE(harness.component<QWidget>("panelWait")->isVisible());
    EXPECT_TRUE(list(Music).isVisible());

    // Nothing selected or playing stays so; one entry stays as it was.
    harness.setRows(Music, {"/m/only.mp3"});
    list(Music).SetItemIndex(-1);
    harness.setPlayingRow(-1);
    harness.chooseMenuItem("menuShuffle");
    EXPECT_EQ(music(), QStringList{"/m/only.mp3"});
    EXPECT_EQ(list(Music).ItemIndex(), -1);
    EXPECT_EQ(harness.playingRow(), -1);
}

// The typed number counts from 1, so 3 plays row 2. Blanks, a plus sign and a hexadecimal prefix
// are accepted: " +0x2" plays row 1. With six rows 0 and 7 lie outside, and they act like text or
// Cancel.
TEST_F(ListEditing, GoingToANumberSelectsAndPlaysOnlyANumberInTheList)
{
    const struct {
        std::optional<QString> typed;  // nothing = Cancel
        int played;                    // the playing row afterwards
    } cases[] = {{"3", 2}, {" +0x2", 1}, {"0", -1}, {"7", -1}, {"abc", -1}, {"", -1}, {std::nullopt, -1}};
    for (const auto& c : cases) {
        // Stopping first sets the playing row to -1, so a mark seen afterwards comes from this
        // round. Row 5 is not the target of any case, which makes an unchanged selection visible.
        window->playback().ParaMusica(true);
        list(Music).SetItemIndex(5);
        dialogs.inputAnswers.push_back(c.typed);
        harness.chooseMenuItem("Irparaposio1");
        const auto& asked = dialogs.asked.back();
        EXPECT_EQ(asked.caption, TxtIrParaPosicao);
        EXPECT_EQ(asked.text, TxtNumeroMusica);
        EXPECT_TRUE(asked.value.isEmpty());
        const QString label = c.typed.value_or("(cancel)");
        EXPECT_EQ(harness.playingRow(), c.played) << label.toStdString();
        EXPECT_EQ(list(Music).ItemIndex(), c.played < 0 ? 5 : c.played) << label.toStdString();
    }
}

// Answers No first and Yes second, with a playing row set in both lists and a search filled in.
// After No all of it must still be there.
TEST_F(ListEditing, ClearingAsksThenStopsBothAndEmptiesTheListOfThePage)
{
    window->playback().VaiTocar("/m/b.mp3");
    window->webRadio().setRadioQTaTocando(1);
    // The search text and its results are filled in by hand, because clearing the music list has
    // to empty them too.
    harness.component<QComboBox>("procura")->lineEdit()->setText("b");
    harness.component<platform::ListBox>("resultadoBusca")->Items().setItems({"/m/b.mp3"});

    dialogs.messageAnswers.push_back(platform::IDNO);
    harness.chooseMenuItem("Limparlista1");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked.back().text, TxtLimparLista);
    EXPECT_EQ(dialogs.asked.back().caption, NomeDoPrograma);
    EXPECT_EQ(dialogs.asked.back().flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
    EXPECT_EQ(list(Music).Count(), 6);
    EXPECT_EQ(harness.playingRow(), 1);
    EXPECT_EQ(window->webRadio().RadioQTaTocando(), 1);

    dialogs.messageAnswers.push_back(platform::IDYES);
    harness.chooseMenuItem("Limparlista1");
    EXPECT_EQ(list(Music).Count(), 0);
    EXPECT_EQ(harness.playingRow(), -1);
    // The stop covers the radio as well, although its two stations stay in their list.
    EXPECT_EQ(window->webRadio().RadioQTaTocando(), -1);
    EXPECT_TRUE(harness.component<QComboBox>("procura")->currentText().isEmpty());
    EXPECT_EQ(harness.component<platform::ListBox>("resultadoBusca")->Count(), 0);
    EXPECT_EQ(list(Radios).Count(), 2);

    const struct {
        const char* name;
        WindowHarness::Page page;
    } pages[] = {{"radios", Radios}, {"favourites", Favourites}, {"folders", Folders}, {"played", Played}};
    for (const auto& p : pages) {
        // The music list was emptied before, so it gets a row again. That row must survive the
        // clearing of the other page.
        harness.setRows(Music, {"/m/a.mp3"});
        harness.setRows(p.page, {"kept until asked"});
        harness.showPage(p.page);
        dialogs.messageAnswers.push_back(platform::IDYES);
        harness.chooseMenuItem("Limparlista1");
        EXPECT_EQ(list(p.page).Count(), 0) << p.name;
        EXPECT_EQ(list(Music).Count(), 1) << "only the list of the page shown";
    }
}

// The selected row 2 and the playing row 4 differ, so each result tells which one a command used.
// Without a selection the clipboard keeps its old text and the shell is not called.
TEST_F(ListEditing, CopyingAndShowingUseTheMusicSelectionAndChangeNothing)
{
    QApplication::clipboard()->setText("before");
    list(Music).SetItemIndex(-1);
    harness.chooseMenuItem("Copiarnomedamsica1");
    harness.chooseMenuItem("Copiarcaminhocompleto1");
    harness.chooseMenuItem("Abrirpastapai1");
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_TRUE(shell->shownItems.isEmpty());

    list(Music).SetItemIndex(2);
    harness.setPlayingRow(4);
    harness.chooseMenuItem("Copiarnomedamsica1");
    EXPECT_EQ(QApplication::clipboard()->text(), "c.mp3");
    harness.chooseMenuItem("Copiarcaminhocompleto1");
    EXPECT_EQ(QApplication::clipboard()->text(), "/m/c.mp3");
    // On the radio page the music list's selection is still the one shown in the file manager.
    harness.showPage(Radios);
    // A row is selected on the radio page too, and the command must pass over it.
    list(Radios).SetItemIndex(0);
    harness.chooseMenuItem("Abrirpastapai1");
    EXPECT_EQ(shell->shownItems, QStringList{"/m/c.mp3"});
    EXPECT_EQ(list(Music).ItemIndex(), 2);
    EXPECT_EQ(harness.playingRow(), 4);

    // A stream address has no folder to show.
    list(Music).Items().set(2, "http://radio.example/");
    harness.chooseMenuItem("Abrirpastapai1");
    // The count is still 1 from the call before, so the stream address was not handed to the
    // shell.
    EXPECT_EQ(shell->shownItems.size(), 1);

    // The folder command looks at the selection of the folder list, whichever page is shown; here
    // that is still the radio page.
    harness.setRows(Folders, {"/srv/música"});
    harness.chooseMenuItem("AbrirnoWindowsExplorer1");
    EXPECT_TRUE(shell->openedFolders.isEmpty()) << "no selected folder";
    list(Folders).SetItemIndex(0);
    harness.chooseMenuItem("AbrirnoWindowsExplorer1");
    EXPECT_EQ(shell->openedFolders, QStringList{"/srv/música"});
}
