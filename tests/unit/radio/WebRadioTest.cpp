// The web radio and its recording without a window: over a station list's models and the shared
// output, what they say by their signals, in order, for each report of the workers; a station
// played from loopback; the retry; stepping through the stations; the recording's state.
#include "AudioTestSupport.h"
#include "GuiWait.h"
#include "LoopbackServer.h"
#include "Stations.h"
#include "common/OrvUtil3.h"
#include "platform/RowSelection.h"
#include "platform/StringListModel.h"
#include "player/playback/SharedOutput.h"
#include "player/radio/RadioRecording.h"
#include "player/radio/WebRadio.h"
#include "player/texts/Texts.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

using nettest::LoopbackServer;
using nettest::StationScript;

// The tone is made and read at the first call and kept for later ones. The options leave out the
// ID3 and Xing headers, so the station sends bare audio frames, as from the middle of a broadcast.
const std::string& mp3Bytes()
{
    static const std::string bytes = audiotest::readFile(
        audiotest::makeTone("model-radio-440.mp3", 440, 10, "-c:a libmp3lame -b:a 128k -id3v2_version 0 -write_xing 0"));
    return bytes;
}

// The radio over its own list, every signal it and its recording give written down in order,
// one line each.
class WebRadio_ : public ::testing::Test {
protected:
    // Signals become lines with a prefix in one shared list, so a test can compare what was said
    // and in which order across the radio and its recording. The connections stand before the
    // test's body runs, so its first action is already heard.
    WebRadio_()
    {
        connect(&WebRadio::stationStatusChanged, "status");
        connect(&WebRadio::titleChanged, "title");
        connect(&WebRadio::serverLineChanged, "server");
        connect(&WebRadio::statusMessage, "message");
        connect(&WebRadio::radioRequested, "requested");
        QObject::connect(&radio, &WebRadio::titlesChanged, [this](const QString& window, const QString& application) {
            said.push_back("titles: " + window + " | " + application);
        });
        QObject::connect(&radio, &WebRadio::playingRowChanged,
                         [this](int row) { said.push_back("playing: " + QString::number(row)); });
        QObject::connect(&radio, &WebRadio::radioPageWanted, [this] { said.push_back(QStringLiteral("page")); });
        QObject::connect(&radio, &WebRadio::logLines, [this](const QStringList& lines) {
            said.push_back("log: " + lines.join(QLatin1Char('/')));
        });
        RadioRecording* recording = &radio.recording();
        QObject::connect(recording, &RadioRecording::recordingChanged,
                         [this](bool on) { said.push_back(on ? QStringLiteral("recording: on") : QStringLiteral("recording: off")); });
        QObject::connect(recording, &RadioRecording::recordingLabelShown,
                         [this](bool shown) { said.push_back(shown ? QStringLiteral("label: shown") : QStringLiteral("label: hidden")); });
        QObject::connect(recording, &RadioRecording::recordingFileWanted, [this](const QString& name, const QString& extension) {
            said.push_back("file wanted: " + name + " | " + extension);
            // The answer is given from inside the signal, as a dialog would give it before the
            // caller goes on. Without an answer nothing is called, and that is how the recording
            // learns of a cancel.
            if (answer)
                radio.recording().IniciaGravacao(*answer, true);
        });
    }
    ~WebRadio_() override
    {
        // A connect thread may still be at work when a test ends. The radio is stopped and the
        // threads waited for here, while the members they may report to still exist.
        radio.ParaRadio();
        EXPECT_TRUE(waitFor([] { return WebRadio::connectThreadsRunning() == 0; }, 5000));
    }

    // Connects a signal with one value. An int is turned into digits, because assigning it to a
    // QString would not give its number; other values are taken as text.
    template <typename Signal>
    void connect(Signal signal, const char* name)
    {
        QObject::connect(&radio, signal, [this, name](const auto& value) {
            QString text;
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int>)
                text = QString::number(value);
            else
                text = value;
            said.push_back(QString::fromLatin1(name) + ": " + text);
        });
    }

    void select(int row) { platform::selectRow(selection, row); }
    bool playing() const
    {
        // A stream's handle alone is not enough: it may exist while nothing sounds yet, so its
        // state is asked as well.
        const audio::HSTREAM stream = radio.chanorv3();
        return stream && audio::ChannelIsActive(stream) == audio::ACTIVE_PLAYING;
    }
    // What was said since the last call.
    QStringList take() { return std::exchange(said, {}); }

    // The order matters: the selection is built on the stations, and the radio holds on to the
    // list, the selection and the output, so it comes after them and is destroyed before them.
    platform::StringListModel stations;
    QItemSelectionModel selection{&stations};
    SharedOutput output;
    WebRadio radio{stations, selection, output};
    QStringList said;
    std::optional<QString> answer;  // the file the recording's question gets, none: cancelled
};

// The two titles carry the same words in opposite order: the window's begins with the program's
// name, the application's with the state.
QString titles(const QString& state)
{
    return "titles: " + NomeDoPrograma + " - " + state + " | " + state + " - " + NomeDoPrograma;
}

}  // namespace

// The reports are handed in directly, without a station or a thread. The rows run on one radio, so
// the values checked at the end are what the last row touching each left behind.
TEST_F(WebRadio_, EachReportOfTheWorkersSaysItsLinesAndTitlesInOrder)
{
    const QString idle = "titles: " + NomeDoPrograma + " | " + NomeDoPrograma;
    const QString buffering = QStringLiteral("armazenando em buffer... 42%");
    const struct {
        int code;
        qint64 number;
        QString text;
        // The full list of lines is compared, so a line too many fails as well. Connecting also
        // clears the title and the server's line of an earlier station; an unknown code must say
        // nothing.
        QStringList said;
    } cases[] = {
        {WebRadio::RS_CONECTANDO, 0, {},
         {"status: " + TxtConectando, titles(TxtConectando), QStringLiteral("title: "), QStringLiteral("server: ")}},
        {WebRadio::RS_FALHOU, 5, {}, {"status: " + TxtParado, idle}},
        {WebRadio::RS_BUFFER, 42, {}, {"status: " + buffering, titles(buffering)}},
        {WebRadio::RS_NOME, 0, QStringLiteral("Loopback FM"), {QStringLiteral("status: Loopback FM"), titles(QStringLiteral("Loopback FM"))}},
        {WebRadio::RS_BITRATE, 0, QStringLiteral("bitrate: 128"), {QStringLiteral("server: bitrate: 128")}},
        {WebRadio::RS_TITULO, 0, QStringLiteral("Rock; Roll"), {QStringLiteral("title: Rock; Roll")}},
        {WebRadio::RS_STATUS, 0, QStringLiteral("ICY 200 OK"), {QStringLiteral("server: ICY 200 OK")}},
        {5, 0, QStringLiteral("unknown"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        radio.WMRadioStatus(c.code, c.number, c.text);
        EXPECT_EQ(take(), c.said);
    }
    // The status is still the name, as the bit rate, title and status reports after it go to other
    // lines.
    EXPECT_EQ(radio.stationStatus(), QStringLiteral("Loopback FM"));
    EXPECT_EQ(radio.title(), QStringLiteral("Rock; Roll"));
    EXPECT_EQ(radio.serverLine(), QStringLiteral("ICY 200 OK"));
}

TEST_F(WebRadio_, AStationFromLoopbackIsAnnouncedInOrderAndItsStopClearsTheLines)
{
    ASSERT_FALSE(mp3Bytes().empty());
    StationScript script;
    script.statusLine = "ICY 200 OK";
    script.headers = {"content-type:audio/mpeg", "icy-name:Loopback FM", "icy-br:128"};
    script.metaint = 8000;
    script.audio = mp3Bytes();
    script.metas.assign(40, "StreamTitle='Loopback song';");
    // The connection stays open once the audio is sent, so the stream's end cannot stir the radio
    // while the test looks at it.
    script.holdOpenAtEnd = true;
    LoopbackServer server(nettest::station(script));
    // The wanted station is in the second row, so a radio that ignored the selection would be
    // noticed.
    stations.setItems({QStringLiteral("http://127.0.0.1:1/elsewhere"), QString::fromStdString(server.url("/live"))});
    select(1);
    radio.TocaRadioSelecionada();
    // Three things are awaited, as they come at their own times: sound, the connect thread's end,
    // by which its reports are made, and the title, which arrives inside the stream.
    ASSERT_TRUE(waitFor([&] { return playing() && WebRadio::connectThreadsRunning() == 0 && !radio.title().isEmpty(); }, 20000));

    const QStringList heard = take();
    // Gives the place where a line was first said. A missing line fails here with the whole list
    // printed, and -1 goes on into the comparison.
    const auto at = [&](const QString& line) {
        const int index = int(heard.indexOf(line));
        EXPECT_GE(index, 0) << line.toStdString() << " was not said; said:\n" << heard.join('\n').toStdString();
        return index;
    };
    // The buffer's fill is said as often as the connect thread reads it: its first saying counts.
    const int buffer = int(std::find_if(heard.begin(), heard.end(),
                                        [](const QString& l) { return l.startsWith(QStringLiteral("status: armazenando em buffer... ")); }) -
                           heard.begin());
    const int connecting = at("status: " + TxtConectando);
    EXPECT_LT(at(QStringLiteral("requested: 1")), at(QStringLiteral("page")));
    EXPECT_LT(at(QStringLiteral("page")), at(QStringLiteral("playing: 1")));
    EXPECT_LT(at(QStringLiteral("playing: 1")), connecting);
    EXPECT_LT(connecting, at(QStringLiteral("server: ICY 200 OK")));
    EXPECT_LT(connecting, buffer);
    EXPECT_LT(buffer, at(QStringLiteral("status: Loopback FM")));
    EXPECT_LT(at(QStringLiteral("status: Loopback FM")), at(QStringLiteral("server: bitrate: 128")));
    EXPECT_LT(at(QStringLiteral("server: bitrate: 128")), at(QStringLiteral("message: Tipo do canal: MPEG layer 3")));
    // The title is tied to the connecting line alone, because it comes with the audio and may fall
    // before or after the name and the bit rate.
    EXPECT_LT(connecting, at(QStringLiteral("title: Loopback song")));
    EXPECT_TRUE(heard.contains(titles(QStringLiteral("Loopback FM"))));
    EXPECT_EQ(radio.RadioQTaTocando(), 1);
    // The extension follows from the format of the stream now playing, so it has to be asked
    // before the stop.
    EXPECT_EQ(radio.ExtensaoGravacao(), QStringLiteral(".mp3"));

    radio.ParaRadio();
    // Here the order is fixed completely, as the stop does its work without waiting for a station.
    // The playing row goes last, after the lines and titles have been cleared.
    EXPECT_EQ(take(), QStringList({"message: " + TxtVersaoDev, QStringLiteral("title: "), "status: " + TxtParado,
                                   QStringLiteral("server: "), "titles: " + NomeDoPrograma + " | " + NomeDoPrograma,
                                   QStringLiteral("playing: -1")}));
    EXPECT_EQ(radio.chanorv3(), 0u);
}

// Nothing listens on the free port, so the connection is refused at once and the failure path runs
// without a long wait.
TEST_F(WebRadio_, ARefusedStationArmsTheRetryWhichAStopDisarms)
{
    stations.setItems({QStringLiteral("http://127.0.0.1:%1/live").arg(nettest::freePort())});
    select(0);
    radio.TocaRadio();
    ASSERT_TRUE(waitFor([&] { return radio.retentaTocarTimer()->isActive(); }, 20000));
    EXPECT_EQ(radio.retentaTocarTimer()->interval(), 1500);
    EXPECT_EQ(radio.stationStatus(), TxtParado);
    EXPECT_TRUE(take().contains("titles: " + NomeDoPrograma + " | " + NomeDoPrograma)) << "the failure names no station";

    // The retry starts the playing station again, as a new start.
    take();
    // The list was emptied just before, so a connecting line can come from the retry alone and not
    // from the first start.
    ASSERT_TRUE(waitFor([&] { return said.contains("status: " + TxtConectando); }, 5000));
    // The row is kept across the failure, which is how the retry knows what to start.
    EXPECT_EQ(radio.RadioQTaTocando(), 0);

    radio.ParaRadio();
    EXPECT_FALSE(radio.retentaTocarTimer()->isActive());
    ASSERT_TRUE(waitFor([] { return WebRadio::connectThreadsRunning() == 0; }, 5000));
    take();
    // Longer than the timer's 1500 ms, so a retry left armed would have fired and said something
    // by now.
    QTest::qWait(2000);
    EXPECT_EQ(take(), QStringList()) << "nothing starts after the stop";
    EXPECT_EQ(radio.RadioQTaTocando(), -1);
}

// The step counts from the selected row and wraps at both ends: from 0 back gives 2, from 2 on
// gives 0. With nothing selected either direction gives 0; plain wrapping of -1 by -1 over three
// rows would give 1, so this case needs its own handling.
TEST_F(WebRadio_, PreviousAndNextSelectAndPlayFromTheSelectedRow)
{
    stations.setItems({QStringLiteral("http://127.0.0.1:1/a"), QStringLiteral("http://127.0.0.1:1/b"),
                       QStringLiteral("http://127.0.0.1:1/c")});
    const struct {
        int selected;
        int step;
        int plays;
    } cases[] = {{-1, 1, 0}, {-1, -1, 0}, {0, -1, 2}, {2, 1, 0}, {1, 1, 2}, {1, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << " by " << c.step);
        // Ends the station the row before started, so that this row depends on its selection
        // alone; what the stop says is dropped before the step.
        radio.ParaRadio();
        select(c.selected);
        take();
        radio.stepStation(c.step);
        EXPECT_EQ(platform::selectedRow(selection), c.plays);
        EXPECT_EQ(radio.RadioQTaTocando(), c.plays);
        EXPECT_TRUE(take().contains("requested: " + QString::number(c.plays)));
    }
    stations.setItems({});
    radio.ParaRadio();
    take();
    // With no rows there is nothing to wrap around to, so the step must leave everything as it is.
    radio.stepStation(1);
    EXPECT_EQ(radio.RadioQTaTocando(), -1);
    EXPECT_EQ(take(), QStringList()) << "an empty list plays nothing";
}

// The output tells which source takes it. The radio takes it for itself too, so it has to tell its
// own taking from the music's, or starting a station would stop it.
TEST_F(WebRadio_, MusicTakingTheOutputStopsTheRadio)
{
    stations.setItems({QStringLiteral("http://127.0.0.1:1/a")});
    select(0);
    radio.TocaRadio();
    ASSERT_EQ(radio.RadioQTaTocando(), 0);
    take();
    output.take(SharedOutput::Source::Radio);
    EXPECT_EQ(radio.RadioQTaTocando(), 0) << "the radio's own taking leaves it alone";
    output.take(SharedOutput::Source::Music);
    EXPECT_EQ(radio.RadioQTaTocando(), -1);
    EXPECT_EQ(radio.stationStatus(), TxtParado);
    // A retry left armed would bring the radio back over the music.
    EXPECT_FALSE(radio.retentaTocarTimer()->isActive());
}

TEST_F(WebRadio_, ARecordingStartsOnTheAnsweredFileBlinksAndStops)
{
    stations.setItems({QStringLiteral("http://127.0.0.1:1/a"), QStringLiteral("http://127.0.0.1:1/b")});
    RadioRecording& recording = radio.recording();

    // Cancelled: nothing records, nothing locks; the playing row is selected first.
    select(0);
    // Sets the playing row without connecting to a station. The selection is on another row, so
    // the move to row 1 below must come from toggle.
    radio.setRadioQTaTocando(1);
    take();
    recording.toggle(radio.RadioQTaTocando());
    EXPECT_EQ(platform::selectedRow(selection), 1);
    // The extension is empty as no stream is open whose format could give one. The cancel also
    // hides the label, though it was not shown.
    EXPECT_EQ(take(), QStringList({"file wanted: " + TxtNomeGravacao + " | ", QStringLiteral("label: hidden")}));
    EXPECT_FALSE(recording.Gravando());
    EXPECT_FALSE(recording.TimerTaGravando()->isActive());

    QTemporaryDir folder;
    // From here on the fixture's handler answers the question with this file while toggle is still
    // running.
    answer = folder.filePath(QStringLiteral("rec.mp3"));
    recording.toggle(radio.RadioQTaTocando());
    // The label comes before the recording's own signal, so whoever hears "on" can already rely on
    // the label's state.
    EXPECT_EQ(take(), QStringList({"file wanted: " + TxtNomeGravacao + " | ", QStringLiteral("label: shown"),
                                   QStringLiteral("recording: on")}));
    EXPECT_TRUE(recording.Gravando());
    EXPECT_TRUE(recording.TimerTaGravando()->isActive());
    EXPECT_EQ(recording.TimerTaGravando()->interval(), 800);

    // The timer's handler is called directly, so the test need not wait 800 ms for each blink. Two
    // calls bring the label back to shown.
    recording.TimerTaGravandoTimer();
    recording.TimerTaGravandoTimer();
    EXPECT_EQ(take(), QStringList({QStringLiteral("label: hidden"), QStringLiteral("label: shown")})) << "it blinks";

    recording.toggle(radio.RadioQTaTocando());
    EXPECT_FALSE(recording.Gravando());
    EXPECT_FALSE(recording.TimerTaGravando()->isActive());
    // What is said on the way is left open, apart from two rules: "off" comes last, and the label
    // must not be shown again, whichever half of the blink the stop falls in.
    const QStringList stopped = take();
    ASSERT_FALSE(stopped.isEmpty());
    EXPECT_EQ(stopped.back(), QStringLiteral("recording: off"));
    EXPECT_FALSE(stopped.contains(QStringLiteral("label: shown")));
    EXPECT_FALSE(recording.labelShown());
}

int main(int argc, char** argv)
{
    // Timers and signals sent from other threads need an application object and its event loop, so
    // it is made before the tests.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The tests play through the real audio library; without it the run ends with an error instead
    // of a row of misleading failures.
    if (!audio::Init(-1, 44100, 0, nullptr, nullptr))
        return 1;
    // The result is kept so that the audio library can be released before the program returns it.
    const int result = RUN_ALL_TESTS();
    (void)audio::Free();
    return result;
}
