// Entry points for the output device, settings and errors.
#include "audio/Audio.h"
#include "audio/detail/Config.h"
#include "audio/detail/Engine.h"
#include "audio/detail/Error.h"
#include "audio/net/Opening.h"

namespace audio {

using detail::Engine;
using detail::fail;
using detail::succeed;

namespace {
bool result(int error) { return error == ERROR_OK ? succeed(true) : fail(error, false); }
}  // namespace

DWORD GetVersion() { return VERSION; }

// Only the device and the rate are used; the last three arguments are ignored.
bool Init(int device, DWORD freq, DWORD, void*, void*) { return result(Engine::instance().init(device, freq)); }
bool Start() { return result(Engine::instance().setRunning(true)); }
bool Stop() { return result(Engine::instance().setRunning(false)); }
bool SetVolume(float volume) { return result(Engine::instance().setVolume(volume)); }
bool Free() {
    // An opening in progress would otherwise hold its caller on the network after the library is gone.
    net::openings::abandonAll();
    return result(Engine::instance().free());
}

float GetVolume() {
    // A negative volume is the engine's sign that there is no device to ask, and becomes
    // ERROR_INIT.
    const float volume = Engine::instance().volume();
    return volume < 0 ? fail(ERROR_INIT, -1.0f) : succeed(volume);
}

bool SetConfig(DWORD option, DWORD value) {
    return detail::setConfigValue(option, value) ? succeed(true) : fail(ERROR_ILLTYPE, false);
}

DWORD GetConfig(DWORD option) {
    DWORD value = 0;
    // `value` is used only when the option is known; an unknown one gives DWORD(-1), which is
    // 0xFFFFFFFF, with ERROR_ILLTYPE.
    return detail::configValue(option, value) ? succeed(value) : fail(ERROR_ILLTYPE, DWORD(-1));
}

bool SetConfigPtr(DWORD option, const void* value) {
    // The proxy is the one pointer option. Its value is read as a C string and passed on without a
    // null check here.
    if (option != CONFIG_NET_PROXY) return fail(ERROR_ILLTYPE, false);
    detail::setNetProxy(static_cast<const char*>(value));
    return succeed(true);
}

// Goes through neither succeed() nor fail(), as it reports the result of an earlier call and has
// none of its own.
int ErrorGetCode() { return detail::lastError(); }

}  // namespace audio
