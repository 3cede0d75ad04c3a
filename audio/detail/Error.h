#pragma once
// The error code of the last library call, kept per thread: every entry point sets it (ERROR_OK on
// success) and ErrorGetCode reads it back on the same thread.

namespace audio::detail {

void setError(int code);
int lastError();

}  // namespace audio::detail
