// Music playback on the real window: the null output runs a fast clock, so tracks of half a
// second end quickly; sound is checked in the WAV output where it matters.
#include "AudioTestSupport.h"
#include "FreshConfigFolder.h"
#include "WindowHarness.h"
#include "common/OrvUtil3.h"
#include "platform/ListBox.h"
#include "player/playback/Playback.h"
#include "player/playback/UnitEQ.h"
#include "player/playback/kivTracker.h"
#include "player/radio/WebRadio.h"
#include "player/texts/Texts.h"
#include "player/window/Tfrorv3.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMimeData>
#include <QTimer>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString Fixture(const char* name, int hz, double seconds = 0.5)
{
    return QString::fromStdString(audiotest::makeTone(name, hz, seconds, "-c:a libmp3lame -b:a 128k"));
}

class MusicPlayback : public FreshConfigFolder {
protected:
    static constexpr auto Music = WindowHarness::Page::Music;
    static constexpr auto Radios = WindowHarness::Page::Radios;
    static constexpr auto Favourites = WindowHarness::Page::Favourites;
    static constexpr auto Folders = WindowHarness::Page::Folders;
    static constexpr auto Played = WindowHarness::Page::Played;

    void SetUp() override
    {
        harness.openShown();
        harness.setRows(Music, {});
        harness.setRows(Played, {});
    }
    void TearDown() override { harness.close(); }

    void fill(const QStringList& entries) { harness.setRows(Music, entries); }

    // Double-clicks a row as the user would and lets the start run.
    void doubleClick(int row) { harness.playRow(row); }

    bool waitForPlaying(int row, int ms = 5000)
    {
        return QTest::qWaitFor([&] { return harness.playingRow() == row && window->playback().temporiza().isActive(); }, ms);
    }

    WindowHarness harness;
    ScriptedDialogs* dialogs = &harness.dialogs();
    Tfrorv3* const& window = harness.window();
};

}  // namespace

TEST_F(MusicPlayback, DoubleClickPlaysTheEntryAndTheDisplaysFollow)
{
    const QString a = Fixture("a440.mp3", 440, 1.2);
    const QString b = Fixture("b660.mp3", 660);
    fill({b, a});
    doubleClick(1);
    ASSERT_TRUE(waitForPlaying(1));
    const QString name = GetDisplayName(a);
    EXPECT_EQ(harness.caption(), NomeDoPrograma + " - (2) " + name);
    EXPECT_EQ(qApp->property("applicationTitle").toString(), "2 - " + name + " - " + NomeDoPrograma);
    EXPECT_EQ(harness.statusText(), "Tone 440 - Tavrino Tests - made by ffmpeg");
    EXPECT_EQ(harness.component<QLabel>("secmax")->text(), "00:01");
    EXPECT_EQ(harness.seekBar().Maximum(), 1);

    harness.clickButton("btStop");
    EXPECT_EQ(harness.playingRow(), -1);
    EXPECT_EQ(harness.caption(), NomeDoPrograma);
    EXPECT_EQ(harness.statusText(), TxtVersaoDev);
    EXPECT_EQ(harness.component<QLabel>("secmax")->text(), RelogioOciosoSegundaParte());
    EXPECT_EQ(harness.seekBar().Value(), 0);  // a maximum of 0 is refused by the slider: it keeps the last one
}

TEST_F(MusicPlayback, TwoRowsWithOneTextInAnyCasePlayTheFirst)
{
    const QString a = Fixture("same.mp3", 440);
    fill({"/elsewhere/x.mp3", a, a.toUpper() == a ? a : a.toUpper(), a});
    harness.list(Music).SetItemIndex(3);
    window->playback().VaiTocar(harness.list(Music).Items().at(3));
    EXPECT_EQ(harness.playingRow(), 1);
}

TEST_F(MusicPlayback, AtTheEndOfATrackTheNextIsChosenByThePlayFlags)
{
    const QStringList tracks = {Fixture("t0.mp3", 300), Fixture("t1.mp3", 400), Fixture("t2.mp3", 500)};
    const struct {
        const char* name;
        bool never, repeatOne, repeatList;
        int start;
        int expectedNext;  // -1: playback stops and the displays go idle
    } cases[] = {
        {"next row", false, false, true, 0, 1},
        {"wraps to the first with repeat list", false, false, true, 2, 0},
        {"stops at the end without it", false, false, false, 2, -1},
        {"repeat one plays the same row again", false, true, true, 1, 1},
        {"never change stops", true, true, true, 0, -1},
    };
    for (const auto& c : cases) {
        fill(tracks);
        harness.setRows(Played, {});
        window->settings().NuncaMudarDeMusica = c.never;
        window->settings().RepetirSelecionada = c.repeatOne;
        window->settings().RepetirTudo = c.repeatList;
        harness.list(Music).SetItemIndex(c.start);
        window->playback().VaiTocar(tracks[c.start]);
        ASSERT_TRUE(waitForPlaying(c.start)) << c.name;
        // The track plays to its end, then the change timer acts.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.rows(Played).isEmpty(); }, 10000)) << c.name;
        EXPECT_EQ(harness.rows(Played), QStringList{tracks[c.start]}) << c.name;
        if (c.expectedNext < 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return harness.playingRow() == -1; }, 3000)) << c.name;
            EXPECT_EQ(harness.caption(), NomeDoPrograma) << c.name;
        } else {
            EXPECT_TRUE(waitForPlaying(c.expectedNext, 3000)) << c.name;
            EXPECT_EQ(harness.list(Music).ItemIndex(), c.expectedNext) << c.name;
        }
        harness.clickButton("btStop");
    }
}

TEST_F(MusicPlayback, RandomOrderCanPickTheRowThatJustEnded)
{
    const QString only = Fixture("only.mp3", 350);
    fill({only});
    window->settings().Aleatorio = true;
    window->settings().RepetirTudo = false;
    window->playback().VaiTocar(only);
    ASSERT_TRUE(waitForPlaying(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.rows(Played).size() == 1; }, 10000));
    // With one row, random order has nothing else to draw: the same row starts again.
    EXPECT_TRUE(waitForPlaying(0, 3000));
    harness.clickButton("btStop");
}

TEST_F(MusicPlayback, UnplayableEntriesAreLoggedAndSkipped)
{
    const QString good = Fixture("good.mp3", 440);
    const QString missing = QDir::tempPath() + "/certainly-missing-file.mp3";
    const QString wma = QString::fromStdString(audiotest::writeFile("broken.wma", "not really a media file"));
    const QString text = QString::fromStdString(audiotest::writeFile("notes.mp3", "plain text, not audio"));
    fill({missing, wma, text, good});
    harness.list(Music).SetItemIndex(0);
    window->playback().VaiTocar(missing);
    ASSERT_TRUE(waitForPlaying(3));
    const QString log = harness.errorListText();
    EXPECT_TRUE(harness.errorListShown());
    EXPECT_TRUE(log.contains(TxtNaoTocou + "\n" + missing + "\n" + TxtPulando + "\n" + TxtArquivoNaoExiste))
        << log.toStdString();
    EXPECT_TRUE(log.contains(TxtNaoTocou + "\n" + wma + "\n" + TxtPulando + "\n" + TxtArquivoWMA)) << log.toStdString();
    EXPECT_TRUE(log.contains(TxtNaoTocou + "\n" + text + "\n" + TxtPulando)) << log.toStdString();
    EXPECT_FALSE(log.contains(text + "\n" + TxtPulando + "\n" + TxtArquivoNaoExiste));
    harness.clickButton("btStop");
}

TEST_F(MusicPlayback, AListWhereNothingPlaysEndsIdleAfterOnePass)
{
    fill({"/nope/a.mp3", "/nope/b.mp3", "/nope/c.mp3"});
    harness.list(Music).SetItemIndex(1);
    window->playback().VaiTocar("/nope/b.mp3");
    EXPECT_EQ(harness.playingRow(), -1);
    EXPECT_FALSE(window->playback().temporiza().isActive());
    EXPECT_EQ(harness.errorListText().count(TxtArquivoNaoExiste), 3);
}

TEST_F(MusicPlayback, StreamAddressesGoToTheRadioUnlessIgnored)
{
    const QString address = "http://radio.example/live";
    fill({address});
    QSignalSpy radio(&window->webRadio(), &WebRadio::radioRequested);

    window->playback().VaiTocar(address);
    EXPECT_TRUE(radio.isEmpty());
    EXPECT_FALSE(harness.list(Radios).Items().containsCaseless(address));
    EXPECT_FALSE(harness.errorListShown()) << "a skipped address is not logged";

    window->settings().IgnorarURLs = false;
    const int before = harness.list(Radios).Count();
    window->playback().VaiTocar(address);
    ASSERT_EQ(radio.size(), 1);
    EXPECT_EQ(harness.list(Radios).Count(), before + 1);
    EXPECT_EQ(harness.list(Radios).ItemIndex(), before);
    EXPECT_EQ(window->playback().ChannelMP3(), 0u);
}

TEST_F(MusicPlayback, KeysPauseStopAndFindThePlayingRow)
{
    const QString a = Fixture("long.mp3", 440, 20);
    fill({Fixture("short.mp3", 300), a});
    harness.list(Music).SetItemIndex(1);
    window->playback().VaiTocar(a);
    ASSERT_TRUE(waitForPlaying(1));
    harness.clickRow(Music, 1);

    harness.pressKey(Qt::Key_Space);
    EXPECT_EQ(audio::ChannelIsActive(window->playback().ChannelMP3()), audio::ACTIVE_PAUSED);
    harness.pressKey(Qt::Key_Space);
    EXPECT_EQ(audio::ChannelIsActive(window->playback().ChannelMP3()), audio::ACTIVE_PLAYING);

    harness.list(Music).SetItemIndex(0);
    harness.pressKey(Qt::Key_F);
    EXPECT_EQ(harness.list(Music).ItemIndex(), 1);

    harness.clickComponent("procura");
    harness.component<QComboBox>("procura")->setEditText("abc");
    harness.pressKey(Qt::Key_Space);
    EXPECT_EQ(audio::ChannelIsActive(window->playback().ChannelMP3()), audio::ACTIVE_PLAYING) << "a space typed in the search box is text";
    harness.pressKey(Qt::Key_Escape);
    EXPECT_EQ(harness.component<QComboBox>("procura")->currentText(), "");
    EXPECT_EQ(harness.playingRow(), 1) << "Esc in the search box only empties it";

    harness.clickRow(Music, 1);
    harness.pressKey(Qt::Key_Escape);
    EXPECT_EQ(harness.playingRow(), -1);
    harness.pressKey(Qt::Key_F);
    EXPECT_EQ(harness.list(Music).ItemIndex(), -1) << "F with nothing loaded clears the selection";
}

TEST_F(MusicPlayback, MediaKeysActAsTheirTableSays)
{
    const QStringList tracks = {Fixture("m0.mp3", 300, 20), Fixture("m1.mp3", 400, 20)};
    fill(tracks);
    const struct {
        const char* name;
        WindowHarness::Page page;
        int command;
        int reply;
        int playingAfter;
    } cases[] = {
        {"play/pause with nothing loaded plays the selected row", Music, Tfrorv3::APPCOMMAND_MEDIA_PLAY_PAUSE, 1, 0},
        {"next acts from any page", Radios, Tfrorv3::APPCOMMAND_MEDIA_NEXTTRACK, 1, 1},
        {"stop does nothing on the radio page", Radios, Tfrorv3::APPCOMMAND_MEDIA_STOP, 1, 1},
        {"previous acts from any page", Favourites, Tfrorv3::APPCOMMAND_MEDIA_PREVIOUSTRACK, 1, 0},
        {"stop on the music page", Music, Tfrorv3::APPCOMMAND_MEDIA_STOP, 1, -1},
        {"another command is not handled", Music, 8, 0, -1},
    };
    harness.list(Music).SetItemIndex(0);
    for (const auto& c : cases) {
        harness.showPage(c.page);
        EXPECT_EQ(window->WMAppCommand(c.command), c.reply) << c.name;
        EXPECT_EQ(harness.playingRow(), c.playingAfter) << c.name;
    }
    harness.showPage(Music);
    window->playback().VaiTocar(tracks[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio::ChannelGetPosition(window->playback().ChannelMP3(), audio::POS_BYTE) > 0; }, 3000));
    window->WMAppCommand(Tfrorv3::APPCOMMAND_MEDIA_PLAY_PAUSE);
    EXPECT_EQ(audio::ChannelIsActive(window->playback().ChannelMP3()), audio::ACTIVE_PAUSED) << "past its first byte the key pauses";
    harness.clickButton("btStop");
}

TEST_F(MusicPlayback, TogglesShowTheirStateInBold)
{
    const struct {
        const char* button;
        bool* flag;
    } toggles[] = {
        {"btRepetir", &window->settings().RepetirSelecionada},
        {"btRepetirTudo", &window->settings().RepetirTudo},
        {"btAleatorio", &window->settings().Aleatorio},
    };
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.button);
        auto* button = harness.component<QAbstractButton>(t.button);
        const bool before = *t.flag;
        harness.clickButton(t.button);
        EXPECT_EQ(*t.flag, !before);
        EXPECT_EQ(button->font().bold(), *t.flag);
        harness.clickButton(t.button);
        EXPECT_EQ(button->font().bold(), before);
    }
}

TEST_F(MusicPlayback, DraggingThePlayingRowMovesTheMarkOtherDragsLeaveItOnItsEntry)
{
    fill({"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3", "/e.mp3"});
    platform::ListBox* list = &harness.list(Music);
    auto drag = [&](int from, int to) { harness.dragRow(Music, from, to); };

    harness.setPlayingRow(1);
    drag(1, 4);
    EXPECT_EQ(list->Items().at(4), "/b.mp3");
    EXPECT_EQ(harness.playingRow(), 4);

    harness.setPlayingRow(2);
    drag(0, 3);
    EXPECT_EQ(list->Items().at(3), "/a.mp3");
    EXPECT_EQ(harness.playingRow(), 1) << "the mark stays on its entry";

    // A drag that starts below the last row moves nothing.
    const QStringList before = list->Items().items();
    drag(-1, 0);
    EXPECT_EQ(list->Items().items(), before);
}

TEST_F(MusicPlayback, RightClickBelowTheRowsClearsTheSelectionAndTheMenuFollows)
{
    fill({"/a.mp3", "/b.mp3"});
    harness.showPage(Music);
    harness.list(Music).SetItemIndex(1);
    QMenu* menu = harness.openMainMenu();
    ASSERT_NE(menu, nullptr);
    QAction* current = harness.component<QMenu>("Msicaatual1")->menuAction();
    EXPECT_TRUE(current->isVisible());
    menu->hide();

    QTest::mousePress(harness.list(Music).viewport(), Qt::RightButton, {}, QPoint(5, harness.list(Music).viewport()->height() - 2));
    EXPECT_EQ(harness.list(Music).ItemIndex(), -1);
    ASSERT_EQ(harness.openMainMenu(), menu);
    EXPECT_FALSE(current->isVisible());
    EXPECT_FALSE(harness.component<QAction>("sepmusatual")->isVisible());
    menu->hide();

    QTest::mousePress(harness.list(Music).viewport(), Qt::RightButton, {},
                      harness.list(Music).visualRect(harness.list(Music).model()->index(0, 0)).center());
    EXPECT_EQ(harness.list(Music).ItemIndex(), 0);
}

TEST_F(MusicPlayback, DropsFromOutsideTheListAreRefused)
{
    EXPECT_TRUE(harness.list(Music).acceptsOwnDrops());
    EXPECT_TRUE(harness.list(Favourites).acceptsOwnDrops());
    EXPECT_FALSE(harness.list(Played).acceptsOwnDrops());
    EXPECT_FALSE(harness.list(Folders).acceptsOwnDrops());
    QMimeData data;
    data.setText("/x.mp3");
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(harness.list(Music).viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted()) << "a drag that did not start in the list";
}

TEST_F(MusicPlayback, ALaterPlayRequestReplacesTheTrackWithoutASecondStream)
{
    const QString first = Fixture("first.mp3", 300, 5);
    const QString second = Fixture("second.mp3", 500, 5);
    fill({first, second});
    // The second request is already waiting among the pending events when the first is made.
    QTimer::singleShot(0, window, [&] { window->playback().VaiTocar(second); });
    window->playback().VaiTocar(first);
    const audio::HSTREAM replaced = window->playback().ChannelMP3();
    ASSERT_TRUE(waitForPlaying(1));
    EXPECT_FALSE(audio::ChannelIsActive(replaced)) << "the first track's stream is freed";
    const audio::HSTREAM playing = window->playback().ChannelMP3();
    EXPECT_EQ(harness.statusText(), "Tone 500 - Tavrino Tests - made by ffmpeg");
    harness.clickButton("btStop");
    EXPECT_FALSE(audio::ChannelIsActive(playing)) << "the stream that played is freed on stop";
}

TEST_F(MusicPlayback, VolumeAndSeekingReachTheOutput)
{
    const QString a = Fixture("seek.mp3", 440, 20);
    fill({a});
    harness.component<QSlider>("barraVolume")->setValue(50);
    EXPECT_FLOAT_EQ(audio::GetVolume(), 0.5f);
    (void)audio::SetVolume(1.0f);
    window->playback().VaiTocar(a);
    ASSERT_TRUE(waitForPlaying(0));
    EXPECT_FLOAT_EQ(audio::GetVolume(), 0.5f) << "a new track takes the bar's volume";

    harness.seekTo(12);
    EXPECT_GE(window->playback().EmSegundos(1, window->playback().ChannelMP3()), 12);
    EXPECT_LT(window->playback().EmSegundos(1, window->playback().ChannelMP3()), 14);
    harness.clickButton("btStop");
}

TEST_F(MusicPlayback, EnterPlaysDeletePlayingRowStopsFirstThePointerTakesTheFocus)
{
    const QString a = Fixture("keys.mp3", 440, 20);
    fill({"/x/zero.mp3", a, "/x/two.mp3"});
    harness.showPage(Music);
    harness.clickRow(Music, 1);
    harness.pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitForPlaying(1));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    harness.clickComponent("procura");
    ASSERT_NE(QApplication::focusWidget(), &harness.list(Music));
    QApplication::sendEvent(&harness.list(Music), &enter);
    EXPECT_EQ(QApplication::focusWidget(), &harness.list(Music));

    harness.pressKey(Qt::Key_Delete);
    EXPECT_EQ(harness.playingRow(), -1) << "deleting the playing row stops it first";
    EXPECT_EQ(harness.rows(Music), (QStringList{"/x/zero.mp3", "/x/two.mp3"}));
    EXPECT_EQ(harness.list(Music).ItemIndex(), 0);
}

TEST_F(MusicPlayback, TheEqButtonPlacesTheEqualizerBesideTheWindowAndShowsItsStateInBold)
{
    auto* eq = harness.component<TfrmEqualizador>("frmEqualizador");
    auto* button = harness.component<QAbstractButton>("btEq");
    ASSERT_TRUE(eq && button);
    const int eqWidth = eq->frameGeometry().width();
    window->move(600, 50);
    harness.clickButton("btEq");
    EXPECT_TRUE(eq->isVisible());
    EXPECT_EQ(eq->x(), window->x() - eqWidth - 5);
    EXPECT_EQ(eq->y(), window->y());
    EXPECT_TRUE(button->font().bold());

    harness.clickButton("btEq");
    EXPECT_FALSE(eq->isVisible());
    EXPECT_FALSE(button->font().bold());

    // Too close to the screen's left edge: only the top follows the window.
    eq->move(7, 7);
    window->move(100, 80);
    harness.clickButton("btEq");
    EXPECT_EQ(eq->x(), 7);
    EXPECT_EQ(eq->y(), window->y());
    eq->close();
    EXPECT_FALSE(button->font().bold()) << "closing the equalizer itself makes the caption regular";
}
