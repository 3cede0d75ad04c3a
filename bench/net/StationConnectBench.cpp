// Time from StreamCreateURL to the first sample the output takes from the channel, for an Icecast
// station on loopback fed by ffmpeg. Two ways of starting: at once (pre-buffering off, play as
// soon as the call returns) and as the player does it (wait until the download buffer is more
// than three quarters full, then play).
//
// Usage: net_station_connect_bench [rounds]   (run by bench/net/run)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
#include "IcecastStation.h"
#include "audio/Audio.h"
#include "audio/net/NetSource.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One connection; returns {call returned, first sample taken} in ms, or negative on failure.
std::pair<double, double> connectOnce(const std::string& url, bool waitLikeThePlayer) {
    const auto start = Clock::now();
    audio::HSTREAM stream = audio::StreamCreateURL(url.c_str(), 0, audio::STREAM_STATUS, nullptr, nullptr);
    if (!stream) return {-1, -1};
    const double opened = millisecondsSince(start);
    if (waitLikeThePlayer) {
        for (;;) {
            audio::QWORD end = audio::StreamGetFilePosition(stream, audio::FILEPOS_END);
            if (end == audio::QWORD(-1) || end == 0) break;
            audio::QWORD percent = (audio::StreamGetFilePosition(stream, audio::FILEPOS_DOWNLOAD) -
                                    audio::StreamGetFilePosition(stream, audio::FILEPOS_CURRENT)) * 100 / end;
            if (percent > 75) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    (void)audio::ChannelPlay(stream, false);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (audio::ChannelGetPosition(stream, audio::POS_BYTE) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    const double heard = audio::ChannelGetPosition(stream, audio::POS_BYTE) > 0 ? millisecondsSince(start) : -1;
    (void)audio::StreamFree(stream);
    return {opened, heard};
}

// The download alone: from the start to the complete response headers.
double headersOnce(const std::string& url) {
    const auto start = Clock::now();
    audio::net::DownloadRequest request;
    request.address = url;
    auto source = audio::net::NetSource::start(request);
    int error = 0;
    auto outcome = source->download().waitOpened(Clock::now() + std::chrono::seconds(20), error);
    return outcome == audio::net::Download::Outcome::Stream ? millisecondsSince(start) : -1;
}

void report(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return;
    std::printf("%-44s min %7.1f  median %7.1f  max %7.1f ms\n", what, values.front(), values[values.size() / 2],
                values.back());
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    if (!nettest::IcecastStation::available()) {
        std::fprintf(stderr, "icecast2 and ffmpeg are needed\n");
        return 2;
    }
    const std::string tone = audiotest::makeTone("bench-440.mp3", 440, 20, "-c:a libmp3lame -b:a 128k");
    nettest::IcecastStation station(audiotest::workFolder() + "/icecast");
    if (!station.running() || !station.addSource("/bench", tone, "mp3", "audio/mpeg", "Bench", 128)) {
        std::fprintf(stderr, "the station did not start\n");
        return 1;
    }
    if (!audio::Init(-1, 44100, 0, nullptr, nullptr)) {
        std::fprintf(stderr, "Init failed: %d\n", audio::ErrorGetCode());
        return 1;
    }
    (void)audio::SetConfig(audio::CONFIG_NET_PREBUF, 0);
    std::vector<double> headers;
    for (int i = 0; i < rounds; ++i)
        if (double ms = headersOnce(station.url("/bench")); ms >= 0) headers.push_back(ms);
    std::printf("download alone (%d rounds)\n", rounds);
    report("  response headers complete", headers);
    for (bool playerWay : {false, true}) {
        std::vector<double> opened, heard;
        for (int i = 0; i < rounds; ++i) {
            auto [o, h] = connectOnce(station.url("/bench"), playerWay);
            if (o < 0 || h < 0) {
                std::fprintf(stderr, "round %d failed (error %d)\n", i, audio::ErrorGetCode());
                continue;
            }
            opened.push_back(o);
            heard.push_back(h);
        }
        std::printf("%s (%d rounds)\n", playerWay ? "player's way: play once the buffer is >75% full" : "play at once",
                    rounds);
        report("  StreamCreateURL returned", opened);
        report("  first sample taken by the output", heard);
    }
    (void)audio::Free();
    return 0;
}
