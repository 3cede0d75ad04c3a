// Keys of the main window as the desktop delivers them: every key and click goes to the window's
// native window and takes Qt's own road to the focused control (shortcuts, focus proxies, the
// window's key preview), after a start in normal mode and after a start in compact mode.
#include "FreshConfigFolder.h"
#include "GuiWait.h"
#include "WindowHarness.h"

#include "platform/ListBox.h"
#include "player/playback/Playback.h"
#include "player/search/Search.h"
#include "player/texts/Texts.h"
#include "player/window/Tfrorv3.h"
#include "player/window/WindowLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

class WindowKeys : public FreshConfigFolder {
protected:
    static constexpr auto Music = WindowHarness::Page::Music;

    // Starts the player as a user's saved settings and music list would.
    void start(int mode)
    {
        writeFile(QStringLiteral("orv3config.orv"), QStringLiteral("[orv3]\r\nen=0\r\nmodo=%1\r\n").arg(mode).toUtf8());
        writeFile(QStringLiteral("playlist.orv3"), "/m/Alpha.mp3\r\n/m/BETA_TWO.mp3\r\n/m/Bossa.mp3\r\n");
        harness.openShown();
        window->settings().NuncaMudarDeMusica = true;  // the fixtures name no real files: a started row stays the playing one
        window->DefineIntervaloBusca(1);
    }

    QComboBox* searchBox() const { return harness.component<QComboBox>("procura"); }
    QMenu* mainMenu() const { return harness.component<QMenu>("menuzinpop"); }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { harness.pressKey(key, modifiers); }
    void type(const QString& text) { harness.typeText(text); }
    QPoint inWindow(const QWidget* w, QPoint point) const { return w->mapTo(window, point); }
    void clickRow(int row, Qt::MouseButton button = Qt::LeftButton) { harness.clickRow(Music, row, button); }
    QPoint rowCentre(int row) const
    {
        return harness.list(Music).visualRect(harness.list(Music).model()->index(row, 0)).center();
    }
    // F1 back to the full window, as a user of a compact start does.
    void backToFullWindow()
    {
        press(Qt::Key_F1);
        ASSERT_FALSE(window->look().ModoCompacto());
        ASSERT_TRUE(harness.list(Music).isVisible());
    }

    WindowHarness harness;
    ScriptedDialogs& dialogs = harness.dialogs();
    Tfrorv3* const& window = harness.window();
};

class KeysOnTheMusicList : public WindowKeys, public ::testing::WithParamInterface<int> {};

}  // namespace

// After a click on a track the music list has the focus; the window's keys act on it whatever
// mode the player started in.
TEST_P(KeysOnTheMusicList, SpaceFJAndWActAfterAClickOnATrack)
{
    start(GetParam());
    if (GetParam() == 1)
        backToFullWindow();

    struct Case {
        const char* name;
        int key;
        std::function<bool()> acted;
    };
    QSignalSpy pauses(harness.component<QAbstractButton>("btPause"), &QAbstractButton::clicked);
    harness.setPlayingRow(2);
    const std::vector<Case> cases = {
        {"Space pauses", Qt::Key_Space, [&] { return pauses.count() == 1; }},
        {"F selects the playing row", Qt::Key_F, [&] { return harness.list(Music).ItemIndex() == 2; }},
        // The control that takes the next keys: after the frame changed the application may count
        // no window as active, while the desktop still sends this one its keys.
        {"J goes to the search box", Qt::Key_J, [&] { return window->focusWidget() == searchBox(); }},
        {"W goes to the search box", Qt::Key_W, [&] { return window->focusWidget() == searchBox(); }},
    };
    for (const Case& c : cases) {
        clickRow(0);
        ASSERT_EQ(harness.list(Music).ItemIndex(), 0) << c.name;
        ASSERT_EQ(window->focusWidget(), &harness.list(Music)) << c.name;
        press(c.key);
        EXPECT_TRUE(c.acted()) << c.name;
    }
    // What follows W is typed into the box, and only that.
    type(QStringLiteral("bo"));
    EXPECT_EQ(searchBox()->currentText(), QStringLiteral("bo"));
}

INSTANTIATE_TEST_SUITE_P(NormalAndCompactStart, KeysOnTheMusicList, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "NormalStart" : "CompactStart"; });

TEST_F(WindowKeys, JOrWAtAFreshStartMovesTheFocusWithoutTypingIntoTheBox)
{
    for (int key : {Qt::Key_J, Qt::Key_W}) {
        harness.close();
        start(0);  // nothing clicked
        press(key);
        EXPECT_EQ(QApplication::focusWidget(), searchBox()) << key;
        EXPECT_EQ(searchBox()->currentText(), QString()) << key;
    }
}

TEST_F(WindowKeys, EnterInTheSearchBoxKeepsTheSuggestionAndPlaysTheResult)
{
    start(0);
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::KeypadModifier}) {
        const int key = modifiers == Qt::NoModifier ? Qt::Key_Return : Qt::Key_Enter;
        harness.setPlayingRow(-1);
        press(Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(QApplication::focusWidget(), searchBox());
        QSignalSpy passes(&window->search(), &Search::buscaFeita);
        type(QStringLiteral("beta two"));
        ASSERT_TRUE(waitFor([&] { return !passes.isEmpty() && !window->search().BuscaPendente(); }));
        ASSERT_EQ(harness.component<platform::ListBox>("resultadoBusca")->Items().items(), QStringList{"/m/BETA_TWO.mp3"});
        const int suggestions = searchBox()->count();

        press(key, modifiers);
        EXPECT_EQ(harness.playingRow(), 1) << key;
        EXPECT_EQ(searchBox()->count(), suggestions + 1) << key;
        EXPECT_EQ(searchBox()->itemText(searchBox()->count() - 1), QStringLiteral("beta two")) << key;
        window->search().LimpaBusca();
    }
}

TEST_F(WindowKeys, CtrlCCopiesTheTrackNameWhateverTheMainMenuShowedLast)
{
    start(0);
    QApplication::clipboard()->clear();
    // The main menu opened below the last row, with no row selected, then closed with Esc.
    const QPoint belowTheRows = rowCentre(2) + QPoint(0, 5 * harness.list(Music).visualRect(harness.list(Music).model()->index(0, 0)).height());
    clickRow(2);
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, inWindow(harness.list(Music).viewport(), belowTheRows));
    ASSERT_TRUE(waitFor([&] { return mainMenu()->isVisible(); }));
    ASSERT_EQ(harness.list(Music).ItemIndex(), -1);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !mainMenu()->isVisible(); }));

    clickRow(2);
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Bossa.mp3"));
}

// Keys whose effect shows only inside the process: the tray that hides the window (no tray on the
// virtual display of the end-to-end run) and the emptied search box.
TEST_F(WindowKeys, F5HidesTheWindowInTheTrayAndEscEmptiesTheSearchBox)
{
    harness.setSystemTray(true);
    start(0);
    press(Qt::Key_F, Qt::ControlModifier);
    type(QStringLiteral("bossa"));
    press(Qt::Key_Escape);
    EXPECT_EQ(searchBox()->currentText(), QString());

    press(Qt::Key_F5);
    EXPECT_FALSE(window->isVisible());
}

// A list with no selected row still shows its caret row. The keys that move the caret select the
// row they land on, also when the caret cannot move further (Home on the first row), so Enter
// then plays it, as in any list box.
TEST_F(WindowKeys, MovingKeysSelectTheCaretRowOfAListWithoutSelection)
{
    start(0);
    const struct {
        int clicked;
        int key;
        int selected;
    } cases[] = {
        {0, Qt::Key_Home, 0}, {0, Qt::Key_Up, 0},   {0, Qt::Key_PageUp, 0},   {0, Qt::Key_Down, 1},
        {2, Qt::Key_End, 2},  {2, Qt::Key_Down, 2}, {2, Qt::Key_PageDown, 2}, {2, Qt::Key_Up, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QTest::toString(QKeySequence(c.key)));
        harness.setPlayingRow(-1);
        clickRow(c.clicked);
        press(Qt::Key_F);  // nothing plays: the list loses its selection, the caret stays
        ASSERT_EQ(harness.list(Music).ItemIndex(), -1);
        ASSERT_EQ(QApplication::focusWidget(), &harness.list(Music));

        press(c.key);
        EXPECT_EQ(harness.list(Music).ItemIndex(), c.selected);
        press(Qt::Key_Return);
        EXPECT_EQ(harness.playingRow(), c.selected);
    }
}
