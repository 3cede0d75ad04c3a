#include "audio/detail/Decoder.h"

#include "audio/modules/Modules.h"

namespace audio::detail {

std::unique_ptr<Decoder> Decoder::open(InputSource& source, int outputRate, int& error) {
    return modules::openFfmpegDecoder(source, outputRate, error);
}

}  // namespace audio::detail
