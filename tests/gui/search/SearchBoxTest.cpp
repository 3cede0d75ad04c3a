// The search box on the real window: the pause before a pass, the pass over the page shown, its
// colours, and what picking, playing, copying and clearing results do.
#include "MainWindowFixture.h"

#include "platform/ListBox.h"
#include "player/lists/Lists.h"
#include "player/playback/Playback.h"
#include "player/radio/WebRadio.h"
#include "player/search/Search.h"
#include "player/window/WindowLook.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Fixture for the search tests: a window with five music rows and two radio rows, its first page
// shown and the pause cut to 1 so that a test waits for little more than the pass itself. Tests
// that look at the pause lengthen it first.
class SearchBox : public MainWindowFixture {
protected:
    using enum WindowHarness::Page;

    SearchBox()
    {
        window->settings().NuncaMudarDeMusica = true;  // a track that does not open stays the playing row
        window->DefineIntervaloBusca(1);
        // The tests name rows by their place here: 0 is the Beatles track, 1 Samba, 2 song, 3 SONG
        // and 4 Choro. Rows 2 and 3 differ only in case. Reordering or inserting rows changes the
        // numbers expected further down.
        harness.setRows(
            Music, {"/m/The_Beatles_-_Help.mp3", "/m/Samba.mp3", "/m/song.mp3", "/m/SONG.mp3", "/m/Choro.mp3"});
        harness.setRows(Radios, {"http://samba.example/live", "http://rock.example/"});
        window->MostraAba(0);
    }

    // Types as the user does and waits for the pass that follows the pause (the end of a pass
    // before it may come in the meantime).
    void search(const QString& text)
    {
        // The spy is in place before the text changes, so the pass that follows cannot go
        // uncounted.
        QSignalSpy passes(&window->search(), &Search::buscaFeita);
        box().lineEdit()->setText(text);
        // A signal alone could come from an earlier pass, so the wait also asks that no pause is
        // pending and no pass is running. A failed assertion returns from this helper only; the
        // calling test goes on.
        ASSERT_TRUE(waitFor([&] {
            return !passes.isEmpty() && !window->search().BuscaPendente() && !window->search().Buscando();
        }));
    }
    QComboBox& box() const { return *harness.component<QComboBox>("procura"); }
    platform::ListBox& resultList() const { return *harness.component<platform::ListBox>("resultadoBusca"); }
    QStringList results() const { return resultList().Items().items(); }
    // Base is the palette role behind the text of item views and line edits, so both colour
    // helpers read the tint of the field and not that of its text.
    QColor resultsColour() const { return resultList().palette().color(QPalette::Base); }
    QColor boxColour() const { return box().lineEdit()->palette().color(QPalette::Base); }
    // Gives the control the focus and presses Enter on the window, as the desktop delivers it.
    void pressEnterIn(QWidget& w)
    {
        w.setFocus();
        harness.pressKey(Qt::Key_Return);
    }

    // The tints expected: green for a result list with matches, red for list and box alike when
    // nothing matches. The box has no green; with matches it keeps CorNormalBusca.
    const QColor green{0xCE, 0xFF, 0xCE};
    const QColor red{0xFF, 0xA6, 0xA6};
};

}  // namespace

TEST_F(SearchBox, QuickTypingRunsOnePassAfterThePause)
{
    // A pause long next to the gaps between the typed keys, so each key falls inside the pause
    // begun by the one before it.
    window->DefineIntervaloBusca(300);
    QSignalSpy passes(&window->search(), &Search::buscaFeita);
    harness.clickComponent("procura");
    harness.typeText("samba");
    EXPECT_TRUE(passes.isEmpty()) << "no pass while typing";
    EXPECT_TRUE(window->search().BuscaPendente());
    ASSERT_TRUE(waitFor([&] { return !passes.isEmpty(); }));
    // Waiting 400, longer than the pause of 300, gives a second pass time to show itself; without
    // it the count of one would say nothing about a pass still to come.
    QTest::qWait(400);
    EXPECT_EQ(passes.size(), 1);
    EXPECT_EQ(results(), QStringList{"/m/Samba.mp3"});
}

TEST_F(SearchBox, APassFindsMatchesInListOrderAndShowsThemGreen)
{
    // Choro is selected beforehand, so finding row 2 selected afterwards shows that the pass moved
    // the selection.
    harness.list(Music).SetItemIndex(4);
    search("song");
    EXPECT_EQ(results(), (QStringList{"/m/song.mp3", "/m/SONG.mp3"})) << "two rows differing in case both show";
    EXPECT_TRUE(resultList().isVisible());
    EXPECT_TRUE(harness.component<QWidget>("separadorbusca")->isVisible());
    EXPECT_EQ(harness.list(Music).ItemIndex(), 2) << "the first match is selected in the searched list";
    EXPECT_EQ(resultList().ItemIndex(), 0);
    EXPECT_EQ(resultsColour(), green);
    EXPECT_EQ(boxColour(), window->search().CorNormalBusca());

    // This text finds "The_Beatles", so an underscore in a row matches a typed space, and case is
    // ignored by default.
    search("the beatles");
    EXPECT_EQ(results(), QStringList{"/m/The_Beatles_-_Help.mp3"});

    harness.clickButton("difmaiuscnabuscas");  // "Aa": case matters, and the click searches again
    // With case significant "the beatles" no longer matches "The_Beatles", and the results empty
    // although nobody edited the text.
    ASSERT_TRUE(waitFor([&] { return results().isEmpty(); }));
    harness.clickButton("difmaiuscnabuscas");
}

TEST_F(SearchBox, NoResultTurnsBothRedAndLeavesTheSelection)
{
    // Samba is selected beforehand so that a failed pass which cleared or moved the selection
    // would be noticed.
    harness.list(Music).SetItemIndex(1);
    search("zzz");
    EXPECT_TRUE(results().isEmpty());
    EXPECT_TRUE(resultList().isVisible());
    EXPECT_EQ(resultsColour(), red);
    EXPECT_EQ(boxColour(), red);
    EXPECT_EQ(harness.list(Music).ItemIndex(), 1);

    // Emptying the text gives the box its colour back at once; the results go after the pause.
    QSignalSpy passes(&window->search(), &Search::buscaFeita);
    box().lineEdit()->clear();
    EXPECT_EQ(boxColour(), window->search().CorNormalBusca());
    // No events are handled between the clearing and this check, so even a pause of 1 has had no
    // chance to run out.
    EXPECT_TRUE(resultList().isVisible());
    ASSERT_TRUE(waitFor([&] { return !resultList().isVisible(); }));
    EXPECT_FALSE(harness.component<QWidget>("separadorbusca")->isVisible());
}

TEST_F(SearchBox, TheSearchFollowsThePageShown)
{
    // Long enough for the old results to be still on show when they are checked right after the
    // page change.
    window->DefineIntervaloBusca(200);
    search("samba");
    ASSERT_EQ(results(), QStringList{"/m/Samba.mp3"});
    // Created once the first search has ended, so the signal awaited below belongs to the page
    // change.
    QSignalSpy passes(&window->search(), &Search::buscaFeita);
    harness.showPage(Radios);
    EXPECT_EQ(results(), QStringList{"/m/Samba.mp3"}) << "until the pause the results are the music list's";
    ASSERT_TRUE(waitFor([&] { return !passes.isEmpty(); }));
    // Compares addresses: the search has to point at the radio page's own list, not just show a
    // similar row.
    EXPECT_EQ(window->search().ListaOrigemBusca(), &harness.list(Radios));
    EXPECT_EQ(results(), QStringList{"http://samba.example/live"});

    // An empty list: the results empty, their colour and visibility stay.
    harness.showPage(Played);
    // The fixture gives Played no rows. Having nothing to search differs from searching rows
    // without a match, which would turn the results red.
    ASSERT_TRUE(waitFor([&] { return results().isEmpty(); }));
    EXPECT_EQ(resultsColour(), green);
    EXPECT_TRUE(resultList().isVisible());
}

TEST_F(SearchBox, APageChangeIsRefusedWhileTheMusicListIsShuffledAndDropsThePendingPass)
{
    // The pause must not run out during the test: an inactive timer then means that it was
    // stopped, not that it fired.
    window->DefineIntervaloBusca(10000);
    box().lineEdit()->setText("samba");
    ASSERT_TRUE(window->search().timerBusca()->isActive());
    // The optional lets reset() end the shuffling midway, so the same click can be tried again
    // once it is over.
    std::optional<Lists::EmbaralhandoScope> shuffling(std::in_place, window->lists());
    QTabBar* bar = harness.component<QTabWidget>("abas")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_TRUE(harness.pageShown(Music));
    EXPECT_FALSE(window->search().timerBusca()->isActive());
    shuffling.reset();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_TRUE(harness.pageShown(Radios));
    EXPECT_TRUE(window->search().timerBusca()->isActive()) << "the change counts as a change of the text";
}

TEST_F(SearchBox, PickingAResultSelectsItAndActingOnItPlaysIt)
{
    // Results 0 and 1 are now song.mp3 and SONG.mp3, which are music rows 2 and 3.
    search("song");
    // A click selects the entry in the searched list and plays nothing.
    resultList().SetItemIndex(1);
    window->search().resultadoBuscaClick();
    EXPECT_EQ(harness.list(Music).ItemIndex(), 2) << "SONG.mp3 differs only in case: the first such row";
    EXPECT_EQ(harness.playingRow(), -1);
    // Acting on the second of two rows that differ in case plays nothing.
    window->search().resultadoBuscaDblClick();
    // The entry is "/m/SONG.mp3" while the row selected for it is 2, "/m/song.mp3"; the -1 shows
    // that the near match is not played in its place.
    EXPECT_EQ(harness.playingRow(), -1);
    // Enter in the result list acts on the first.
    resultList().SetItemIndex(0);
    resultList().setFocus();
    pressEnterIn(resultList());
    EXPECT_EQ(harness.playingRow(), 2);
    EXPECT_TRUE(resultList().hasFocus());

    // On the radio page the station is asked to start.
    harness.showPage(Radios);
    search("rock");
    QSignalSpy stations(&window->webRadio(), &WebRadio::radioRequested);
    window->search().resultadoBuscaDblClick();
    ASSERT_EQ(stations.size(), 1);
    // The signal carries the row in the radio list: the rock station is row 1 there, although it
    // is result 0.
    EXPECT_EQ(stations.front().at(0).toInt(), 1);

    // An entry gone from the searched list leaves it without a selection and does nothing.
    harness.list(Radios).Items().remove(1);
    // The result list still holds the removed station, so the entry has to be looked up again at
    // the moment it is acted on.
    window->search().resultadoBuscaDblClick();
    EXPECT_EQ(harness.list(Radios).ItemIndex(), -1);
    EXPECT_EQ(stations.size(), 1);
}

TEST_F(SearchBox, ADoubleClickOnAResultRunsTheDoubleClickOfThePageShown)
{
    QTemporaryDir scanned;
    ASSERT_TRUE(scanned.isValid());
    const QString folder = scanned.path() + QStringLiteral("/Frevo/");
    ASSERT_TRUE(QDir().mkpath(folder));
    // An empty file will do, as the folders case checks only that the track reaches the music
    // list, not that it plays.
    QFile track(folder + QStringLiteral("Vassourinhas.mp3"));
    ASSERT_TRUE(track.open(QIODevice::WriteOnly));
    track.close();
    harness.setRows(Favourites, {"/f/Fado.mp3"});
    harness.setRows(Folders, {folder});
    harness.setRows(Played, {"/t/Xote.mp3"});
    QSignalSpy stations(&window->webRadio(), &WebRadio::radioRequested);
    // Compares by text in the music list because favourites and played tracks are not among its
    // rows at the start; they pass only once acting on them has put them there. The row is tested
    // first, since -1 for nothing playing must not index the list.
    const auto playing = [this](const char* entry) {
        const int row = window->playback().MusicaQTaTocando();
        return row >= 0 && harness.list(Music).Items().at(row) == QLatin1String(entry);
    };

    // Pairs each page with the effect its own double click should have. The closures refer to the
    // spy, the folder and the lists, and are evaluated only after the click of their case.
    const struct {
        const char* name;
        WindowHarness::Page page;
        const char* text;
        std::function<bool()> acted;
    } cases[] = {
        {"music", Music, "samba", [&] { return playing("/m/Samba.mp3"); }},
        {"radio", Radios, "rock",
         [&] { return stations.size() == 1 && stations.front().at(0).toInt() == 1; }},
        {"favourites", Favourites, "fado", [&] { return playing("/f/Fado.mp3"); }},
        {"folders", Folders, "frevo",
         [&] { return harness.list(Music).Items().indexOfCaseless(folder + "Vassourinhas.mp3") >= 0; }},
        {"played", Played, "xote", [&] { return playing("/t/Xote.mp3"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness.showPage(c.page);
        search(c.text);
        // With exactly one result, row 0 clicked below is sure to be the entry of this case.
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(window->search().ListaOrigemBusca(), &harness.list(c.page));
        platform::ListBox* shown = &resultList();
        // visualRect gives viewport coordinates, and item views receive the mouse on their
        // viewport, so point and target go together.
        const QPoint row = shown->visualRect(shown->model()->index(0, 0)).center();
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(shown->viewport(), Qt::LeftButton, {}, row);
        EXPECT_TRUE(waitFor(c.acted));
    }
}

TEST_F(SearchBox, EnterInTheBoxKeepsTheTextAsASuggestionEveryTimeAndPlays)
{
    search("samba");
    QLineEdit* edit = box().lineEdit();
    edit->setFocus();
    pressEnterIn(*edit);
    // The second Enter finds the same text and results: it adds another suggestion, and Samba
    // stays the playing row.
    pressEnterIn(*edit);
    ASSERT_EQ(box().count(), 2) << "duplicates included";
    EXPECT_EQ(box().itemText(0), "samba");
    EXPECT_EQ(box().itemText(1), "samba");
    EXPECT_EQ(harness.playingRow(), 1);
    EXPECT_EQ(edit->text(), "samba");
    EXPECT_FALSE(window->search().timerBusca()->isActive()) << "a suggestion added from code is no typing";

    // The box completes typing from the suggestions, the added part selected.
    edit->clear();
    harness.typeText("sa");
    EXPECT_EQ(edit->text(), "samba");
    // The completed part is selected, so the next key typed replaces "mba" and a different word
    // can still be entered.
    EXPECT_EQ(edit->selectedText(), "mba");

    // Clearing the suggestions also empties the text, here the completed "samba".
    harness.chooseMenuItem("Limparlistadesugestesdebusca1");
    EXPECT_EQ(box().count(), 0);
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(SearchBox, EnterBeforeThePauseRunsOutSearchesTheTextInTheBoxThenPlays)
{
    // A pause far longer than the typing: Enter always comes while the pass is pending.
    const int longPause = 10000;
    // The last column is the music row playing after Enter, -1 for none. An earlier search leaves
    // old results behind: an Enter that skipped the new pass would start Samba, row 1, where
    // Choro, row 4, is expected.
    const struct {
        const char* name;
        const char* before;  // a search that ran to its end first, or none
        const char* typed;
        Qt::Key enter;
        Qt::KeyboardModifiers modifiers;
        int plays;
    } cases[] = {
        {"fresh box", nullptr, "samba", Qt::Key_Return, Qt::NoModifier, 1},
        {"after another search", "samba", "choro", Qt::Key_Return, Qt::NoModifier, 4},
        {"keypad Enter", "beatles", "choro", Qt::Key_Enter, Qt::KeypadModifier, 4},
        {"nothing matches", "samba", "zzz", Qt::Key_Return, Qt::NoModifier, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the track of the case before, whose row could otherwise pass for this one's; the
        // last case, which expects -1, depends on it.
        window->playback().ParaMusica(true);
        harness.pressKey(Qt::Key_F, Qt::ControlModifier);
        if (c.before) {
            window->DefineIntervaloBusca(1);
            QSignalSpy passes(&window->search(), &Search::buscaFeita);
            // With all the text selected, typing replaces what the box held instead of adding to
            // it.
            harness.pressKey(Qt::Key_A, Qt::ControlModifier);
            harness.typeText(QString::fromLatin1(c.before));
            ASSERT_TRUE(waitFor([&] { return !passes.isEmpty() && !window->search().BuscaPendente(); }));
        }
        window->DefineIntervaloBusca(longPause);
        harness.pressKey(Qt::Key_A, Qt::ControlModifier);
        harness.typeText(QString::fromLatin1(c.typed));
        ASSERT_TRUE(window->search().BuscaPendente());
        harness.pressKey(c.enter, c.modifiers);
        EXPECT_FALSE(window->search().BuscaPendente());
        // Checked without waiting: pass and start of playing must both be done when the key press
        // returns.
        EXPECT_EQ(harness.playingRow(), c.plays);
        EXPECT_EQ(box().currentText(), QString::fromLatin1(c.typed));
    }
}

// Keys typed after Enter wait in the queue while the pass Enter runs (long on a long list): they
// are handled after it, so what was searched is what becomes the suggestion and is played.
TEST_F(SearchBox, KeysTypedAfterEnterAreHandledAfterItsPassAndPlaying)
{
    const struct {
        const char* name;
        std::vector<int> keysAfter;
        QStringList suggestions;
        const char* textAfter;
    } cases[] = {
        {"a letter", {Qt::Key_X}, {"samba"}, "sambax"},
        {"a letter and Enter again", {Qt::Key_X, Qt::Key_Return}, {"samba", "sambax"}, "sambax"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->playback().ParaMusica(true);
        // Suggestions left by the case before would spoil the comparison below and could complete
        // the text as it is typed.
        window->search().clearSuggestions();
        window->DefineIntervaloBusca(10000);  // Enter comes while the pass is pending
        harness.pressKey(Qt::Key_F, Qt::ControlModifier);
        harness.typeText("samba");
        QWidget* typing = QApplication::focusWidget();
        for (int key : c.keysAfter) {
            const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QStringLiteral("x");
            // Posted events stay queued until events are next processed, so these keys are already
            // waiting when Enter is pressed below. Qt owns and deletes posted events.
            QCoreApplication::postEvent(typing, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
            QCoreApplication::postEvent(typing, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
        }
        QSignalSpy passes(&window->search(), &Search::buscaFeita);
        harness.pressKey(Qt::Key_Return);
        EXPECT_EQ(harness.playingRow(), 1) << "Enter played the first result of what was typed before it";
        // One pass for each Enter: the x alone only starts the long pause, so the first case ends
        // at one pass and the second at two. That equals the number of posted keys in these cases
        // only; another mix of keys would need its own count.
        ASSERT_TRUE(waitFor([&] { return passes.size() == int(c.keysAfter.size()); }));
        EXPECT_EQ(box().currentText(), QString::fromLatin1(c.textAfter));
        EXPECT_EQ(window->search().suggestions(), c.suggestions);
        // "sambax" matches no row, so the second Enter starts nothing and leaves Samba playing.
        EXPECT_EQ(harness.playingRow(), 1);
    }
}

TEST_F(SearchBox, CompactModeRunsNoPassAndIgnoresEnter)
{
    window->look().TrocaModo(1);
    harness.component<QWidget>("paneltopo")->show();  // the box within reach, so the keys below do reach it
    QSignalSpy passes(&window->search(), &Search::buscaFeita);
    box().lineEdit()->setText("samba");
    // Waits until no pause is running, so the results are not empty merely because the pass is yet
    // to come.
    ASSERT_TRUE(waitFor([&] { return !window->search().timerBusca()->isActive(); }));
    EXPECT_TRUE(results().isEmpty());
    pressEnterIn(*box().lineEdit());
    // Outside compact mode Enter would have kept "samba" as a suggestion; a count of 0 shows that
    // it was ignored.
    EXPECT_EQ(box().count(), 0);
    window->look().TrocaModo(0);
}

TEST_F(SearchBox, CompactModeEmptiesTheBoxAsCodeDoesStartingNoPause)
{
    // Leaves text and results in place, so there is something for compact mode to empty.
    search("o");
    ASSERT_FALSE(window->search().timerBusca()->isActive());
    window->look().TrocaModo(1);
    EXPECT_TRUE(box().currentText().isEmpty());
    EXPECT_TRUE(results().isEmpty());
    EXPECT_FALSE(resultList().isVisible());
    EXPECT_FALSE(window->search().timerBusca()->isActive()) << "the box emptied by compact mode starts no pause";
    window->look().TrocaModo(0);
}

TEST_F(SearchBox, ResultsAreCopiedWholeAndClearedWithTheText)
{
    search("o");
    harness.chooseMenuItem("Copiarresultadosdabusca1");
    // The rows with an "o", 2 to 4, in list order. Each ends in CR LF, the last one included.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "/m/song.mp3\r\n/m/SONG.mp3\r\n/m/Choro.mp3\r\n");

    harness.chooseMenuItem("j");
    EXPECT_TRUE(box().currentText().isEmpty());
    EXPECT_TRUE(results().isEmpty());
    EXPECT_FALSE(resultList().isVisible());
    EXPECT_FALSE(harness.component<QWidget>("separadorbusca")->isVisible());
    EXPECT_FALSE(window->search().timerBusca()->isActive()) << "text cleared from code starts no pass";
}

namespace {

// The window opened on a configuration folder that holds saved suggestions.
class SavedSuggestions : public FreshConfigFolder {
protected:
    // Constructed without opening the window, so a test can write its files before it calls
    // open().
    WindowHarness harness;
};

}  // namespace

TEST_F(SavedSuggestions, AreOfferedWhileTheSearchStartsEmpty)
{
    // Has to be written before the window opens, as the suggestions are loaded while it does. Each
    // line is one suggestion.
    writeFile("procura.txt", "samba\r\nchoro\r\n");
    Tfrorv3& window = harness.open();
    const QComboBox* box = harness.component<QComboBox>("procura");
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(1), "choro");
    // Qt makes the first item added to an empty combo box the current one, which would put "samba"
    // into the box as if it had been searched for.
    EXPECT_TRUE(box->currentText().isEmpty());
    EXPECT_FALSE(window.search().timerBusca()->isActive()) << "loading suggestions is no typing";
}

TEST_F(SearchBox, ResultRowsAreNotDrawnWhileAPassFillsThem)
{
    search("samba");
    platform::ListBox* results = &resultList();
    // Grabs only the top strip of the viewport, one row high, where the single result is drawn.
    const auto rowImage = [results] {
        return results->viewport()->grab(QRect(0, 0, results->viewport()->width(), platform::ListBox::RowHeight))
            .toImage();
    };
    const QImage drawn = rowImage();
    // The row as it shows while the next pass lets waiting events through.
    QImage during;
    bool passRunning = false;
    // Queued, so it does not run here but when events are next processed, which the pass started
    // below does while it is running.
    QMetaObject::invokeMethod(
        results,
        [&] {
            passRunning = window->search().Buscando();
            during = rowImage();
        },
        Qt::QueuedConnection);
    QSignalSpy passes(&window->search(), &Search::buscaFeita);
    // Runs the pass directly with the text unchanged, so the same row comes back and the images
    // can be compared.
    window->search().timerBuscaTimer();
    // The pass may end inside the call above, and wait() would then miss a signal already
    // recorded; hence the look at the spy first.
    ASSERT_TRUE(!passes.isEmpty() || passes.wait());
    // Proves that the image was taken in the middle of the pass; taken at another time it would
    // say nothing about drawing.
    ASSERT_TRUE(passRunning);
    ASSERT_FALSE(during.isNull());
    // During the pass the row is its background alone; afterwards its text is back.
    const QRgb background = during.pixel(0, 0);
    bool onlyBackground = true;
    for (int y = 0; y < during.height(); ++y)
        for (int x = 0; x < during.width(); ++x)
            onlyBackground &= during.pixel(x, y) == background;
    EXPECT_TRUE(onlyBackground);
    EXPECT_NE(drawn, during);
    EXPECT_EQ(rowImage(), drawn);
}
