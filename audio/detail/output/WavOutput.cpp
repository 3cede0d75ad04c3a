#include "audio/detail/output/WavOutput.h"

#include <cstring>

#include "audio/detail/output/OutputTiming.h"

namespace audio::detail {

namespace {
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;

void putLe(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
}  // namespace

std::unique_ptr<WavOutput> WavOutput::create(const std::string& path, int rate) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return nullptr;
    auto output = std::unique_ptr<WavOutput>(new WavOutput(file, rate));
    output->writeHeader();
    return output;
}

WavOutput::WavOutput(std::FILE* file, int rate)
    : file_(file), rate_(rate), clock_(rate, deviceBufferFrames(rate)) {}

WavOutput::~WavOutput() {
    writeHeader();
    std::fclose(file_);
}

void WavOutput::writeHeader() {
    // Sizes beyond 4 GB cannot be told in a WAV header; they stay at the largest value.
    const uint32_t data = dataBytes_ > 0xFFFFFFF0u - 36 ? 0xFFFFFFF0u - 36 : uint32_t(dataBytes_);
    uint8_t header[44];
    std::memcpy(header, "RIFF", 4);
    putLe(header + 4, 36 + data, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putLe(header + 16, 16, 4);
    putLe(header + 20, 1, 2);  // PCM
    putLe(header + 22, kChannels, 2);
    putLe(header + 24, rate_, 4);
    putLe(header + 28, rate_ * kChannels * kBytesPerSample, 4);
    putLe(header + 32, kChannels * kBytesPerSample, 2);
    putLe(header + 34, 8 * kBytesPerSample, 2);
    std::memcpy(header + 36, "data", 4);
    putLe(header + 40, data, 4);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, file_);
    std::fseek(file_, 0, SEEK_END);
    std::fflush(file_);
}

bool WavOutput::write(const int16_t* frames, size_t count) {
    if (!clock_.admit(count)) return false;
    // The file is little-endian like every machine this runs on.
    const size_t written = std::fwrite(frames, kChannels * kBytesPerSample, count, file_);
    dataBytes_ += written * kChannels * kBytesPerSample;
    writeHeader();
    return written == count;
}

}  // namespace audio::detail
