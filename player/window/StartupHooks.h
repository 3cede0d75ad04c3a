#pragma once
// What start-up asks of the world outside the window, in one place so tests can stand in for it.
// User-interface thread only.

#include <cstdint>
#include <functional>

class StartupHooks {
public:
    // The audio library's version, as start-up tests it.
    static uint32_t ObtemVersaoDoAudio();
    // A stand-in for the library's answer; an empty one gives the library its word back.
    static void setAudioVersion(std::function<uint32_t()> version);
    // Back to what a fresh process has: every stand-in taken away.
    static void reset();

private:
    static std::function<uint32_t()>& audioVersion();
};
