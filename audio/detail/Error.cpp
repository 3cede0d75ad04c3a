/*
 * Holds the calling thread's error code, ERROR_OK until one is set.
 */
#include "audio/detail/Error.h"

#include "audio/Audio.h"

namespace audio::detail {

namespace {
thread_local int tError = ERROR_OK;
}

void setError(int code) { tError = code; }
int lastError() { return tError; }

}  // namespace audio::detail
