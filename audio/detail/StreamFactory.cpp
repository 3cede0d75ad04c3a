/*
 * Opens a channel at the engine's output rate and lets the engine adopt it in return for a handle.
 * Each way out sets the error code, so success clears an earlier one.
 */
#include "audio/detail/StreamFactory.h"

#include "audio/detail/Engine.h"
#include "audio/detail/Error.h"

namespace audio::detail {

HSTREAM createStream(std::unique_ptr<InputSource> source, DWORD flags) {
    auto& engine = Engine::instance();
    const int rate = engine.outputRate();
    if (rate == 0) {
        setError(ERROR_INIT);
        return 0;
    }
    int error = ERROR_OK;
    auto channel = Channel::open(std::move(source), flags, rate, engine.mixerWake(), engine.heardClock(), error);
    if (!channel) {
        setError(error);
        return 0;
    }
    const HSTREAM handle = engine.adopt(std::move(channel));
    setError(ERROR_OK);
    return handle;
}

}  // namespace audio::detail
