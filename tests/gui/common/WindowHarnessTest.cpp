// The harness every window test stands on: a second start in one process looks like the first
// start of a new process, and what a test set about the surroundings holds for every start and
// for nothing after the test.
#include "FreshConfigFolder.h"
#include "WindowHarness.h"

#include "audio/Audio.h"
#include "common/OrvUtil3.h"
#include "platform/ListBox.h"
#include "player/app/ProcessState.h"
#include "player/window/StartupHooks.h"
#include "player/texts/Texts.h"

#include <QStatusBar>

namespace {

class Harness : public FreshConfigFolder {};

TEST_F(Harness, ASecondStartLooksLikeTheFirstStartOfANewProcess)
{
    WindowHarness harness;
    harness.setSystemTray(true);
    harness.setProgramArguments({});
    harness.open();
    const QString caption = harness.caption();
    const QString idle = harness.statusText();
    harness.chooseMenuItem("English1");
    harness.close();

    Tfrorv3& second = harness.open();
    EXPECT_EQ(harness.caption(), caption) << "the build number is appended once per start";
    EXPECT_EQ(harness.statusText(), idle) << "the texts start Portuguese again";
    // The surroundings hold for every start: the window asks the harness's tray, not the desktop's.
    ASSERT_TRUE(Tfrorv3::TemBandejaDoSistema);
    EXPECT_TRUE(Tfrorv3::TemBandejaDoSistema());
    EXPECT_EQ(platform::Dialogs::instance().messageBox(&second, "?", "", platform::MB_YESNO), platform::IDCANCEL);
    EXPECT_EQ(harness.dialogs().count(ScriptedDialogs::Asked::Kind::MessageBox), 1u)
        << "questions of every start go to the one scripted service";
}

TEST_F(Harness, NothingATestSetOutlivesIt)
{
    {
        WindowHarness harness;
        harness.setProgramFolder(QStringLiteral("/nowhere/"));
        harness.setAudioLibraryVersion(0x0204ABCD);
        harness.open();
        Ingles = false;
    }
    EXPECT_TRUE(Tfrorv3::PastaDoProgramaDeTeste.isEmpty());
    EXPECT_EQ(StartupHooks::ObtemVersaoDoAudio(), audio::GetVersion());
    EXPECT_TRUE(Ingles);
    EXPECT_FALSE(windowIsOpen());
    EXPECT_EQ(dynamic_cast<ScriptedDialogs*>(&platform::Dialogs::instance()), nullptr);
}

TEST_F(Harness, RowsArePlayedAndKeysReachTheFocusedList)
{
    WindowHarness harness;
    harness.openShown();
    harness.setRows(WindowHarness::Page::Music, {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
    EXPECT_EQ(harness.rows(WindowHarness::Page::Music).size(), 3);
    harness.window()->settings().NuncaMudarDeMusica = true;  // the rows name no files: a started row stays the playing one
    harness.playRow(1);
    EXPECT_TRUE(WindowHarness::waitFor([&] { return harness.playingRow() == 1; }));
    EXPECT_TRUE(harness.list(WindowHarness::Page::Music).hasFocus());
    harness.pressKey(Qt::Key_Down);
    EXPECT_EQ(harness.list(WindowHarness::Page::Music).ItemIndex(), 2);
}

}  // namespace
