#pragma once
// Buffering every output asks for: about 200 ms, so neither we nor the sound server wake often.

#include <cstddef>

namespace audio::detail {

inline constexpr int kDeviceBufferMs = 200;

inline size_t deviceBufferFrames(int rate) { return static_cast<size_t>(rate) * kDeviceBufferMs / 1000; }

}  // namespace audio::detail
