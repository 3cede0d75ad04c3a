#pragma once
// The error code of the last library call, kept per thread: every entry point sets it (ERROR_OK on
// success) and ErrorGetCode reads it back on the same thread.

namespace audio::detail {

void setError(int code);
int lastError();

// Shorthands for entry points: set the code and give back the result in one return statement.
template <typename T>
T fail(int code, T result) {
    setError(code);
    return result;
}
template <typename T>
T succeed(T result) {
    setError(0);
    return result;
}

}  // namespace audio::detail
