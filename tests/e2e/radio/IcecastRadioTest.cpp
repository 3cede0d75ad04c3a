// The radio page of the real window tuned to a real Icecast 2 station on loopback fed by ffmpeg:
// what the listener sees (labels, caption, status bar, titles) and hears (the WAV output).
#include "AudioTestSupport.h"
#include "IcecastStation.h"
#include "LoopbackServer.h"
#include "MainWindowFixture.h"
#include "common/OrvUtil3.h"
#include "platform/ListBox.h"
#include "player/playback/Playback.h"
#include "player/playback/UnitEQ.h"
#include "player/radio/WebRadio.h"
#include "player/texts/Texts.h"
#include "player/window/Tfrorv3.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cmath>
#include <cstdio>
#include <future>

namespace {

using namespace std::chrono_literals;

// A file that can't be opened reads as an empty string, the same as an empty file, so callers need
// a check on the content before they compare two results.
std::string fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The pages at the very start of an Ogg stream whose granule position is 0: its header pages.
std::string leadingHeaderPages(const std::string& bytes)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The sync state owns this buffer and frees it in ogg_sync_clear. The copied bytes count as
    // input only once ogg_sync_wrote gives their number.
    char* room = ogg_sync_buffer(&sync, long(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), room);
    ogg_sync_wrote(&sync, long(bytes.size()));
    std::string headers;
    ogg_page page;
    // ogg_sync_pageseek is positive only when a complete, valid page starts at the current
    // position. Bytes that are not a page, a cut-off page or the end of the input therefore stop
    // the loop, as does the first page with another granule position, including -1 for a page on
    // which no packet ends.
    while (ogg_sync_pageseek(&sync, &page) > 0 && ogg_page_granulepos(&page) == 0) {
        // The page only points into the sync buffer, so its header and body are copied out before
        // the next seek or the clear.
        headers.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        headers.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    }
    ogg_sync_clear(&sync);
    return headers;
}

// A command's exit status and what it printed (standard output and error together).
std::pair<int, std::string> run(const std::string& command)
{
    std::string out;
    // Standard error joins the same pipe, so a complaint from the program shows up in the text
    // that callers compare.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return {-1, out};
    char chunk[512];
    size_t n;
    // Reading goes on to the end of the output before pclose waits for the command, so a long
    // output can neither block it nor be cut short.
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, n);
    // pclose gives the wait status, not the bare exit code: 0 is a normal exit with 0, while an
    // exit with 1 arrives as 256 on Linux. Callers should compare with 0 only.
    return {pclose(pipe), out};
}

// Other programs take the file for Ogg Vorbis and decode it whole without a complaint.
void expectPlayableVorbis(const QString& path)
{
    // The quotes keep a name with spaces, such as the recording's, as one shell argument. The path
    // itself must hold no single quote.
    const std::string file = "'" + path.toStdString() + "'";
    EXPECT_EQ(run("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 " + file),
              (std::pair<int, std::string>{0, "vorbis\n"}))
        << path.toStdString();
    // Decoding to the null muxer reads the whole file and writes nothing. The empty output matters
    // as much as the status, since ffmpeg can report damaged packets and still exit with 0. Its
    // -nostdin keeps it off the test's own input.
    EXPECT_EQ(run("ffmpeg -nostdin -v error -i " + file + " -f null -"), (std::pair<int, std::string>{0, ""}))
        << path.toStdString();
}

// Pixels of a rendering that differ from its background (its first pixel).
int inkOf(const QImage& image)
{
    // The corner pixel has to be background, or the count turns round. Half-tone pixels at the
    // edges of letters count in full, and an image without pixels gives 0.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != image.pixel(0, 0);
    }
    return ink;
}

// The ink of `label`'s text drawn with room to spare above and below, as nothing clips it.
int unclippedInkOf(const QLabel& label)
{
    // A child of the same parent takes the same inherited style, and as a local it leaves the
    // parent again on return. The height grows by 40 and the margins take 20 at each end, so a
    // label 18 high without margins becomes 58 high and still lays its text out in 18, with room
    // around it for what sticks out.
    QLabel free(label.text(), label.parentWidget());
    free.setFont(label.font());
    free.setAlignment(label.alignment());
    free.setWordWrap(label.wordWrap());
    free.setTextFormat(label.textFormat());
    free.setContentsMargins(0, 20, 0, 20);
    free.setGeometry(label.x(), label.y(), label.width(), label.height() + 40);
    free.show();
    return inkOf(free.grab().toImage());
}

// One station serves the whole suite, while the status codes start empty in each test because
// GoogleTest builds a new fixture object for each. Tests tune in, wait for connected(), and check
// the window before heard(), which closes it.
class IcecastRadio : public MainWindowFixture {
protected:
    static void SetUpTestSuite()
    {
        // Returning here leaves station_ null; SetUp then skips each test before it touches the
        // pointer.
        if (!nettest::IcecastStation::available())
            return;
        // Without an ID3v2 tag and a Xing header the file holds just audio frames, as a live MP3
        // stream does.
        const std::string mp3 =
            audiotest::makeTone("ice-1k.mp3", 1000, 20, "-c:a libmp3lame -b:a 128k -id3v2_version 0 -write_xing 0");
        const std::string aac = audiotest::makeTone("ice-1k.aac", 1000, 20, "-c:a aac -b:a 96k -f adts");
        const std::string ogg = audiotest::makeTone("ice-1k.ogg", 1000, 20, "-c:a libvorbis -b:a 96k -f ogg");
        station_ = new nettest::IcecastStation(audiotest::workFolder() + "/icecast");
        if (!station_->running())
            return;
        // Each mount has its own flag, so a source that could not be added fails only the tests
        // that ask for it.
        mp3Up_ = station_->addSource("/mp3", mp3, "mp3", "audio/mpeg", "Loopback Ice", 128);
        aacUp_ = station_->addSource("/aac", aac, "adts", "audio/aac", "Loopback AAC", 96);
        oggUp_ = station_->addSource("/ogg", ogg, "ogg", "application/ogg", "Loopback Vorbis", 96);
    }
    static void TearDownTestSuite()
    {
        delete station_;
        station_ = nullptr;
    }

    void SetUp() override
    {
        // Missing programs skip the test, but an installed station that does not run fails it.
        if (!nettest::IcecastStation::available())
            GTEST_SKIP() << "icecast2 or ffmpeg is not installed";
        ASSERT_TRUE(station_ && station_->running());
        // With the window as context, the handler runs in the window's thread and is disconnected
        // when the window goes, so codes_ needs no lock.
        QObject::connect(&window->webRadio(), &WebRadio::radioStatusHandled, window,
                         [this](int code, const QString&) { codes_.push_back(code); });
    }

    // What the output received, complete once the window (and with it the output) is gone.
    audiotest::Samples heard()
    {
        // The close has to come before the read. The variable's first four characters are a prefix
        // in front of the WAV file's path.
        harness.close();
        return audiotest::readWav(qEnvironmentVariable("TAVRINO_AUDIO_OUTPUT").mid(4).toStdString());
    }

    // The list is replaced by this one station, hence row 0. The call does not wait for the
    // connection; callers do.
    void tuneIn(const std::string& mount)
    {
        harness.setRows(WindowHarness::Page::Radios, {QString::fromStdString(station_->url(mount))});
        harness.showPage(WindowHarness::Page::Radios);
        harness.doubleClickRow(WindowHarness::Page::Radios, 0);
    }
    void stopRadio()
    {
        window->webRadio().ParaRadio();
        // Waiting for the connecting threads keeps a late one from reaching into what the test
        // does next. A failed ASSERT in a helper like this leaves only the helper, and the test
        // goes on.
        ASSERT_TRUE(waitFor([] { return WebRadio::connectThreadsRunning() == 0; }, 5000));
    }
    // The record button, answered with `file`; and pressed again to stop.
    void startRecording(const QString& file)
    {
        // The answer is queued before the click, because the file dialog is answered while the
        // click is being handled.
        dialogs.fileAnswers.push_back(ScriptedDialogs::chose(file));
        harness.clickButton("btGravarRadio");
        ASSERT_TRUE(window->webRadio().recording().Gravando());
    }
    void stopRecording()
    {
        // The same button starts and stops, so both helpers check the state afterwards to be sure
        // the press went the intended way.
        harness.clickButton("btGravarRadio");
        ASSERT_FALSE(window->webRadio().recording().Gravando());
    }
    audio::HSTREAM radioStream() const { return window->webRadio().chanorv3(); }
    bool playing() const { return radioStream() && audio::ChannelIsActive(radioStream()) == audio::ACTIVE_PLAYING; }
    // A playing channel alone is not enough: the connection thread must be over too.
    bool connected() const { return playing() && !window->webRadio().ThreadConexao(); }

    static inline nettest::IcecastStation* station_ = nullptr;
    static inline bool mp3Up_ = false, aacUp_ = false, oggUp_ = false;
    std::vector<int> codes_;
};

}  // namespace

TEST_F(IcecastRadio, Mp3StationShowsItselfFollowsItsTitlesAndIsHeardThroughTheEqualizer)
{
    ASSERT_TRUE(mp3Up_);
    ASSERT_TRUE(station_->setTitle("/mp3", "First Song"));
    tuneIn("/mp3");
    ASSERT_TRUE(waitFor([&] { return connected(); }, 20000));

    // The count is checked first because front() on an empty vector is undefined.
    ASSERT_GE(codes_.size(), 3u);
    EXPECT_EQ(codes_.front(), WebRadio::RS_CONECTANDO);
    const auto firstBuffer = std::find(codes_.begin(), codes_.end(), int(WebRadio::RS_BUFFER));
    const auto name = std::find(codes_.begin(), codes_.end(), int(WebRadio::RS_NOME));
    // If the buffer code never came, firstBuffer is the end iterator and this fails. A missing
    // name code would pass here, but the name label is checked next.
    EXPECT_LT(firstBuffer, name) << "connecting, then the buffer, then the name";
    EXPECT_EQ(harness.radioLines().name, QStringLiteral("Loopback Ice"));
    EXPECT_EQ(harness.caption(), NomeDoPrograma + QStringLiteral(" - Loopback Ice"));
    EXPECT_EQ(qApp->property("applicationTitle").toString(), QStringLiteral("Loopback Ice - ") + NomeDoPrograma);
    EXPECT_EQ(harness.radioLines().rate, QStringLiteral("bitrate: 128"));
    EXPECT_EQ(harness.statusText(), QStringLiteral("Tipo do canal: MPEG layer 3"));
    EXPECT_TRUE(waitFor([&] { return harness.radioLines().title == QStringLiteral("First Song"); }, 20000))
        << harness.radioLines().title.toStdString();
    ASSERT_TRUE(station_->setTitle("/mp3", "Segunda Canção"));
    EXPECT_TRUE(waitFor([&] { return harness.radioLines().title == QStringLiteral("Segunda Canção"); }, 20000))
        << harness.radioLines().title.toStdString();

    // Two seconds flat, then the 1 kHz band raised for two more.
    QTest::qWait(2000);
    auto* equalizer = harness.component<TfrmEqualizador>("frmEqualizador");
    ASSERT_NE(equalizer, nullptr);
    equalizer->ScrollBars[4]->setValue(0);
    QTest::qWait(2500);
    const audiotest::Samples out = heard();
    ASSERT_GT(out.seconds(), 4.0);
    // Both windows are measured from the end, as the time spent connecting varies. In a recording
    // of 10 s the band moved at about 7.5 s: the flat second is 6.3 to 7.3 and the raised one 8.8
    // to 9.8, so neither spans the change.
    const double raised = audiotest::toneAmplitude(out, 1000, out.seconds() - 1.2, 1.0);
    const double flat = audiotest::toneAmplitude(out, 1000, out.seconds() - 3.7, 1.0);
    EXPECT_GT(flat, 0.05) << "the station's tone is heard";
    // 6 dB is an amplitude ratio of about 2.
    EXPECT_GT(20 * std::log10(raised / flat), 6.0) << "flat " << flat << " raised " << raised;
}

TEST_F(IcecastRadio, AacStationIsNamedByItsAddOnAndHeard)
{
    ASSERT_TRUE(aacUp_);
    // The add-on is loaded before tuning in, so it is there when the stream is opened.
    ASSERT_NE(audio::PluginLoad(audiotest::addonPath("bass_aac.so").c_str(), 0), 0u);
    ASSERT_TRUE(station_->setTitle("/aac", "AAC Song"));
    tuneIn("/aac");
    ASSERT_TRUE(waitFor([&] { return connected(); }, 20000));
    EXPECT_EQ(harness.radioLines().name, QStringLiteral("Loopback AAC"));
    EXPECT_EQ(harness.radioLines().rate, QStringLiteral("bitrate: 96"));
    EXPECT_EQ(harness.statusText(), QStringLiteral("Tipo do canal: Advanced Audio Coding"));
    EXPECT_EQ(window->webRadio().ExtensaoGravacao(), QStringLiteral(".aac"));
    EXPECT_TRUE(waitFor([&] { return harness.radioLines().title == QStringLiteral("AAC Song"); }, 20000));
    QTest::qWait(2000);
    const audiotest::Samples out = heard();
    // The tone is measured from 1.2 s before the end, so a shorter recording would put the
    // window's start before its beginning.
    ASSERT_GT(out.seconds(), 1.5);
    EXPECT_GT(audiotest::toneAmplitude(out, 1000, out.seconds() - 1.2, 1.0), 0.05);
}

TEST_F(IcecastRadio, TheStationChosenLastPlaysWhateverTheOneBeforeIsStillDoing)
{
    ASSERT_TRUE(mp3Up_ && oggUp_);
    // Accepts and never answers.
    nettest::LoopbackServer silent([](nettest::Peer& peer) {
        peer.readHead();
        peer.holdOpen();
    });
    // The order matters: the cases below refer to rows by number, and the MP3 station must stay
    // row 2.
    harness.setRows(WindowHarness::Page::Radios, {QString::fromStdString(silent.url("/live")),
                                                  QString::fromStdString(station_->url("/ogg")),
                                                  QString::fromStdString(station_->url("/mp3"))});
    harness.showPage(WindowHarness::Page::Radios);
    // The focused widget is looked up again for each key, since a key press may move the focus.
    const auto keys = [](std::initializer_list<Qt::Key> pressed) {
        for (Qt::Key key : pressed)
            QTest::keyClick(QApplication::focusWidget(), key);
    };
    const auto silentAsked = [&](size_t before) {
        return [&silent, before] { return silent.heads().size() > before; };
    };
    // Each case must end on row 2: from row 0 with two Downs, from row 1 with one.
    const struct {
        const char* how;
        int first;
        std::function<void()> meanwhile;  // after the first station's start
        std::function<void()> chooseMp3;
    } cases[] = {
        {"a silent station, then a double-click", 0, [] {},
         [&] { harness.doubleClickRowThroughTheWindow(WindowHarness::Page::Radios, 2); }},
        {"a silent station, then Down, Down and Enter 2 s later", 0, [&] { QTest::qWait(2000); },
         [&] { keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}); }},
        {"the Ogg station, then Down and Enter 0.1 s later", 1, [&] { QTest::qWait(100); },
         [&] { keys({Qt::Key_Down, Qt::Key_Return}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Requests from earlier cases stay in the list, so only growth beyond this count shows
        // that the silent station was asked this time.
        const size_t asked = silent.heads().size();
        harness.doubleClickRowThroughTheWindow(WindowHarness::Page::Radios, c.first);
        if (c.first == 0)
            ASSERT_TRUE(waitFor(silentAsked(asked)));
        c.meanwhile();
        if (c.first == 0)
            ASSERT_TRUE(window->webRadio().ThreadConexao()) << "the silent station is still connecting";
        c.chooseMp3();
        // The chosen row must change at once, before the new station has connected; it is checked
        // again after the connection, when a late result of the first could have changed it.
        EXPECT_EQ(window->webRadio().RadioQTaTocando(), 2);
        ASSERT_TRUE(waitFor([&] { return connected(); }, 20000)) << harness.radioLines().name.toStdString();
        EXPECT_EQ(harness.radioLines().name, QStringLiteral("Loopback Ice"));
        EXPECT_EQ(harness.statusText(), QStringLiteral("Tipo do canal: MPEG layer 3"));
        EXPECT_EQ(window->webRadio().RadioQTaTocando(), 2);
        // Each case starts with no connecting thread left from the one before.
        stopRadio();
    }
}

TEST_F(IcecastRadio, AnOggRecordingStartsWithTheStreamsHeadersAndHoldsTheServedPages)
{
    ASSERT_TRUE(oggUp_);
    tuneIn("/ogg");
    ASSERT_TRUE(waitFor([&] { return connected(); }, 20000));
    EXPECT_EQ(window->webRadio().ExtensaoGravacao(), QStringLiteral(".ogg"));
    // Another listener takes what the server sends meanwhile.
    auto served = std::async(std::launch::async, [] { return station_->listen("/ogg", 10s); });
    QTest::qWait(2000);  // well into the stream
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Gravação do Tavrino.ogg"));
    startRecording(path);
    QTest::qWait(4000);
    stopRecording();
    const std::string recording = fileBytes(path);
    // This blocks until the other listener's 10 s are over. The recording ran from about second 2
    // to second 6 of them, so its pages lie inside what was served.
    const std::string sent = served.get();

    const std::string headers = leadingHeaderPages(recording);
    ASSERT_FALSE(headers.empty()) << "the recording begins with header pages";
    EXPECT_EQ(headers, leadingHeaderPages(sent)) << "the header pages as the server sent them";
    const std::string pages = recording.substr(headers.size());
    EXPECT_GT(pages.size(), 3000u) << "four seconds of a steady tone";
    EXPECT_EQ(pages.substr(0, 4), "OggS") << "from a page boundary";
    // Finding the pages as one unbroken run shows that no byte was lost, added or moved between
    // them.
    EXPECT_NE(sent.find(pages), std::string::npos) << "the audio pages are the served bytes";
    expectPlayableVorbis(path);

    // The player opens it and plays it.
    stopRadio();
    harness.setRows(WindowHarness::Page::Music, {path});
    harness.showPage(WindowHarness::Page::Music);
    harness.doubleClickRowThroughTheWindow(WindowHarness::Page::Music, 0);
    EXPECT_TRUE(waitFor([&] {
        const audio::HSTREAM track = window->playback().ChannelMP3();
        return track && audio::ChannelIsActive(track) == audio::ACTIVE_PLAYING;
    })) << "the player plays the recording";
    window->playback().ParaMusica(true);
}

TEST_F(IcecastRadio, AfterAReconnectionThePartHasItsOwnHeadersAndTakesTheNextFreeName)
{
    ASSERT_TRUE(oggUp_);
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QStringLiteral("over.ogg"));
    const QString earlier = folder.filePath(QStringLiteral("2_over.ogg"));  // left by an earlier session
    // With both names taken, the part after the reconnection has to move on to 3_over.ogg.
    for (const QString& path : {chosen, earlier}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an earlier session's bytes");
    }
    tuneIn("/ogg");
    ASSERT_TRUE(waitFor([&] { return connected(); }, 20000));
    ASSERT_TRUE(window->settings().NuncaPararGrava);
    startRecording(chosen);  // the user confirmed replacing over.ogg
    QTest::qWait(2000);
    // At least one listener must really be dropped, or there would be no reconnection to follow.
    ASSERT_GE(station_->dropListeners("/ogg"), 1);
    const QString part = folder.filePath(QStringLiteral("3_over.ogg"));
    // A file that does not exist yet has size 0, so this one wait covers both its creation and its
    // growth.
    ASSERT_TRUE(waitFor([&] { return QFile(part).size() > 8000; }, 20000))
        << QDir(folder.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    stopRecording();
    stopRadio();

    EXPECT_EQ(fileBytes(earlier), "an earlier session's bytes") << "a part never replaces a file";
    const std::string headers = leadingHeaderPages(fileBytes(chosen));
    // Without this check, two files with no headers at all would compare as equal below.
    EXPECT_FALSE(headers.empty());
    EXPECT_EQ(leadingHeaderPages(fileBytes(part)), headers) << "the part starts with its connection's headers";
    expectPlayableVorbis(chosen);
    expectPlayableVorbis(part);
}

TEST_F(IcecastRadio, AStationBehindAProxyThatCannotBeReachedIsTriedAgainLikeAnyOther)
{
    ASSERT_TRUE(mp3Up_);
    harness.setRows(WindowHarness::Page::Radios, {QString::fromStdString(station_->url("/mp3"))});
    harness.showPage(WindowHarness::Page::Radios);
    harness.clickComponent("ed_ProxyServer");
    // Nothing is expected to listen on a port that was just free, so each opening through this
    // proxy fails.
    const QString proxy = QStringLiteral("user:pass@127.0.0.1:%1").arg(nettest::freePort());
    harness.typeText(proxy);
    ASSERT_EQ(harness.component<QLineEdit>("ed_ProxyServer")->text(), proxy);
    harness.doubleClickRowThroughTheWindow(WindowHarness::Page::Radios, 0);
    const auto failures = [&] { return std::count(codes_.begin(), codes_.end(), int(WebRadio::RS_FALHOU)); };
    // One failure would only show a single attempt; three show that the station is tried again and
    // again.
    EXPECT_TRUE(waitFor([&] { return failures() >= 3; }, 15000)) << failures() << " failed openings";
    EXPECT_EQ(harness.radioLines().name, TxtParado);
    EXPECT_EQ(window->webRadio().RadioQTaTocando(), 0);

    // Connecting directly, the next attempt reaches the station.
    harness.clickComponent("cbDirectConnection");
    ASSERT_TRUE(harness.component<QCheckBox>("cbDirectConnection")->isChecked());
    EXPECT_TRUE(waitFor([&] { return connected(); }, 20000));
    EXPECT_EQ(harness.radioLines().name, QStringLiteral("Loopback Ice"));
    stopRadio();
    // The audio library keeps the proxy for the process: the next test starts without it.
    harness.clickComponent("cbDirectConnection");
    harness.component<QLineEdit>("ed_ProxyServer")->clear();
    // This comes last, once the box is unticked and the field empty, so that the cleared settings
    // are the ones applied.
    window->webRadio().applyProxy();
}

TEST_F(IcecastRadio, TheTitleShowsTheLettersTheStationSent)
{
    ASSERT_TRUE(mp3Up_);
    const QString title = QStringLiteral("ÑÉÂ ñéâ Zé Ñ 0");
    ASSERT_TRUE(station_->setTitle("/mp3", title.toStdString()));
    tuneIn("/mp3");
    ASSERT_TRUE(waitFor([&] { return harness.radioLines().title == title; }, 20000))
        << harness.radioLines().title.toStdString();
    // Drawn whole: the accents of the capitals are not cut off at the top of the line.
    for (const char* name : {"Label3", "Label4"}) {
        QLabel* label = harness.component<QLabel>(name);
        label->setText(title);
        const int ink = inkOf(label->grab().toImage());
        const int whole = unclippedInkOf(*label);
        // A label that drew nothing would give 0 of 0 and pass the comparison below, so a minimum
        // of ink is asked for first.
        EXPECT_GT(whole, 200) << name;
        // One percent may differ. In whole numbers, 350 pixels unclipped ask for at least 346
        // drawn.
        EXPECT_GE(ink, whole * 99 / 100) << name << ": " << ink << " of " << whole << " pixels drawn";
    }
}
