#pragma once
#include <cstdint>

// Where start-up reads the audio library's version; tests point it elsewhere.
extern uint32_t (*ObtemVersaoDoAudio)();
// The version of the audio library the program is linked with, where it reads it by default.
uint32_t linkedAudioVersion();
