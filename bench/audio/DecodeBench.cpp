// Decoding cost alone: one file decoded to its end by the decoder the player chooses for it
// (libmpg123, libFLAC or libvorbisfile for their formats) and by FFmpeg's, to the float stereo the
// mixer takes, nothing played. Prints the CPU seconds of each, best of a few runs, the cost of
// opening, and of a first seek near the end (libmpg123 seeks exactly, so it reads every frame
// header up to a place not yet indexed). FLAC needs its add-on, loaded from the modules' folder.
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "audio/detail/Decoder.h"
#include "audio/detail/FileSource.h"
#include "audio/modules/Modules.h"

namespace {

using namespace audio::detail;
using Opener = std::function<std::unique_ptr<Decoder>(audio::InputSource&, int&)>;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Figures {
    double openSeconds = 1e9;
    double decodeSeconds = 1e9;
    double playedSeconds = 0;
    double farSeekSeconds = 1e9;
};

bool measure(const std::string& path, const Opener& open, Figures& best) {
    constexpr int kRate = 44100;
    auto source = FileSource::open(path, 0, 0);
    if (!source) return false;
    int error = 0;
    const double start = threadCpuSeconds();
    auto decoder = open(*source, error);
    const double opened = threadCpuSeconds();
    if (!decoder) return false;
    std::vector<float> block;
    block.reserve(kRate * 2 + 8192);
    size_t frames = 0;
    bool more = true;
    while (more) {
        block.clear();
        more = decoder->decode(block, kRate);  // the channel's block: a second at a time
        frames += block.size() / 2;
    }
    const double done = threadCpuSeconds();

    auto fresh = FileSource::open(path, 0, 0);
    auto seeker = open(*fresh, error);
    const int64_t nearEnd = seeker ? int64_t(double(frames) * 0.95) : 0;
    const double seekStart = threadCpuSeconds();
    if (!seeker || !seeker->seek(nearEnd)) return false;
    block.clear();
    seeker->decode(block, 4096);
    best.farSeekSeconds = std::min(best.farSeekSeconds, threadCpuSeconds() - seekStart);
    best.openSeconds = std::min(best.openSeconds, opened - start);
    best.decodeSeconds = std::min(best.decodeSeconds, done - opened);
    best.playedSeconds = double(frames) / kRate;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const char* modules = std::getenv("TAVRINO_MODULE_DIR");
    (void)audio::PluginLoad((std::string(modules ? modules : ".") + "/pluginsbs/bassflac.so").c_str(), 0);
    const std::pair<const char*, Opener> decoders[] = {
        {"own", [](audio::InputSource& s, int& e) -> std::unique_ptr<Decoder> { return Decoder::open(s, 44100, e); }},
        {"FFmpeg", [](audio::InputSource& s, int& e) -> std::unique_ptr<Decoder> { return audio::modules::openFfmpegDecoder(s, 44100, e); }},
    };
    for (const auto& [name, open] : decoders) {
        Figures best;
        for (int i = 0; i < runs; ++i) {
            if (!measure(argv[1], open, best)) {
                std::fprintf(stderr, "%s cannot open %s\n", name, argv[1]);
                return 1;
            }
        }
        std::printf("%-9s  decoded %.1f s in %.3f s cpu (%.2f ms per second of sound), opening %.2f ms, "
                    "first seek to 95%% %.2f ms\n",
                    name, best.playedSeconds, best.decodeSeconds, best.decodeSeconds * 1000 / best.playedSeconds,
                    best.openSeconds * 1000, best.farSeekSeconds * 1000);
    }
    return 0;
}
