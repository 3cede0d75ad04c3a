/*
 * Hands only the frame count to a clock sized like a device buffer; the samples are never read.
 */
#include "audio/detail/output/NullOutput.h"

#include "audio/detail/output/OutputTiming.h"

namespace audio::detail {

NullOutput::NullOutput(int rate) : rate_(rate), clock_(rate, deviceBufferFrames(rate)) {}

bool NullOutput::write(const int16_t*, size_t count) { return clock_.admit(count); }

}  // namespace audio::detail
