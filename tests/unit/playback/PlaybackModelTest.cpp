// Music playback without a window: a list model and its selection, real short tracks on the null
// output (its clock runs fast), and what the playback object reports by its signals.
#include "AudioTestSupport.h"

#include "audio/Audio.h"
#include "common/OrvUtil3.h"
#include "platform/RowSelection.h"
#include "platform/StringListModel.h"
#include "player/playback/Playback.h"
#include "player/playback/SharedOutput.h"
#include "player/settings/Settings.h"
#include "player/texts/Texts.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Encodes a sine-like test track and gives its path as a list entry. The default 0.4 seconds lets
// a test reach the end of a track soon; tests that look at a track while it still sounds pass 2 or
// 4 seconds.
QString Tone(const char* name, int hz, double seconds = 0.4)
{
    return QString::fromStdString(audiotest::makeTone(name, hz, seconds, "-c:a libmp3lame -b:a 128k"));
}

// Builds a path in the work folder and creates nothing there, so the name given must be one that
// no test writes.
QString Missing(const char* name)
{
    return QString::fromStdString(audiotest::workFolder()) + QStringLiteral("/") + QString::fromLatin1(name);
}

// Playback holds references to the list, selection, settings and output, so these are declared
// before it and outlive it. The recorders below are declared after it and are destroyed first,
// although the handlers connected in the constructor write to them; the destructor therefore stops
// the music while they still exist.
class PlaybackModel : public ::testing::Test {
protected:
    PlaybackModel()
    {
        // The selection is read at the moment of the signal, so a row selected too late shows up
        // in the event text. Row 2 loaded while row 1 is still selected gives "play 2, selected
        // 1", which does not match play(2).
        QObject::connect(&playback, &Playback::trackLoaded, [this](int row, const QString& entry) {
            loaded << row;
            EXPECT_EQ(entry, list.at(row));
            events << QStringLiteral("play %1, selected %2").arg(row).arg(platform::selectedRow(selection));
        });
        QObject::connect(&playback, &Playback::trackFinished, [this](const QString& entry) {
            finished << entry;
            events << end(entry);
        });
        QObject::connect(&playback, &Playback::logLine, [this](const QString& text) { logged << text; });
        QObject::connect(&playback, &Playback::addressForRadio, [this](const QString& address) { forRadio << address; });
        QObject::connect(&playback, &Playback::statusMessage, [this](const QString& text) { status = text; });
        QObject::connect(&playback, &Playback::clockChanged, [this](const QString& text) { clock = text; });
        // Only the first of the two titles is kept, the one for the window; the tests look for the
        // row number in it.
        QObject::connect(&playback, &Playback::titlesChanged,
                         [this](const QString& window, const QString&) { caption = window; });
    }
    // Stopping here, before the members go, lets the last signals reach recorders that are still
    // alive.
    ~PlaybackModel() override { playback.ParaMusica(true); }

    // What happened in order: the row loaded, the selection then, the entry that ran to its end.
    // A row that played selected, as every start leaves it.
    static QString play(int row) { return QStringLiteral("play %1, selected %1").arg(row); }
    static QString end(const QString& entry) { return QStringLiteral("end ") + entry; }
    // Tracks go on changing after the first few: the first `count` events.
    QStringList firstEvents(int count)
    {
        // Waits for at least `count` events, because more than one may arrive between two looks.
        // After a timeout the failure shows the events so far and the shorter list is returned, so
        // the caller's comparison fails as well.
        EXPECT_TRUE(waitFor([&] { return events.size() >= count; })) << events.join(" | ").toStdString();
        return events.mid(0, count);
    }

    // The row is selected first, since VaiTocar is given the entry's text and not its number, and
    // the trackLoaded handler compares the loaded row with the selection.
    void playRow(int row)
    {
        platform::selectRow(selection, row);
        playback.VaiTocar(list.at(row));
    }
    // Runs the event loop while it waits, which timers need in order to fire. It returns true as
    // soon as the condition holds and false once `ms` have passed.
    bool waitFor(const std::function<bool()>& done, int ms = 5000) { return QTest::qWaitFor(done, ms); }
    // The row number alone does not prove a stop: it is also -1 when the playing entry was removed
    // from the list and its track sounds on. The channel and both timers must be at rest too.
    bool idle() const
    {
        return playback.MusicaQTaTocando() == -1 && playback.ChannelMP3() == 0 && !playback.temporiza().isActive() &&
               !playback.TimerTrocaMusica().isActive();
    }

    platform::StringListModel list;
    QItemSelectionModel selection{&list};
    Settings settings;
    SharedOutput output;
    Playback playback{list, selection, settings, output};

    // These gather over a whole test; a test with several cases clears the ones it compares before
    // each start.
    QList<int> loaded;
    QStringList events, finished, logged, forRadio;
    QString status, clock, caption;
};

}  // namespace

// The change of track after the end, by the first play flag that is on; it is decided when the
// ended entry reaches the played list.
TEST_F(PlaybackModel, AfterTheEndTheFlagsChooseWhatPlays)
{
    const QStringList tones = {Tone("t0.mp3", 300), Tone("t1.mp3", 400), Tone("t2.mp3", 500)};
    const struct {
        const char* name;
        std::function<void(Settings&)> flags;
        QStringList rows;
        // Rows count from 0. With three tones, `first` 2 and `next` 0 stand for a wrap from the
        // last row to the first.
        int first;
        int next;  // -1: a stop
    } cases[] = {
        {"the next row", [](Settings&) {}, tones, 0, 1},
        {"after the last row, the first when the list repeats", [](Settings& s) { s.RepetirTudo = true; }, tones, 2, 0},
        {"after the last row, a stop when it does not", [](Settings& s) { s.RepetirTudo = false; }, tones, 2, -1},
        {"the same row again", [](Settings& s) { s.RepetirSelecionada = true; }, tones, 1, 1},
        {"repeating wins over random order", [](Settings& s) { s.RepetirSelecionada = s.Aleatorio = true; }, tones, 1, 1},
        {"random order on one row plays it again", [](Settings& s) { s.Aleatorio = true; }, {tones[0]}, 0, 0},
        {"never changing stops, over every other flag",
         [](Settings& s) { s.NuncaMudarDeMusica = s.RepetirSelecionada = s.Aleatorio = true; }, tones, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigns to the object Playback refers to, so it sees the new values, and brings every
        // flag back to its default so that none carries over from the case before.
        settings = Settings();
        c.flags(settings);
        list.setItems(c.rows);
        events.clear();
        playRow(c.first);
        if (c.next >= 0) {
            // For the repeating list that starts at row 2 the three events are "play 2, selected
            // 2", the end of t2.mp3 and "play 0, selected 0".
            EXPECT_EQ(firstEvents(3), (QStringList{play(c.first), end(c.rows[c.first]),
                                                   play(c.next)}));
        } else {
            // No further wait comes before idle(), so the stop must be complete by the time the
            // end of the track has been noted.
            EXPECT_EQ(firstEvents(2), (QStringList{play(c.first), end(c.rows[c.first])}));
            EXPECT_TRUE(idle());
            EXPECT_EQ(status, TxtVersaoDev);
            EXPECT_EQ(caption, NomeDoPrograma);
        }
        // In the cases that play on, the next track is sounding now; without this stop its events
        // would mix with those of the next case.
        playback.ParaMusica(true);
    }
    // The log is not cleared between the cases, so this covers all of them: a change of track or a
    // stop by rule is no error.
    EXPECT_TRUE(logged.isEmpty());
}

// An entry that will not play is told in the error list (addresses are not) and the next row is
// tried, once round the list at most.
TEST_F(PlaybackModel, UnplayableEntriesAreSkippedOnceRoundTheList)
{
    // Two seconds long, so that it is still sounding when the state is checked after the start.
    const QString good = Tone("good.mp3", 440, 2);
    const QString text = QString::fromStdString(audiotest::writeFile("notes.mp3", "not a sound"));
    // Points at the local machine, so no case depends on a network.
    const QString address = QStringLiteral("http://127.0.0.1:1/stream");
    const struct {
        const char* name;
        QStringList rows;
        bool ignoreAddresses;
        int from;
        int plays;  // -1: nothing plays
        // The number of entries told in the error list. When it is 0 the expected line ending is
        // not looked at.
        int loggedLines;
        QString lastLineEnd;
        QStringList toRadio;
    } cases[] = {
        {"a missing file, then the next row", {Missing("gone.mp3"), good}, true, 0, 1, 1, TxtArquivoNaoExiste, {}},
        {"a file that is no sound", {text, good}, true, 0, 1, 1, TxtPulando, {}},
        {"a skipped address is not told", {address, good}, true, 0, 1, 0, {}, {}},
        {"past the last row to the first", {good, Missing("gone.mp3")}, true, 1, 0, 1, TxtArquivoNaoExiste, {}},
        {"nothing playable: each told once, then stopped", {Missing("a.mp3"), text, Missing("b.ogg")}, true, 0, -1, 3,
         TxtArquivoNaoExiste, {}},
        {"an address goes to the radio instead", {address, good}, false, 0, -1, 0, {}, {address}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Playback reads this from the shared settings. When it is on, an address is passed over
        // like an unplayable row; when it is off, the address is handed on and the row after it is
        // not tried.
        settings.IgnorarURLs = c.ignoreAddresses;
        list.setItems(c.rows);
        logged.clear();
        forRadio.clear();
        loaded.clear();
        playRow(c.from);
        // There is no wait after playRow: all the skipping happens inside the call, and the log is
        // complete when it returns.
        ASSERT_EQ(logged.size(), c.loggedLines);
        if (!logged.isEmpty()) {
            // Only the last line is compared. With a.mp3 missing, notes.mp3 no sound and b.ogg
            // missing, three lines are logged and the last is about b.ogg, hence the ending for a
            // missing file.
            EXPECT_TRUE(logged.last().startsWith(TxtNaoTocou));
            EXPECT_TRUE(logged.last().endsWith(c.lastLineEnd)) << logged.last().toStdString();
        }
        EXPECT_EQ(forRadio, c.toRadio);
        if (c.plays >= 0) {
            // Exactly one row was loaded: rows that were skipped on the way do not send
            // trackLoaded.
            EXPECT_EQ(loaded, QList<int>{c.plays});
            EXPECT_EQ(playback.MusicaQTaTocando(), c.plays);
            EXPECT_EQ(audio::ChannelIsActive(playback.ChannelMP3()), audio::ACTIVE_PLAYING);
        } else {
            EXPECT_TRUE(loaded.isEmpty());
            // After a full round without success no channel is left and the timer is off, so the
            // search does not start over.
            EXPECT_EQ(playback.ChannelMP3(), 0u);
            EXPECT_FALSE(playback.temporiza().isActive());
        }
        playback.ParaMusica(true);
    }
}

// The playing mark stays with its entry while the list is edited; the titles show its new number
// and the next track counts from it.
TEST_F(PlaybackModel, ThePlayingRowFollowsTheListsEdits)
{
    // The middle track lasts 4 seconds so that it outlives the edit and the wait for the new
    // title; its neighbours can be short.
    const QStringList tones = {Tone("e0.mp3", 300), Tone("e1.mp3", 400, 4), Tone("e2.mp3", 500)};
    const struct {
        const char* name;
        std::function<void(platform::StringListModel&)> edit;
        // The row expected right after the edit, -1 when the entry has left the list. `next`
        // counts from it: 1 becomes 2 after an insertion above, and 3 follows; from -1 the first
        // row follows.
        int playingAfter;
        bool keptAsPlayed;
        int next;
    } cases[] = {
        {"a row inserted above", [](platform::StringListModel& m) { m.insert(0, Missing("x.mp3")); }, 2, true, 3},
        {"a row removed above", [](platform::StringListModel& m) { m.remove(0); }, 0, true, 1},
        {"its own row removed: the track plays on, not kept as played", [](platform::StringListModel& m) { m.remove(1); },
         -1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The edit of the case before changed the list, so the three rows are put back.
        list.setItems(tones);
        events.clear();
        playRow(1);
        c.edit(list);
        // Checked with no event loop in between, so the row must have moved within the edit
        // itself.
        EXPECT_EQ(playback.MusicaQTaTocando(), c.playingAfter);
        EXPECT_EQ(audio::ChannelIsActive(playback.ChannelMP3()), audio::ACTIVE_PLAYING);
        // The title may come later than the edit, hence the wait. It counts from 1: playing row 2
        // is shown as "(3)".
        if (c.playingAfter >= 0) {
            const QString number = QStringLiteral("(%1)").arg(c.playingAfter + 1);
            EXPECT_TRUE(waitFor([&] { return caption.contains(number); })) << caption.toStdString();
        }
        // An entry that left the list while playing sends no trackFinished, so the next start
        // follows the first one directly.
        QStringList expected = {play(1)};
        if (c.keptAsPlayed)
            expected << end(tones[1]);
        expected << play(c.next);
        EXPECT_EQ(firstEvents(int(expected.size())), expected);
        playback.ParaMusica(true);
    }
}

// A stop leaves playback idle: no track change follows it, and a start that fails while tracks
// never change stops again by that rule instead of trying the next row.
TEST_F(PlaybackModel, AfterAStopOrAFailedStartItStaysStopped)
{
    const QString tone = Tone("s0.mp3", 440, 2);
    const QString text = QString::fromStdString(audiotest::writeFile("stop-notes.mp3", "not a sound"));
    // The playable tone stands on both sides of the bad file, so a wrong move to the next row
    // would succeed and show as an extra loaded row.
    list.setItems({tone, text, tone});

    playRow(0);
    ASSERT_EQ(loaded, QList<int>{0});
    playback.ParaMusica(true);
    EXPECT_TRUE(idle());
    EXPECT_EQ(clock, RelogioOciosoPrimeiraParte());
    // Gives a track change left pending by the stop the time to fire; the loaded rows must stay
    // the same.
    QTest::qWait(1000);
    EXPECT_EQ(loaded, QList<int>{0});
    EXPECT_TRUE(finished.isEmpty());

    settings.NuncaMudarDeMusica = true;
    playRow(1);
    // Unlike a skipped row, the failing one does send trackLoaded here, and nothing is written to
    // the error list.
    EXPECT_EQ(loaded, (QList<int>{0, 1})) << "a track that will not start stays the loaded one";
    EXPECT_TRUE(logged.isEmpty());
    // The end of the failed track is reported later, from the event loop. It counts as finished
    // although it never sounded.
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }, 3000));
    EXPECT_EQ(finished, QStringList{text});
    EXPECT_TRUE(idle());
    QTest::qWait(500);
    EXPECT_EQ(loaded, (QList<int>{0, 1}));
}

// The radio taking the output stops the music, without anyone calling it.
TEST_F(PlaybackModel, TheRadioTakingTheOutputStopsTheMusic)
{
    list.setItems({Tone("r0.mp3", 440, 2)});
    playRow(0);
    // Without a sounding channel the idle check below would pass even if the output told playback
    // nothing.
    ASSERT_NE(playback.ChannelMP3(), 0u);
    // The test calls only the shared output; playback must be idle by the time this returns, as
    // nothing waits afterwards.
    output.take(SharedOutput::Source::Radio);
    EXPECT_TRUE(idle());
    EXPECT_EQ(status, TxtVersaoDev);
}

int main(int argc, char** argv)
{
    // The timers and QTest::qWaitFor need an application object, so it is made before the tests
    // run.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Every test in this program needs the output, so a failed start ends it with an error code
    // and runs none.
    if (!audio::Init(-1, 44100, 0, nullptr, nullptr)) {
        std::fprintf(stderr, "the audio output does not start\n");
        return 1;
    }
    // The result is kept so that the audio can be freed before leaving.
    const int result = RUN_ALL_TESTS();
    (void)audio::Free();
    return result;
}
