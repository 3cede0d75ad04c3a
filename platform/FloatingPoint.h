#pragma once
// The floating-point mode the player runs in: every exception masked, round to nearest. Some
// dialogs and libraries change it; the guard puts it back when it goes out of scope.

#include <cfenv>

namespace platform {

void setPlayerFloatingPointMode();

class FloatingPointGuard {
public:
    FloatingPointGuard();
    ~FloatingPointGuard();
    FloatingPointGuard(const FloatingPointGuard&) = delete;
    FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;

private:
    std::fenv_t saved_;
};

}  // namespace platform
