// From the double-click on a station of the radio list to the first sample the output takes from
// its stream, through the real window, against an Icecast 2 station on loopback (128 kb/s MP3,
// by default with the server's usual 64 KB burst). Also where the time goes: the window's reports
// in between. On a sound server (PULSE_SERVER set) also when the first sound is heard: the sound
// server may hold what it was given before it plays, so that is read from a recording of its
// null sink's monitor.
//
// Usage: radio_first_sound_bench [rounds] [burst bytes]
//   (run by bench/radio/run; goal: median under 1 s)

#include "AudioTestSupport.h"
#include "IcecastStation.h"
#include "LiveMonitor.h"
#include "common/OrvUtil3.h"
#include "platform/ListBox.h"
#include "player/radio/WebRadio.h"
#include "player/window/Tfrorv3.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Round {
    double connecting = -1;   // "conectando..." shown
    double headers = -1;      // the server's headers reached the window
    double firstBuffer = -1;  // the first buffer percentage shown
    double buffered = -1;     // the last one (more than 75 %)
    double firstSample = -1;  // the output took the stream's first sample
    double firstHeard = -1;   // the first sound reached the sink's monitor
    int firstPercent = 0;
    int lastPercent = 0;
};

double median(std::vector<double> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int burst = argc > 2 ? std::max(0, std::atoi(argv[2])) : 65536;
    if (!nettest::IcecastStation::available()) {
        std::fprintf(stderr, "icecast2 or ffmpeg is missing\n");
        return 77;
    }
    const std::string tone =
        audiotest::makeTone("bench-1k.mp3", 1000, 30, "-c:a libmp3lame -b:a 128k -id3v2_version 0 -write_xing 0");
    nettest::IcecastStation station(audiotest::workFolder() + "/icecast", burst);
    if (!station.running() || !station.addSource("/live", tone, "mp3", "audio/mpeg", "Bench FM", 128)) {
        std::fprintf(stderr, "the station did not start\n");
        return 1;
    }
    std::printf("station burst: %d bytes\n", burst);
    // A short-latency recorder also keeps the null sink from running ahead of real time.
    std::unique_ptr<audiotest::LiveMonitor> monitor;
    if (const char* server = std::getenv("PULSE_SERVER")) {
        monitor = std::make_unique<audiotest::LiveMonitor>(server);
        if (!monitor->waitUntilRecording()) {
            std::fprintf(stderr, "parec recorded nothing: no heard figures\n");
            monitor.reset();
        }
    }
    // A 1 kHz tone near full scale; the quiet start of an MP3 stays below it.
    constexpr int kAudible = 2000;
    QDir(GetConfigFolder()).removeRecursively();
    GetConfigFolder();

    Tfrorv3 window;
    window.show();
    // The window's components by the names it gives them.
    auto* stations = window.findChild<platform::ListBox*>(QStringLiteral("listaRadios"));
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("abas"));
    auto* radioPage = window.findChild<QWidget*>(QStringLiteral("abaradio"));
    if (!stations || !pages || !radioPage) {
        std::fprintf(stderr, "the window has no radio page\n");
        return 1;
    }
    stations->Items().setItems({QString::fromStdString(station.url("/live"))});
    pages->setCurrentWidget(radioPage);
    QTest::qWait(500);

    QElapsedTimer clock;
    Round round;
    QObject::connect(&window.webRadio(), &WebRadio::radioStatusHandled, &window, [&](int code, const QString& text) {
        const double now = clock.nsecsElapsed() / 1e6;
        if (code == WebRadio::RS_CONECTANDO)
            round.connecting = now;
        if (code == WebRadio::RS_STATUS && round.headers < 0)
            round.headers = now;
        if (code == WebRadio::RS_BUFFER) {
            const int percent = text.section(QLatin1Char(' '), -1).remove(QLatin1Char('%')).toInt();
            if (round.firstBuffer < 0) {
                round.firstBuffer = now;
                round.firstPercent = percent;
            }
            round.buffered = now;
            round.lastPercent = percent;
        }
    });

    std::vector<Round> all;
    for (int r = 0; r < rounds; ++r) {
        round = Round{};
        // The output's first sample is watched off the window's thread, so the window's own work
        // is not slowed by the watching.
        std::atomic<bool> stop{false};
        std::atomic<double> first{-1};
        platform::ListBox* list = stations;
        const QPoint point = list->visualRect(list->model()->index(0, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
        clock.start();
        const double recordedAtClick = monitor ? monitor->now() : 0;
        std::thread watcher([&] {
            while (!stop) {
                audio::DWORD stream = 0;
                stream = window.webRadio().chanorv3();
                if (stream && audio::ChannelGetPosition(stream, audio::POS_BYTE) > 0 &&
                    audio::ChannelGetPosition(stream, audio::POS_BYTE) != audio::QWORD(-1)) {
                    first = clock.nsecsElapsed() / 1e6;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
        QElapsedTimer limit;
        limit.start();
        while (first < 0 && limit.elapsed() < 20000)
            QTest::qWait(1);
        stop = true;
        watcher.join();
        round.firstSample = first;
        while (monitor && first >= 0 && limit.elapsed() < 20000) {
            const double heard = monitor->firstLouderThan(kAudible, recordedAtClick);
            if (heard >= 0) {
                round.firstHeard = (heard - recordedAtClick) * 1000;
                break;
            }
            QTest::qWait(20);
        }
        all.push_back(round);
        std::printf("round %2d: first sample %7.1f ms, heard %7.1f ms  (conectando %6.1f, headers %6.1f, buffer %6.1f at %d%% .. %6.1f at %d%%)\n",
                    r + 1, round.firstSample, round.firstHeard, round.connecting, round.headers, round.firstBuffer, round.firstPercent,
                    round.buffered, round.lastPercent);
        std::fflush(stdout);
        window.webRadio().ParaRadio();
        while (window.webRadio().ThreadConexao())
            QTest::qWait(10);
        QTest::qWait(700);
    }

    auto pick = [&](double Round::*field) {
        std::vector<double> v;
        for (const Round& r : all)
            v.push_back(r.*field);
        return median(v);
    };
    const double total = pick(&Round::firstSample);
    std::printf("\nmedian of %d: double-click to first sample %.1f ms (goal < 1000 ms)\n", rounds, total);
    std::printf("  to \"conectando...\" %.1f ms, to the headers %.1f ms, to the first buffer reading %.1f ms,\n"
                "  to the buffer above 75 %% %.1f ms, then to the first sample %.1f ms\n",
                pick(&Round::connecting), pick(&Round::headers), pick(&Round::firstBuffer), pick(&Round::buffered),
                total - pick(&Round::buffered));
    if (monitor)
        std::printf("  double-click to the first sound heard (the sink's monitor) %.1f ms\n", pick(&Round::firstHeard));
    return total >= 0 ? 0 : 1;
}
