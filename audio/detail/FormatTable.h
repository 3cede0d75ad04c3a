#pragma once
// Which formats the core decodes by itself, and the channel type reported for each stream.

#include <cstdint>
#include <string_view>

namespace audio::detail {

bool isBuiltInCodec(int codecId);
bool isBuiltInContainer(std::string_view demuxerName);  // FFmpeg's comma-separated name

// The channel type of a stream decoded by `codecId` out of the container `demuxerName`.
uint32_t channelType(std::string_view demuxerName, int codecId, uint32_t codecTag);

}  // namespace audio::detail
