#pragma once
// TAVRINO_AUDIO_OUTPUT=wav:PATH: paces like the null device and appends everything it is given to a
// 16-bit stereo WAV file. The header's sizes are brought up to date after every block, so the file
// is complete at any moment between writes (and after Free or a normal exit).

#include <cstdio>
#include <string>

#include "audio/detail/output/Output.h"
#include "audio/detail/output/RealTimeClock.h"

namespace audio::detail {

class WavOutput : public Output {
public:
    // Null when the file cannot be created.
    static std::unique_ptr<WavOutput> create(const std::string& path, int rate);
    ~WavOutput() override;

    int rate() const override { return rate_; }
    bool write(const int16_t* frames, size_t count) override;
    void discardBuffered() override { clock_.discardBuffered(); }
    void interrupt() override { clock_.interrupt(); }

private:
    WavOutput(std::FILE* file, int rate);
    void writeHeader();

    std::FILE* file_;
    int rate_;
    RealTimeClock clock_;
    uint64_t dataBytes_ = 0;  // only the mixer thread writes, so no lock
};

}  // namespace audio::detail
