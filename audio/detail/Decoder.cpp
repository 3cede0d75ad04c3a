#include "audio/detail/Decoder.h"

#include "audio/detail/FfmpegDecoder.h"

namespace audio::detail {

std::unique_ptr<Decoder> Decoder::open(InputSource& source, int outputRate, int& error) {
    return FfmpegDecoder::open(source, outputRate, error);
}

}  // namespace audio::detail
