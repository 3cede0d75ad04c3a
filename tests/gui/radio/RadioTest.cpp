// The radio page on the real window against scripted stations on loopback: connecting, buffering,
// names, titles, the retry, stops at every moment, and recording across reconnections.
#include "AudioTestSupport.h"
#include "LoopbackServer.h"
#include "MainWindowFixture.h"
#include "Stations.h"
#include "common/OrvUtil3.h"
#include "platform/ListBox.h"
#include "player/playback/EffectChain.h"
#include "player/playback/Playback.h"
#include "player/playback/SharedOutput.h"
#include "player/radio/RadioShared.h"
#include "player/radio/WebRadio.h"
#include "player/texts/Texts.h"
#include "player/window/Tfrorv3.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

using namespace std::chrono_literals;
using nettest::LoopbackServer;
using nettest::Peer;
using nettest::StationScript;

// The tone is made on the first call and kept for the life of the process, so later tests share
// it. At 128 kbit/s its 20 s are 16000 bytes a second, about 320000 bytes in all. The encoder
// options leave out the ID3v2 tag and the Xing header, so pieces cut from it hold just audio
// frames and can be compared byte for byte with what was recorded.
const std::string& mp3Bytes()
{
    static const std::string bytes = audiotest::readFile(
        audiotest::makeTone("radio-440.mp3", 440, 20, "-c:a libmp3lame -b:a 128k -id3v2_version 0 -write_xing 0"));
    return bytes;
}

// Builds the script of a station that serves a slice of the tone, or the whole tone without
// arguments. A start past the end makes substr throw, while a length that is too large is cut at
// the end. Each caller gets its own copy and may change headers, pace or ending before serving it.
StationScript mp3Station(size_t from = 0, size_t bytes = std::string::npos)
{
    StationScript s;
    s.statusLine = "ICY 200 OK";
    s.headers = {"content-type:audio/mpeg", "icy-name:Loopback FM", "icy-br:128"};
    // A title block follows each 8000 bytes of audio, which is half a second at 128 kbit/s. Blocks
    // 0 to 23 hold the first title, so the second one first comes after 25 x 8000 = 200000 bytes,
    // or 12.5 s of sound.
    s.metaint = 8000;
    s.audio = mp3Bytes().substr(from, bytes);
    // A Latin-1 title first, then one holding a ";".
    for (int i = 0; i < 60; ++i)
        s.metas.push_back(i < 24 ? "StreamTitle='Can\xe7\xe3o \xfanica';StreamUrl='';" : "StreamTitle='Rock; Roll';");
    return s;
}

// Connect threads of any window: they may outlive the window that started them.
bool connectThreadRuns() { return WebRadio::connectThreadsRunning() > 0; }

// Gives each test empty radio and music lists and a log of the statuses the radio reports. Most
// checks wait for playing() together with !connectThreadRuns(), because sound may already be heard
// while the connect thread still has work to finish.
class Radio_ : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mp3Bytes().empty());
        harness.setRows(WindowHarness::Page::Radios, {});
        harness.setRows(WindowHarness::Page::Music, {});
        // The window is the context object, so Qt drops this connection when the window is
        // destroyed, and the handler runs in the window's thread. That is why statuses needs no
        // lock although the radio works with other threads.
        QObject::connect(&window->webRadio(), &WebRadio::radioStatusHandled, window,
                         [this](int code, const QString& text) { statuses.push_back({code, text}); });
    }
    void TearDown() override
    {
        // A test may have closed the window itself, so the pointer is checked first. The radio is
        // stopped before the close to end a connection that is still being made.
        if (window)
            window->webRadio().ParaRadio();
        // The count of connect threads covers the whole process. A thread left running here would
        // make the next test's wait for !connectThreadRuns() depend on this test's station.
        harness.close();
        // The next test starts with no connect thread left over.
        EXPECT_TRUE(waitFor([] { return !connectThreadRuns(); }, 5000));
    }

    // Replaces the rows of the radio page, so row numbers in a test are positions in the list
    // given here.
    void stations(const QStringList& addresses) { harness.setRows(WindowHarness::Page::Radios, addresses); }
    platform::ListBox& radioList() const { return harness.list(WindowHarness::Page::Radios); }

    void clickRow(int row)
    {
        harness.showPage(WindowHarness::Page::Radios);
        harness.clickRow(WindowHarness::Page::Radios, row);
    }

    void doubleClick(int row)
    {
        harness.showPage(WindowHarness::Page::Radios);
        harness.doubleClickRow(WindowHarness::Page::Radios, row);
    }

    // Counts how often a status code was reported since the test began or last cleared statuses.
    // Each comparison adds 0 or 1.
    int count(int code) const
    {
        int n = 0;
        for (const auto& s : statuses)
            n += s.first == code;
        return n;
    }
    // The radio stream, read as the workers write it: under the radio's lock.
    audio::HSTREAM radioStream() const { return window->webRadio().chanorv3(); }
    // A handle of 0 means there is no stream and counts as not playing. A stream that exists but
    // is still filling its buffer does not count either, since just ACTIVE_PLAYING is accepted.
    bool playing() const { return radioStream() && audio::ChannelIsActive(radioStream()) == audio::ACTIVE_PLAYING; }

    bool recordingLabelShown() const { return harness.component<QLabel>("labelGravando")->isVisible(); }
    QCheckBox* neverInterrupt() const { return harness.component<QCheckBox>("chkNuncaPararGrava"); }

    // Code and text of each report in order of arrival. The first entry shows how a connection
    // began, and the texts keep what the label showed for a moment.
    std::vector<std::pair<int, QString>> statuses;
};

}  // namespace

// Follows one station from the double-click to the stop and checks the labels, caption and status
// line on the way. The station is in row 1, behind an address that is not used, so a playing row
// of 1 cannot be mistaken for a default of 0.
TEST_F(Radio_, AStationConnectsBuffersNamesItselfAndPlays)
{
    // The usual burst of a few seconds, then real time, so titles arrive in their order while it plays.
    const StationScript script = mp3Station();
    LoopbackServer server([&script](Peer& peer) {
        // An empty head means the peer went away without sending a request, so there is nothing to
        // answer.
        if (peer.readHead().empty())
            return;
        const std::string wire = nettest::icyWire(script.audio, script.metaint, script.metas);
        std::string head = script.statusLine + "\r\n";
        for (const auto& line : script.headers)
            head += line + "\r\n";
        // The header has to name the same interval that icyWire used to place the titles. With
        // another number the player would take title bytes for audio.
        head += "icy-metaint:" + std::to_string(script.metaint) + "\r\n\r\n";
        // The burst holds at most 21 blocks of 8000 audio bytes, all with the first title. The
        // change of title comes after 200000 bytes of audio and so falls in the part sent at
        // real-time pace.
        const size_t burst = 170000;
        if (!peer.send(head) || !peer.send(std::string_view(wire).substr(0, burst)))
            return;
        // 4000 bytes every 250 ms are 16000 bytes a second, exactly the 128 kbit/s of the tone. A
        // send or pause that fails means the player has hung up, and the handler ends.
        for (size_t at = burst; at < wire.size(); at += 4000) {
            if (!peer.pause(250ms) || !peer.send(std::string_view(wire).substr(at, 4000)))
                return;
        }
        // Closing the connection here would count as a drop and arm the retry, which would change
        // the labels under the checks below.
        peer.holdOpen();
    });
    stations({"http://elsewhere.invalid/x", QString::fromStdString(server.url("/live"))});
    harness.showPage(WindowHarness::Page::Music);
    doubleClick(1);
    // The wait needs both conditions: the labels checked next are filled in while connecting, so
    // they are read once the connect thread has gone.
    ASSERT_TRUE(waitFor([&] { return playing() && !connectThreadRuns(); }, 20000));

    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front().first, WebRadio::RS_CONECTANDO);
    EXPECT_GE(count(WebRadio::RS_BUFFER), 1);
    const auto buffer = std::find_if(statuses.begin(), statuses.end(), [](auto& s) { return s.first == WebRadio::RS_BUFFER; });
    EXPECT_TRUE(buffer->second.startsWith(QStringLiteral("armazenando em buffer... "))) << buffer->second.toStdString();
    // The text must end in a single percent sign. A doubled one would be a format escape that
    // reached the label.
    EXPECT_TRUE(buffer->second.endsWith(QStringLiteral("%")) && !buffer->second.endsWith(QStringLiteral("%%")));
    EXPECT_EQ(harness.radioLines().name, QStringLiteral("Loopback FM"));
    EXPECT_EQ(harness.caption(), NomeDoPrograma + QStringLiteral(" - Loopback FM"));
    EXPECT_EQ(qApp->property("applicationTitle").toString(), QStringLiteral("Loopback FM - ") + NomeDoPrograma);
    EXPECT_EQ(harness.radioLines().rate, QStringLiteral("bitrate: 128"));
    EXPECT_EQ(harness.statusText(), QStringLiteral("Tipo do canal: MPEG layer 3"));
    EXPECT_TRUE(harness.pageShown(WindowHarness::Page::Radios));
    EXPECT_EQ(window->webRadio().RadioQTaTocando(), 1);
    EXPECT_EQ(window->webRadio().ExtensaoGravacao(), QStringLiteral(".mp3"));
    // The title in Latin-1 shows in the right letters; later a title holding ";" is not cut.
    EXPECT_TRUE(waitFor([&] { return harness.radioLines().title == QStringLiteral("Canção única"); }, 10000))
        << harness.radioLines().title.toStdString();
    EXPECT_TRUE(waitFor([&] { return harness.radioLines().title == QStringLiteral("Rock; Roll"); }, 15000))
        << harness.radioLines().title.toStdString();

    // The stop must undo what the start showed: stream handle, playing row, name, title and
    // caption all go back to their idle values.
    harness.clickButton("btPararRadio");
    EXPECT_EQ(radioStream(), 0u);
    EXPECT_EQ(window->webRadio().RadioQTaTocando(), -1);
    EXPECT_EQ(harness.radioLines().name, TxtParado);
    EXPECT_TRUE(harness.radioLines().title.isEmpty());
    EXPECT_EQ(harness.caption(), NomeDoPrograma);
}

// Each round has a station whose name header differs from icy-name just in its letter case. The
// name label then keeps the last buffering text, although the station plays normally.
TEST_F(Radio_, OnlyTheExactLowerCaseNameLineNamesTheStation)
{
    for (const char* line : {"Icy-Name:Upper", "ICY-NAME:Shout"}) {
        StationScript script = mp3Station();
        // Replacing the whole header list also drops the bit rate line, which is what the check of
        // the rate label relies on.
        script.headers = {"content-type:audio/mpeg", line};
        LoopbackServer server(nettest::station(script));
        stations({QString::fromStdString(server.url("/live"))});
        // Each round begins with an empty log, so reports of the previous station are not mixed
        // with those of this one.
        statuses.clear();
        doubleClick(0);
        ASSERT_TRUE(waitFor([&] { return playing() && !connectThreadRuns(); }, 20000)) << line;
        EXPECT_TRUE(harness.radioLines().name.startsWith(QStringLiteral("armazenando em buffer... "))) << line;
        EXPECT_EQ(harness.radioLines().rate, QStringLiteral("ICY 200 OK")) << "no bit rate line: the status line stays";
        // The server is destroyed at the end of this round. Stopping first and waiting for the
        // thread keeps its closing from being taken for a dropped station.
        window->webRadio().ParaRadio();
        ASSERT_TRUE(waitFor([] { return !connectThreadRuns(); }));
    }
}

// The first connection gets 40000 bytes, 2.5 s of sound, and is then closed. The second gets the
// whole tone and is held open, so exactly one drop happens.
TEST_F(Radio_, ADroppedStationComesBackAfterTheRetryAndPlaysAgain)
{
    // Atomic because the server's handler counts the connections while the test reads the number.
    std::atomic<int> connections{0};
    LoopbackServer server([&](Peer& peer) {
        if (peer.readHead().empty())
            return;
        const bool first = connections++ == 0;
        StationScript script = first ? mp3Station(0, 40000) : mp3Station();
        script.holdOpenAtEnd = !first;
        nettest::serveStation(peer, script);
    });
    stations({QString::fromStdString(server.url("/live"))});
    doubleClick(0);
    ASSERT_TRUE(waitFor([&] { return window->webRadio().retentaTocarTimer()->isActive(); }, 20000)) << "the drop arms the retry";
    EXPECT_EQ(window->webRadio().retentaTocarTimer()->interval(), 1500);
    // The sound alone proves nothing, since the first connection also played. Two connections
    // together with playing show that the retry brought the station back.
    ASSERT_TRUE(waitFor([&] { return connections == 2 && playing() && !connectThreadRuns(); }, 20000));
    // The row is the same as before the drop: a retry goes on with the station it was armed for.
    EXPECT_EQ(window->webRadio().RadioQTaTocando(), 0);
}

// The port has no listener, so each attempt fails at once. Two failures after a single
// double-click mean that the retry started the second attempt by itself.
TEST_F(Radio_, ARefusedStationRetriesUntilStoppedAndAnArmedRetryThenDoesNothing)
{
    const uint16_t closed = nettest::freePort();
    stations({QStringLiteral("http://127.0.0.1:%1/live").arg(closed)});
    doubleClick(0);
    ASSERT_TRUE(waitFor([&] { return count(WebRadio::RS_FALHOU) >= 2; }, 20000)) << "failed, retried, failed again";
    EXPECT_EQ(harness.radioLines().name, TxtParado);
    EXPECT_GE(count(WebRadio::RS_CONECTANDO), 2);

    // The stop must come while the timer is running. Stopping between two retries would leave
    // nothing armed to test.
    ASSERT_TRUE(waitFor([&] { return window->webRadio().retentaTocarTimer()->isActive(); }));
    harness.clickButton("btPararRadio");
    // The number is taken after the stop and compared after 2500 ms. That is longer than the
    // retry's 1500 ms, so an attempt made by the old timer would show as one more connecting
    // status.
    const int attempts = count(WebRadio::RS_CONECTANDO);
    QTest::qWait(2500);  // the armed retry fires meanwhile
    EXPECT_FALSE(window->webRadio().retentaTocarTimer()->isActive());
    EXPECT_EQ(count(WebRadio::RS_CONECTANDO), attempts);
    EXPECT_EQ(window->webRadio().RadioQTaTocando(), -1);
}

// Starts the station in row 1 while row 0 is still waiting for an answer, in three ways. The newer
// choice must win, with one connection, and the abandoned attempt must not touch the labels or the
// retry afterwards.
TEST_F(Radio_, TheStationChosenWhileAnotherStillConnectsIsTheOneThatPlays)
{
    // The first station accepts and never answers: its connection is still being made.
    LoopbackServer silent([](Peer& peer) {
        peer.readHead();
        peer.holdOpen();
    });
    StationScript script = mp3Station();
    script.holdOpenAtEnd = true;
    LoopbackServer other(nettest::station(script));
    stations({QString::fromStdString(silent.url("/live")), QString::fromStdString(other.url("/live"))});
    // The delay tells a choice made right after the first request from one made when the
    // connection has been waiting for 2 s. The keyboard way starts from row 0, where the first
    // double-click left the selection, so one Down reaches row 1.
    const struct {
        const char* way;
        std::chrono::milliseconds after;  // from the first station's request
        std::function<void()> choose;     // the second row
    } ways[] = {
        {"double-click at once", 0ms, [&] { harness.doubleClickRowThroughTheWindow(WindowHarness::Page::Radios, 1); }},
        {"Down and Enter at once", 0ms,
         [&] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         }},
        {"double-click 2 s later", 2000ms,
         [&] { harness.doubleClickRowThroughTheWindow(WindowHarness::Page::Radios, 1); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // Both servers live through all the rounds and their lists of requests keep growing. The
        // checks therefore compare with the sizes at the start of the round.
        const size_t asked = silent.heads().size();
        const size_t served = other.heads().size();
        harness.showPage(WindowHarness::Page::Radios);
        harness.doubleClickRowThroughTheWindow(WindowHarness::Page::Radios, 0);
        // The request has arrived but the server stays silent, so the connect thread is now held
        // in the wait for an answer. This is the moment the test needs.
        ASSERT_TRUE(waitFor([&] { return silent.heads().size() == asked + 1; }));
        ASSERT_EQ(radioList().ItemIndex(), 0);
        QTest::qWait(int(w.after.count()));
        ASSERT_TRUE(connectThreadRuns()) << "the first station is still connecting";
        w.choose();
        // The playing row changes with the choice itself, before the second station has answered.
        EXPECT_EQ(window->webRadio().RadioQTaTocando(), 1);
        ASSERT_TRUE(waitFor([&] { return playing() && !connectThreadRuns(); }, 20000))
            << "the label says " << harness.radioLines().name.toStdString();
        EXPECT_EQ(other.heads().size(), served + 1) << "connected once";
        EXPECT_EQ(harness.radioLines().name, QStringLiteral("Loopback FM"));
        EXPECT_EQ(window->webRadio().RadioQTaTocando(), 1);
        // Gives a late report of the first attempt time to arrive. The name is then checked again,
        // because such a report would overwrite a label that was right a moment ago.
        QTest::qWait(300);
        EXPECT_EQ(harness.radioLines().name, QStringLiteral("Loopback FM")) << "nothing of the first attempt shows";
        EXPECT_FALSE(window->webRadio().retentaTocarTimer()->isActive());
        window->webRadio().ParaRadio();
        ASSERT_TRUE(waitFor([] { return !connectThreadRuns(); }));
    }
}

// The first station is refused and its retry armed, then the second is started in four ways. The
// second answers after 2 s while the retry takes 1500 ms, so a timer left running would fire in
// the middle of the new connection.
TEST_F(Radio_, StartingAnotherStationDisarmsTheRetryOfTheOneItReplaces)
{
    // The second station answers only after the first one's armed retry would have fired.
    const uint16_t refused = nettest::freePort();
    LoopbackServer slow([](Peer& peer) {
        if (peer.readHead().empty() || !peer.pause(2s))
            return;
        StationScript script = mp3Station();
        script.holdOpenAtEnd = true;
        nettest::serveStation(peer, script);
    });
    stations({QStringLiteral("http://127.0.0.1:%1/live").arg(refused), QString::fromStdString(slow.url("/live"))});
    // The ways end in the same row. For the next button row 0 is selected first, since it steps
    // from the selection; the other ways act on row 1 directly.
    const struct {
        const char* way;
        std::function<void()> start;  // the second row
    } ways[] = {
        {"double-click", [&] { doubleClick(1); }},
        {"Enter",
         [&] {
             clickRow(1);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         }},
        {"play button",
         [&] {
             clickRow(1);
             harness.clickButton("btRadioPlay");
         }},
        {"next button",
         [&] {
             clickRow(0);
             harness.clickButton("btRadioNext");
         }},
    };
    for (const auto& w : ways) {
        doubleClick(0);
        // Waits for the timer and for the end of the connect thread, so the first attempt is over
        // and its retry is the one thing left of it.
        ASSERT_TRUE(waitFor([&] { return window->webRadio().retentaTocarTimer()->isActive() && !connectThreadRuns(); }, 10000))
            << w.way << ": the first station failed and waits for its retry";
        const size_t heads = slow.heads().size();
        w.start();
        // Checked without running the event loop in between: the start itself disarms the timer,
        // not the later success of the connection.
        EXPECT_FALSE(window->webRadio().retentaTocarTimer()->isActive()) << w.way;
        EXPECT_TRUE(waitFor([&] { return playing() && !connectThreadRuns(); }, 20000)) << w.way;
        EXPECT_EQ(window->webRadio().RadioQTaTocando(), 1) << w.way;
        // A second request would mean that the old retry had fired and connected again.
        EXPECT_EQ(slow.heads().size(), heads + 1) << w.way << ": connected once";
        window->webRadio().ParaRadio();
        ASSERT_TRUE(waitFor([] { return !connectThreadRuns(); }));
    }
}

// The stop comes after the request and before the answer, which the station holds back for 2 s.
// The thread must go, and the late answer must bring neither sound, label nor retry.
TEST_F(Radio_, AStopWhileConnectingReturnsAtOnceAndPlaysNothingLater)
{
    // Answers only after a while: the opening is in progress when the stop comes.
    LoopbackServer slow([](Peer& peer) {
        peer.readHead();
        if (!peer.pause(2s))
            return;
        nettest::serveStation(peer, mp3Station());
    });
    stations({QString::fromStdString(slow.url("/live"))});
    doubleClick(0);
    // The request has been received, so the connect thread is inside the opening and not still on
    // its way to it.
    ASSERT_TRUE(waitFor([&] { return slow.heads().size() == 1; }));
    harness.clickButton("btPararRadio");
    ASSERT_TRUE(waitFor([] { return !connectThreadRuns(); }, 3000));
    // The wait of 2500 ms covers the moment when the station would have answered, 2 s after the
    // request, and also the 1500 ms of a retry.
    QTest::qWait(2500);
    EXPECT_EQ(radioStream(), 0u);
    EXPECT_EQ(harness.radioLines().name, TxtParado) << "nothing is reported after the stop";
    EXPECT_FALSE(window->webRadio().retentaTocarTimer()->isActive());
}

// The radio is stopped by starting a music track while the connect thread is still buffering. What
// that thread does on its way out must not reach the effects or the status line that now belong to
// the music.
TEST_F(Radio_, AStopDuringBufferingLeavesTheMusicStartedMeanwhileWithItsOwnEffects)
{
    // Slower than real time: the buffer stays below three quarters.
    StationScript script = mp3Station();
    // 1000 bytes every 100 ms are 10000 bytes a second, while the tone needs 16000.
    script.chunk = 1000;
    script.gap = 100ms;
    LoopbackServer server(nettest::station(script));
    stations({QString::fromStdString(server.url("/live"))});
    const QString track = QString::fromStdString(audiotest::makeTone("music.mp3", 660, 5, "-c:a libmp3lame -b:a 128k"));
    harness.setRows(WindowHarness::Page::Music, {track});
    doubleClick(0);
    // A second buffering report shows that the thread is in its buffering loop and has not just
    // entered it.
    ASSERT_TRUE(waitFor([&] { return count(WebRadio::RS_BUFFER) >= 2; }, 20000));

    harness.list(WindowHarness::Page::Music).SetItemIndex(0);
    window->playback().VaiTocar(track);  // stops the radio, then plays the track
    ASSERT_NE(window->playback().ChannelMP3(), 0u);
    // The handles are read right after the track starts and compared again once the connect thread
    // has gone. A thread that set up effects for its own stream in between would have replaced
    // them.
    const EffectChain::Handles musicEffects = window->sharedOutput().effects().HandlesFX();
    ASSERT_TRUE(waitFor([] { return !connectThreadRuns(); }, 3000));
    QTest::qWait(300);
    EXPECT_EQ(radioStream(), 0u);
    EXPECT_EQ(window->sharedOutput().effects().HandlesFX(), musicEffects);
    // The track lasts 5 s and the waits above take at most about 3.3 s, so it must still be
    // playing.
    EXPECT_EQ(audio::ChannelIsActive(window->playback().ChannelMP3()), audio::ACTIVE_PLAYING);
    // The radio writes this text when a station has connected, so finding it here would mean a
    // late report after the stop.
    EXPECT_EQ(harness.statusText().startsWith(QStringLiteral("Tipo do canal")), false);
    window->playback().ParaMusica(true);
}

// Checks which row the two buttons start; whether the station can be reached does not matter. Both
// wrap around: previous from row 0 gives row 2 and next from row 2 gives row 0. Without a
// selection both give row 0.
TEST_F(Radio_, PreviousAndNextStepFromTheSelectedRow)
{
    stations({QStringLiteral("http://127.0.0.1:1/a"), QStringLiteral("http://127.0.0.1:1/b"),
              QStringLiteral("http://127.0.0.1:1/c")});
    const struct {
        int selected;
        bool next;
        int plays;
    } cases[] = {{-1, true, 0}, {-1, false, 0}, {0, false, 2}, {2, true, 0}, {1, true, 2}, {1, false, 0}};
    for (const auto& c : cases) {
        // The stop sets the playing row back to -1, so the number read after the click comes from
        // this click.
        window->webRadio().ParaRadio();
        ASSERT_TRUE(waitFor([] { return !connectThreadRuns(); }));
        radioList().SetItemIndex(c.selected);
        harness.clickButton(c.next ? "btRadioNext" : "btRadioPrev");
        EXPECT_EQ(window->webRadio().RadioQTaTocando(), c.plays) << c.selected << (c.next ? " next" : " previous");
    }
    // An empty list has no row to step to, so the button must leave the playing row at -1.
    radioList().Items().clear();
    window->webRadio().ParaRadio();
    harness.clickButton("btRadioNext");
    EXPECT_EQ(window->webRadio().RadioQTaTocando(), -1);
}

// With the audio library freed the start fails before any station is asked, and the message is in
// the error list as soon as the double-click returns. The library is started again at the end
// because the later tests need it.
TEST_F(Radio_, AStationThatCannotStartTheOutputIsLogged)
{
    (void)audio::Free();  // no output device: starting it fails
    stations({QStringLiteral("http://127.0.0.1:1/live")});
    doubleClick(0);
    // The message spans three lines with the address in the middle. The comparison is exact,
    // including the space that ends the first line and the one that begins the third.
    const QStringList lines = harness.errorListText().split(QLatin1Char('\n'));
    const auto address = std::find(lines.begin(), lines.end(), QStringLiteral("http://127.0.0.1:1/live"));
    ASSERT_NE(address, lines.end()) << "the address stands on a line of its own";
    // The line before the address is read next, so the address must not be the first line.
    ASSERT_NE(address, lines.begin());
    EXPECT_EQ(*(address - 1), QStringLiteral("Não foi possível tocar a URL "));
    EXPECT_EQ(*(address + 1), QStringLiteral(" nesse momento"));
    (void)audio::Init(-1, 44100, 0, nullptr, nullptr);
}

namespace {

// A station that serves one piece of the audio per connection: the first pieces end (the
// download breaks off), the last one stays open.
class PiecewiseStation {
public:
    // The handler captures this, so the object has to stay where it was built. The pieces must not
    // be empty, since serve takes the last one as its limit.
    explicit PiecewiseStation(std::vector<std::string> pieces)
        : pieces_(std::move(pieces)), server_([this](Peer& peer) { serve(peer); })
    {
    }
    QString url() const { return QString::fromStdString(server_.url("/live")); }
    // Counts the connections that sent a request, including those after the last piece was
    // reached.
    int connections() const { return connections_; }

private:
    void serve(Peer& peer)
    {
        if (peer.readHead().empty())
            return;
        // Connections past the last piece get the last piece again. With three pieces the numbers
        // run 0, 1, 2, 2 and so on, and just piece 2 is held open.
        const size_t n = std::min<size_t>(connections_++, pieces_.size() - 1);
        StationScript script = mp3Station();
        script.audio = pieces_[n];
        script.holdOpenAtEnd = n + 1 == pieces_.size();
        nettest::serveStation(peer, script);
    }

    std::vector<std::string> pieces_;
    std::atomic<int> connections_{0};
    // Declared last so that it is built after the pieces and the counter its handler uses, and
    // destroyed before them.
    LoopbackServer server_;
};

// A file that is missing or cannot be opened gives an empty array, so a wait can poll a part
// before it exists and simply see size 0.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The station breaks off after each of the first two pieces, and each reconnection must go on in a
// new part. Comparing the files with the pieces finds lost, repeated or misplaced bytes, and also
// title data written among the audio.
TEST_F(Radio_, ARecordingAcrossTwoBreaksHoldsExactlyTheAudioInThreeParts)
{
    const std::string& mp3 = mp3Bytes();
    const std::vector<std::string> pieces = {mp3.substr(0, 30000), mp3.substr(30000, 30000), mp3.substr(60000, 60000)};
    PiecewiseStation station(pieces);
    stations({station.url()});
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QStringLiteral("Gravação do Tavrino.mp3"));
    // The answer is queued before the click, because the button opens the file dialog at once and
    // takes the next scripted answer.
    dialogs.fileAnswers.push_back(ScriptedDialogs::chose(chosen));

    // Recording before the station starts: the chosen file then gets the station's first byte.
    harness.clickButton("btGravarRadio");
    ASSERT_TRUE(window->webRadio().recording().Gravando());
    EXPECT_FALSE(QFile::exists(chosen)) << "nothing is created before the first call";
    radioList().SetItemIndex(0);
    // The list and the play button are locked while recording, so the row is selected and the
    // radio started in code.
    window->webRadio().TocaRadio();

    const QString part2 = folder.filePath(QStringLiteral("2_Gravação do Tavrino.mp3"));
    const QString part3 = folder.filePath(QStringLiteral("3_Gravação do Tavrino.mp3"));
    // Part 3 is complete at 60000 bytes. The station then holds the connection open, so no fourth
    // part can begin before the recording is stopped.
    ASSERT_TRUE(waitFor([&] { return fileBytes(part3).size() == qsizetype(pieces[2].size()); }, 30000))
        << station.connections() << " connections, part 3 holds " << fileBytes(part3).size();
    EXPECT_TRUE(window->webRadio().recording().Gravando()) << "never-interrupt keeps recording across the breaks";
    harness.clickButton("btGravarRadio");
    EXPECT_FALSE(window->webRadio().recording().Gravando());
    EXPECT_FALSE(recordingLabelShown());

    EXPECT_EQ(fileBytes(chosen).toStdString(), pieces[0]);
    EXPECT_EQ(fileBytes(part2).toStdString(), pieces[1]);
    EXPECT_EQ(fileBytes(part3).toStdString(), pieces[2]);
}

// Four connections without audio come before one with 30000 bytes. Had each of them taken a part
// number, the audio would end in a part well above 2.
TEST_F(Radio_, ReconnectionsThatBringNoAudioLeaveNoPartFiles)
{
    // Answers and hangs up at once, four times; then sends audio and stays.
    const std::string audio = mp3Bytes().substr(0, 30000);
    const int silent = 4;
    std::atomic<int> connections{0};
    LoopbackServer server([&](Peer& peer) {
        if (peer.readHead().empty())
            return;
        StationScript script = mp3Station();
        // The counter is compared before it goes up, so requests 0 to 3 get nothing and the fifth
        // gets the audio. That one is also held open, which ends the series of retries.
        script.audio = connections++ < silent ? std::string() : audio;
        script.holdOpenAtEnd = !script.audio.empty();
        nettest::serveStation(peer, script);
    });
    stations({QString::fromStdString(server.url("/live"))});
    doubleClick(0);
    ASSERT_TRUE(waitFor([&] { return connections >= 1; }));
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QStringLiteral("x.mp3"));
    dialogs.fileAnswers.push_back(ScriptedDialogs::chose(chosen));
    harness.clickButton("btGravarRadio");
    ASSERT_TRUE(window->webRadio().recording().Gravando());
    ASSERT_TRUE(window->settings().NuncaPararGrava);

    const auto files = [&] { return QDir(folder.path()).entryList(QDir::Files); };
    // Looks for the audio by its size in whichever file it ends. The name is checked separately,
    // so a wrong part number fails there with a readable list instead of running into the time
    // limit.
    const auto audioArrived = [&] {
        const QStringList names = files();
        return std::any_of(names.begin(), names.end(), [&](const QString& name) {
            return fileBytes(folder.filePath(name)).size() == qsizetype(audio.size());
        });
    };
    ASSERT_TRUE(waitFor(audioArrived, 30000)) << connections << " connections";
    EXPECT_GE(connections, silent + 1);
    // The directory listing is sorted by name, which puts the part with the number first.
    EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), "2_x.mp3 x.mp3")
        << "the silent reconnections made no file and took no number";
    EXPECT_TRUE(fileBytes(RadioRecorder::partPath(chosen, 2)) == QByteArray::fromStdString(audio));
    harness.clickButton("btGravarRadio");
    EXPECT_FALSE(window->webRadio().recording().Gravando());
}

// Turns the setting off through the box or through the saved file, then lets the station break
// once. The recording must end by itself and unlock the window, while the radio reconnects as
// usual.
TEST_F(Radio_, WithoutNeverInterruptTheFirstBreakEndsTheRecordingAndTheStationGoesOn)
{
    const struct {
        const char* how;
        std::function<void()> turnOff;
    } cases[] = {
        {"the box", [this] {
             ASSERT_TRUE(neverInterrupt()->isChecked());
             harness.clickButton("chkNuncaPararGrava");
             ASSERT_FALSE(neverInterrupt()->isChecked());
         }},
        {"the saved setting", [this] {
             // The file is written while no window is open, so the new window reads the setting as
             // it starts. The later steps work on that new window.
             harness.close();
             writeFile(QStringLiteral("orv3config.orv"), "[orv3]\r\nen=0\r\nnuncaparargrav=0\r\n");
             harness.openShown();
             ASSERT_FALSE(neverInterrupt()->isChecked());
         }},
    };
    const std::string& mp3 = mp3Bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        PiecewiseStation station({mp3.substr(0, 30000), mp3.substr(30000)});
        c.turnOff();
        stations({station.url()});
        QTemporaryDir folder;
        const QString chosen = folder.filePath(QStringLiteral("r.mp3"));
        dialogs.fileAnswers.push_back(ScriptedDialogs::chose(chosen));
        harness.clickButton("btGravarRadio");
        radioList().SetItemIndex(0);
        window->webRadio().TocaRadio();

        // Nobody clicks the record button here: the end of the first piece is what stops the
        // recording.
        ASSERT_TRUE(waitFor([&] { return !window->webRadio().recording().Gravando(); }, 20000));
        EXPECT_TRUE(radioList().isEnabled()) << "the window is unlocked";
        EXPECT_FALSE(recordingLabelShown());
        EXPECT_FALSE(window->webRadio().recording().TimerTaGravando()->isActive());
        EXPECT_EQ(window->PopupMenu(), harness.component<QMenu>("menuzinpop"));
        ASSERT_TRUE(waitFor([&] { return station.connections() == 2 && playing() && !connectThreadRuns(); }, 20000))
            << "the station reconnects and plays, unrecorded";
        // The second connection is already playing at this point, so the first file's exact 30000
        // bytes and the lack of a part 2 show that its audio went nowhere.
        EXPECT_EQ(fileBytes(chosen).toStdString(), mp3.substr(0, 30000));
        EXPECT_FALSE(QFile::exists(RadioRecorder::partPath(chosen, 2)));
        window->webRadio().ParaRadio();
        // Ticks the box again, because the first way of turning it off expects it to be on.
        harness.clickButton("chkNuncaPararGrava");
        ASSERT_TRUE(neverInterrupt()->isChecked());
    }
}

// Opens the save dialog before and after a station plays and reads what it proposes, without ever
// recording.
TEST_F(Radio_, TheProposedRecordingNameFollowsTheFormatAndTheLanguage)
{
    LoopbackServer server(nettest::station(mp3Station()));
    stations({QString::fromStdString(server.url("/live"))});
    // No answer is queued, so the dialog counts as cancelled. If no dialog came up at all, an
    // empty request is returned and the comparisons fail, instead of the read of the last entry
    // going wrong.
    const auto proposed = [&] {
        dialogs.asked.clear();
        harness.clickButton("btGravarRadio");  // cancelled: nothing is recorded or locked
        EXPECT_FALSE(window->webRadio().recording().Gravando());
        EXPECT_TRUE(radioList().isEnabled());
        return dialogs.asked.empty() ? platform::FileDialogRequest{} : dialogs.asked.back().file;
    };
    platform::FileDialogRequest unknown = proposed();
    EXPECT_EQ(unknown.fileName, QStringLiteral("Gravação do Tavrino")) << "bare while the format is unknown";
    EXPECT_EQ(unknown.defaultExt, QString());
    EXPECT_EQ(unknown.title, QStringLiteral("Salvar gravação"));

    doubleClick(0);
    ASSERT_TRUE(waitFor([&] { return playing() && !connectThreadRuns(); }, 20000));
    // The extension comes from the format of the playing stream. It stands in the file name with
    // its dot and in defaultExt without one.
    platform::FileDialogRequest mp3 = proposed();
    EXPECT_EQ(mp3.fileName, QStringLiteral("Gravação do Tavrino.mp3"));
    EXPECT_EQ(mp3.defaultExt, QStringLiteral("mp3"));
    EXPECT_EQ(radioList().ItemIndex(), 0) << "the playing row is selected";

    // The language changes the words of the name and leaves the extension as it was.
    harness.chooseMenuItem("English1");
    EXPECT_EQ(proposed().fileName, QStringLiteral("Tavrino Recording.mp3"));
    // Other tests compare with Portuguese texts, so the language is put back.
    harness.chooseMenuItem("Portugus1");
}

// Checks the locked state, the signs of recording, and that everything is released at the end. The
// station plays before the recording starts, so Esc has something it could stop.
TEST_F(Radio_, WhileRecordingTheWindowIsLockedAndTheKeysDoNothing)
{
    LoopbackServer server(nettest::station(mp3Station()));
    stations({QString::fromStdString(server.url("/live"))});
    doubleClick(0);
    ASSERT_TRUE(waitFor([&] { return playing() && !connectThreadRuns(); }, 20000));
    QTemporaryDir folder;
    dialogs.fileAnswers.push_back(ScriptedDialogs::chose(folder.filePath(QStringLiteral("rec.mp3"))));
    harness.clickButton("btGravarRadio");
    ASSERT_TRUE(window->webRadio().recording().Gravando());

    // The names reach beyond the radio controls to the tabs, the proxy box and the folder list:
    // the lock holds for the window as a whole.
    for (const char* locked : {"listaRadios", "btRadioPlay", "btPararRadio", "chkNuncaPararGrava", "abamusica",
                               "ed_ProxyServer", "listaPastas"})
        EXPECT_FALSE(harness.component<QWidget>(locked)->isEnabled()) << locked;
    QAbstractButton* record = harness.component<QAbstractButton>("btGravarRadio");
    EXPECT_TRUE(record->isEnabled()) << "the record button is the way to stop";
    // Disabling the action of a submenu closes off all the entries in it.
    EXPECT_FALSE(harness.component<QMenu>("PlaylistdeRdios1")->menuAction()->isEnabled());
    EXPECT_FALSE(harness.component<QAction>("Tocar1")->isEnabled());
    EXPECT_EQ(window->PopupMenu(), nullptr) << "no menu while recording";
    EXPECT_EQ(radioList().palette().color(QPalette::Base), QColor(0xAB, 0xAB, 0xAB));
    EXPECT_EQ(record->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_TRUE(window->webRadio().recording().TimerTaGravando()->isActive());
    const bool shown = recordingLabelShown();
    // Calling the timer's handler by hand gives one blink without waiting for the interval. The
    // label must change from whatever state it was in.
    window->webRadio().recording().TimerTaGravandoTimer();
    EXPECT_NE(recordingLabelShown(), shown) << "the label blinks";

    ASSERT_TRUE(window->windowHandle() && window->isVisible());
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);  // where the desktop delivers it
    EXPECT_TRUE(playing()) << "Esc does nothing while recording";
    // Bytes in the file after Esc show that the recording went on as well as the sound.
    EXPECT_TRUE(waitFor([&] { return QFile(folder.filePath(QStringLiteral("rec.mp3"))).size() > 0; }, 10000));

    harness.clickButton("btGravarRadio");
    EXPECT_TRUE(radioList().isEnabled());
    EXPECT_EQ(window->PopupMenu(), harness.component<QMenu>("menuzinpop"));
    EXPECT_NE(radioList().palette().color(QPalette::Base), QColor(0xAB, 0xAB, 0xAB));
}

// The station is started three times with the same proxy text and the direct box off, on and off.
// Requests seen by the proxy add up over the rounds, so the direct start must leave the count at
// 1.
TEST_F(Radio_, TheProxyBoxActsOnTheNextStartUnlessConnectingDirectly)
{
    LoopbackServer station(nettest::station(mp3Station()));
    LoopbackServer proxy(nettest::authenticatingProxy("tavrino", "s3cr:et"));
    stations({QString::fromStdString(station.url("/live"))});
    QLineEdit* proxyBox = harness.component<QLineEdit>("ed_ProxyServer");
    QCheckBox* direct = harness.component<QCheckBox>("cbDirectConnection");
    // The password holds a colon itself, so the text must be split at the first colon for the user
    // name and at the @ for the host. A wrong split would fail the proxy's login.
    proxyBox->setText(QStringLiteral("tavrino:s3cr:et@127.0.0.1:%1").arg(proxy.port()));
    const struct {
        bool direct;
        size_t proxied;  // requests the proxy has seen afterwards
    } cases[] = {{false, 1}, {true, 1}, {false, 2}};
    for (const auto& c : cases) {
        // Clicks just when the box is not yet in the wanted state, because a click toggles it.
        if (direct->isChecked() != c.direct)
            harness.clickButton("cbDirectConnection");
        ASSERT_EQ(direct->isChecked(), c.direct);
        doubleClick(0);
        ASSERT_TRUE(waitFor([&] { return playing() && !connectThreadRuns(); }, 20000)) << c.direct;
        EXPECT_EQ(proxy.heads().size(), c.proxied) << (c.direct ? "direct" : "through the proxy");
        window->webRadio().ParaRadio();
        ASSERT_TRUE(waitFor([] { return !connectThreadRuns(); }));
    }
    // The audio library keeps the proxy for the process: the next test starts without it.
    if (direct->isChecked())
        harness.clickButton("cbDirectConnection");
    // Clearing the box alone does not reach the library; applyProxy passes the empty setting on.
    proxyBox->clear();
    window->webRadio().applyProxy();
}

// The station accepts and stays silent, so a close that waited for its answer would hang. The
// connect thread must end within 3 s, with no stream left behind.
TEST_F(Radio_, ClosingTheWindowWhileConnectingDoesNotWaitOnTheNetwork)
{
    LoopbackServer silent([](Peer& peer) {
        peer.readHead();
        peer.holdOpen();
    });
    stations({QString::fromStdString(silent.url("/live"))});
    doubleClick(0);
    ASSERT_TRUE(waitFor([&] { return silent.heads().size() == 1; }));
    // This shared pointer keeps the radio's state alive after the window is gone, so the handle
    // can still be read below.
    const std::shared_ptr<const RadioShared> shared = window->webRadio().shared();
    harness.close();
    EXPECT_TRUE(waitFor([] { return !connectThreadRuns(); }, 3000));
    EXPECT_EQ(shared->state.lock()->chanorv3, 0u);
}

// The chosen folder does not exist, so the file cannot be opened for any block. The station plays
// regardless, and the error list names the path once, not once for each block.
TEST_F(Radio_, ARecordingFileThatCannotBeWrittenIsSaidOnceInTheErrorList)
{
    LoopbackServer server(nettest::station(mp3Station()));
    stations({QString::fromStdString(server.url("/live"))});
    QTemporaryDir folder;
    const QString unwritable = folder.filePath(QStringLiteral("no such folder/rec.mp3"));
    dialogs.fileAnswers.push_back(ScriptedDialogs::chose(unwritable));
    harness.clickButton("btGravarRadio");
    radioList().SetItemIndex(0);
    // The recording is on before the first byte arrives, so the failure is met from the start of
    // the stream.
    window->webRadio().TocaRadio();
    ASSERT_TRUE(waitFor([&] { return playing() && !connectThreadRuns(); }, 20000));
    QTest::qWait(500);  // more blocks arrive, each lost
    EXPECT_EQ(harness.errorListText().count(unwritable), 1) << harness.errorListText().toStdString();
    EXPECT_TRUE(window->webRadio().recording().Gravando()) << "the recording goes on trying";
    harness.clickButton("btGravarRadio");
}
