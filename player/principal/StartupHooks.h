#pragma once
#include <cstdint>

// Where start-up reads the audio library's version; tests point it elsewhere.
extern uint32_t (*ObtemVersaoDoAudio)();
