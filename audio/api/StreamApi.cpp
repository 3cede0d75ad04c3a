// Entry points that create and free streams. StreamCreateURL lives with the network sources.
#include <cwchar>
#include <string>

#include "audio/Audio.h"
#include "audio/detail/Engine.h"
#include "audio/detail/Error.h"
#include "audio/detail/FileSource.h"
#include "audio/detail/StreamFactory.h"

namespace audio {

using detail::Engine;
using detail::fail;
using detail::succeed;

namespace {
// With UNICODE_FLAG the name is a wide string; files are named in UTF-8 here.
std::string fileNameOf(const void* file, DWORD flags) {
    if (!(flags & UNICODE_FLAG)) return static_cast<const char*>(file);
    std::string name;
    for (const auto* c = static_cast<const wchar_t*>(file); *c; ++c) {
        const auto code = static_cast<uint32_t>(*c);
        if (code < 0x80) {
            name += char(code);
        } else if (code < 0x800) {
            name += char(0xC0 | (code >> 6));
            name += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            name += char(0xE0 | (code >> 12));
            name += char(0x80 | ((code >> 6) & 0x3F));
            name += char(0x80 | (code & 0x3F));
        } else {
            name += char(0xF0 | (code >> 18));
            name += char(0x80 | ((code >> 12) & 0x3F));
            name += char(0x80 | ((code >> 6) & 0x3F));
            name += char(0x80 | (code & 0x3F));
        }
    }
    return name;
}
}  // namespace

HSTREAM StreamCreateFile(bool mem, const void* file, QWORD offset, QWORD length, DWORD flags) {
    if (mem) return fail(ERROR_NOTAVAIL, HSTREAM(0));  // the player only opens files by name
    if (!file) return fail(ERROR_FILEOPEN, HSTREAM(0));
    if (!Engine::instance().initialized()) return fail(ERROR_INIT, HSTREAM(0));
    const std::string name = fileNameOf(file, flags);
    auto source = detail::FileSource::open(name, offset, length);
    if (!source) return fail(ERROR_FILEOPEN, HSTREAM(0));
    const HSTREAM handle = detail::createStream(std::move(source), flags);
    if (handle) {
        if (auto channel = Engine::instance().channel(handle)) channel->setFileName(name);
    }
    return handle;
}

QWORD StreamGetFilePosition(HSTREAM handle, DWORD mode) {
    auto channel = Engine::instance().channel(handle);
    if (!channel) return fail(ERROR_HANDLE, QWORD(-1));
    const uint64_t position = channel->source().filePosition(mode);
    return position == UINT64_MAX ? fail(ERROR_NOTAVAIL, QWORD(-1)) : succeed(QWORD(position));
}

bool StreamFree(HSTREAM handle) {
    return Engine::instance().release(handle) ? succeed(true) : fail(ERROR_HANDLE, false);
}

// There are no tracker modules here; a music handle is never valid.
bool MusicFree(HMUSIC) { return fail(ERROR_HANDLE, false); }

}  // namespace audio
