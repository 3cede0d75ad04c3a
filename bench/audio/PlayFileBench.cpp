// Plays one file through the library to the end, as the player does (ten equalizer bands at 0 dB
// and the reverb off on the stream), then prints the process's CPU seconds and peak memory.
// The output is whatever TAVRINO_AUDIO_OUTPUT chooses; run.sh uses the null output.
#include <sys/resource.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "audio/Audio.h"

namespace {

struct EndOfTrack {
    std::mutex lock;
    std::condition_variable reached;
    bool ended = false;  // guarded by lock
};

void attachPlayerEffects(audio::HSTREAM stream) {
    const float centres[] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};
    for (float centre : centres) {
        const audio::HFX band = audio::ChannelSetFX(stream, audio::FX_DX8_PARAMEQ, 1);
        audio::DX8_PARAMEQ eq{centre, 18, 0};
        (void)audio::FXSetParameters(band, &eq);
    }
    const audio::HFX reverb = audio::ChannelSetFX(stream, audio::FX_DX8_REVERB, 1);
    audio::DX8_REVERB r{};
    (void)audio::FXGetParameters(reverb, &r);
    r.fReverbMix = -96;
    r.fReverbTime = 1200;
    r.fHighFreqRTRatio = 0.1f;
    (void)audio::FXSetParameters(reverb, &r);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    if (!audio::Init(-1, 44100, 0, nullptr, nullptr)) {
        std::fprintf(stderr, "no output (error %d)\n", audio::ErrorGetCode());
        return 1;
    }
    const audio::HSTREAM stream = audio::StreamCreateFile(false, argv[1], 0, 0, 0);
    if (!stream) {
        std::fprintf(stderr, "cannot open %s (error %d)\n", argv[1], audio::ErrorGetCode());
        return 1;
    }
    attachPlayerEffects(stream);
    // Waits for the end sync rather than polling, so only the library's own wake-ups are counted
    // (the player adds its 4 Hz position timer on top).
    EndOfTrack end;
    (void)audio::ChannelSetSync(
        stream, audio::SYNC_END, 0,
        [](audio::HSYNC, audio::DWORD, audio::DWORD, void* user) {
            auto* e = static_cast<EndOfTrack*>(user);
            std::lock_guard guard(e->lock);
            e->ended = true;
            e->reached.notify_all();
        },
        &end);
    (void)audio::ChannelPlay(stream, false);
    {
        std::unique_lock guard(end.lock);
        end.reached.wait(guard, [&] { return end.ended; });
    }
    const double seconds = audio::ChannelBytes2Seconds(stream, audio::ChannelGetPosition(stream, audio::POS_BYTE));
    (void)audio::StreamFree(stream);
    (void)audio::Free();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("played %.1f s  cpu %.3f s  peak rss %.1f MB\n", seconds, cpu, usage.ru_maxrss / 1024.0);
    return 0;
}
