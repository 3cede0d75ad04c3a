// libFuzzer target for what is read of an MP3 file's first bytes before any decoder runs: the
// ID3v2 tag's size, the two-frame MPEG probe, the native format guess and the encoder's gaps.
// Built by tests/unit/net/fuzz/build.sh.
#include <cstdint>
#include <cstdlib>

#include "audio/detail/LameGapInfo.h"
#include "audio/detail/MpegAudioProbe.h"
#include "audio/detail/NativeFormat.h"

namespace {
void check(bool good) {
    if (!good) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace audio::detail;
    const size_t tag = id3v2Size(data, size);
    check(tag == 0 || tag >= 10);
    if (const auto header = parseMpegFrameHeader(data, size)) check(header->frameBytes >= 4);
    if (const auto first = confirmMpegAudio(data, size)) check(first->frameBytes > 0 && first->frameBytes < size);
    for (const int rate : {44100, 48000, 22050}) (void)nativeFormatOfHead(data, size, rate);
    if (const auto gaps = readLameGaps(data, size)) check(gaps->startPadding >= 0 && gaps->endPadding >= 0);
    return 0;
}
