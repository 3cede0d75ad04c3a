/*
 * Keeps one replaceable function in a static local, which the setter, the reset and the query
 * reach by reference; while it is empty, the audio library answers.
 */
#include "player/window/StartupHooks.h"

#include "audio/Audio.h"

#include <utility>

std::function<uint32_t()>& StartupHooks::audioVersion()
{
    static std::function<uint32_t()> audioVersionStandIn;
    return audioVersionStandIn;
}

uint32_t StartupHooks::ObtemVersaoDoAudio() { return audioVersion() ? audioVersion()() : audio::GetVersion(); }

void StartupHooks::setAudioVersion(std::function<uint32_t()> version) { audioVersion() = std::move(version); }

void StartupHooks::reset() { audioVersion() = nullptr; }
