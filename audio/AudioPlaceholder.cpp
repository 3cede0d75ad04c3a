// Stand-in used only until the real audio layer lands: no device, no streams, version 2.4.
#include "audio/Audio.h"

namespace audio {
DWORD GetVersion() { return VERSION; }
bool Init(int, DWORD, DWORD, void*, void*) { return false; }
bool Stop() { return false; }
bool Free() { return false; }
HPLUGIN PluginLoad(const char*, DWORD) { return 0; }
bool PluginFree(HPLUGIN) { return false; }
bool StreamFree(HSTREAM) { return false; }
bool MusicFree(HMUSIC) { return false; }
}  // namespace audio

#include "audio/detail/StreamFactory.h"
#include "audio/detail/Error.h"
namespace audio::detail {
HSTREAM createStream(std::unique_ptr<InputSource>, DWORD) { setError(ERROR_NOTAVAIL); return 0; }
}  // namespace audio::detail
