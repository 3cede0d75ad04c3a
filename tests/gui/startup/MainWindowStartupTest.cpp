// The main window's start-up, hand-over and closing, driven on the real window.
#include "FreshConfigFolder.h"
#include "WindowHarness.h"

#include "common/OrvUtil3.h"
#include "player/lists/FolderScans.h"
#include "player/lists/Lists.h"
#include "player/playback/UnitEQ.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class MainWindowStartup : public FreshConfigFolder {
protected:
    // The texts of the message boxes shown so far.
    QStringList messages() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Asked& a : harness.dialogs().asked)
            if (a.kind == ScriptedDialogs::Asked::Kind::MessageBox)
                texts << a.text;
        return texts;
    }

    WindowHarness harness;
};

std::vector<uint8_t> Bytes(const char* data, size_t size) { return std::vector<uint8_t>(data, data + size); }

}  // namespace

TEST_F(MainWindowStartup, CaptionCarriesTheBuildNumberAndTheLetterA)
{
    Tfrorv3& window = harness.open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Orv Tavrino " TAVRINO_BUILD_NUMBER "a"));
    EXPECT_EQ(window.pos(), QPoint(112, 96));
    EXPECT_NE(harness.component<TfrmEqualizador>("frmEqualizador"), nullptr);
    EXPECT_FALSE(window.ParouNoTesteDeVersao());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MainWindowStartup, OnlyVersion24OfTheAudioLibraryIsAccepted)
{
    const struct {
        uint32_t version;
        bool accepted;
    } cases[] = {{0x02040000, true}, {0x0204FFFF, true}, {0x02030000, false}, {0x02050000, false}};
    for (const auto& c : cases) {
        harness.setAudioLibraryVersion(c.version);
        harness.dialogs().asked.clear();
        Tfrorv3& window = harness.open();
        EXPECT_EQ(window.ParouNoTesteDeVersao(), !c.accepted) << std::hex << c.version;
        if (c.accepted) {
            EXPECT_TRUE(messages().isEmpty());
        } else {
            EXPECT_EQ(messages(), QStringList{"An incorrect version of the audio library was loaded"});
            EXPECT_EQ(harness.component<TfrmEqualizador>("frmEqualizador"), nullptr) << "start-up ends at the test";
        }
    }
}

TEST_F(MainWindowStartup, HandedOverBlocksAreReadWithinTheirLengthOnly)
{
    const struct {
        const char* name;
        uint32_t tag;
        std::vector<uint8_t> block;
        uint32_t reply;
        QStringList added;
    } cases[] = {
        {"two texts", TAG_COPYDATA, Bytes("/a.mp3\0/b c.mp3\0\0", 18), 1, {"/a.mp3", "/b c.mp3"}},
        {"no arguments", TAG_COPYDATA, Bytes("\0", 1), 1, {}},
        {"empty block", TAG_COPYDATA, {}, 1, {}},
        {"first byte zero", TAG_COPYDATA, Bytes("\0/a.mp3\0\0", 9), 1, {}},
        {"last text without its zero", TAG_COPYDATA, Bytes("/a.mp3\0/tail", 12), 1, {"/a.mp3", "/tail"}},
        {"wrong tag", TAG_COPYDATA + 1, Bytes("/a.mp3\0\0", 8), 0, {}},
    };
    Tfrorv3& window = harness.open();
    for (const auto& c : cases) {
        QSignalSpy adds(&window.lists(), &Lists::addMusicaRequested);
        EXPECT_EQ(window.WMCopyData(c.tag, c.block), c.reply) << c.name;
        EXPECT_TRUE(adds.isEmpty()) << c.name << ": the answer comes before any adding";
        ASSERT_TRUE(harness.waitFor([&] { return !window.EntregasPendentes(); })) << c.name;
        QStringList added;
        for (const auto& call : adds) {
            added << call.at(0).toString();
            EXPECT_EQ(call.at(1).toInt(), 2) << c.name;
        }
        EXPECT_EQ(added, c.added) << c.name;
    }
}

// Starts handed over while the texts before them wait (a question is open) are held in memory:
// long texts fill that room as surely as many short ones do.
TEST_F(MainWindowStartup, TextsWaitingToBeAddedStayWithinABoundOfMemory)
{
    Tfrorv3& window = harness.open();
    std::vector<uint8_t> block(1u << 20, 'a');
    block.front() = '/';
    block.push_back(0);
    int taken = 0;
    while (taken < 100 && window.WMCopyData(TAG_COPYDATA, block) == 1)
        ++taken;
    EXPECT_LT(taken, 100) << "a hundred megabytes of waiting texts were all taken";
    EXPECT_GT(taken, 2) << "a few starts of the longest command lines still fit";

    // Once the waiting texts are added, later starts are taken again.
    ASSERT_TRUE(harness.waitFor([&] { return !window.EntregasPendentes(); }, 30000));
    EXPECT_EQ(window.WMCopyData(TAG_COPYDATA, block), 1u);
    ASSERT_TRUE(harness.waitFor([&] { return !window.EntregasPendentes(); }, 30000));
}

// One start may hand over a great many files. The window is served while they are added, not
// once they all are, and a start handed over meanwhile is added after the last of them.
TEST_F(MainWindowStartup, ManyFilesOfOneStartAreAddedInTurnsAllAndInOrder)
{
    Tfrorv3& window = harness.open();
    constexpr int many = 50000;
    std::vector<uint8_t> block;
    QStringList expected;
    for (int i = 0; i < many; ++i) {
        const QByteArray text = "/h/" + QByteArray::number(i) + ".mp3";
        block.insert(block.end(), text.begin(), text.end());
        block.push_back(0);
        expected << QString::fromLatin1(text);
    }
    block.push_back(0);
    const std::vector<uint8_t> later = Bytes("/h/later.mp3\0\0", 14);
    expected << QStringLiteral("/h/later.mp3");

    QSignalSpy adds(&window.lists(), &Lists::addMusicaRequested);
    qsizetype addedWhenServed = -1;
    // The later start comes through the event loop once the adding has begun.
    const QMetaObject::Connection begun =
        QObject::connect(&window.lists(), &Lists::addMusicaRequested, &window, [&] {
            if (addedWhenServed >= 0)
                return;
            addedWhenServed = 0;
            QMetaObject::invokeMethod(
                &window,
                [&] {
                    addedWhenServed = adds.size();
                    EXPECT_EQ(window.WMCopyData(TAG_COPYDATA, later), 1u);
                },
                Qt::QueuedConnection);
        });
    ASSERT_EQ(window.WMCopyData(TAG_COPYDATA, block), 1u);
    const bool allAdded = harness.waitFor([&] { return !window.EntregasPendentes(); }, 60000);
    QObject::disconnect(begun);
    ASSERT_TRUE(allAdded);
    EXPECT_GT(addedWhenServed, 0);
    EXPECT_LT(addedWhenServed, many) << "the window waited for all of one start's files";
    QStringList added;
    for (const auto& call : adds)
        added << call.at(0).toString();
    EXPECT_EQ(added, expected);
}

TEST_F(MainWindowStartup, CommandLineArgumentsGoToTheAddRoutineInOrder)
{
    Tfrorv3& window = harness.open();
    QSignalSpy adds(&window.lists(), &Lists::addMusicaRequested);
    window.ProcessaLinhaDeComando({"/x/one.mp3", "/x/list.orv3"});
    ASSERT_EQ(adds.size(), 2);
    EXPECT_EQ(adds.at(0).at(0).toString(), "/x/one.mp3");
    EXPECT_EQ(adds.at(1).at(0).toString(), "/x/list.orv3");
    EXPECT_EQ(adds.at(1).at(1).toInt(), 1);

    adds.clear();
    window.ProcessaLinhaDeComando({"/x/missing.ORV3"});
    EXPECT_TRUE(adds.isEmpty()) << "a single playlist goes to the playlist loader, by its extension";
}

TEST_F(MainWindowStartup, TheCloseButtonHidesUnlessQuittingOnCloseIsChosen)
{
    harness.setSystemTray(true);
    Tfrorv3& window = harness.open();
    window.show();
    ASSERT_FALSE(window.settings().SairAoFechar);
    bool canClose = true;
    window.FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    EXPECT_FALSE(window.folderScans().SaindoDoPrograma());
    EXPECT_FALSE(window.isVisible());

    harness.chooseMenuItem("sairnoxmenu");
    EXPECT_TRUE(window.settings().SairAoFechar);
    canClose = false;
    window.FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(window.folderScans().SaindoDoPrograma());
    harness.chooseMenuItem("sairnoxmenu");
    EXPECT_FALSE(window.settings().SairAoFechar);
}
