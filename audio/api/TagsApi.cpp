// The tags entry point: text made of a stream's file tags.
#include "audio/Audio.h"
#include "audio/detail/Engine.h"
#include "audio/detail/Error.h"
#include "audio/detail/TagReader.h"

namespace audio {

const char* TagsRead(DWORD handle, const char* format) {
    thread_local std::string text;
    auto channel = detail::Engine::instance().channel(handle);
    text.clear();
    if (!channel) return detail::fail(ERROR_HANDLE, text.c_str());
    if (!format) return detail::fail(ERROR_ILLPARAM, text.c_str());
    text = detail::formatTags(detail::readFileTags(channel->fileName()), format);
    return detail::succeed(text.c_str());
}

}  // namespace audio
