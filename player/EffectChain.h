#pragma once
// The effects every new stream gets: ten equalizer bands and a reverb. The handles belong to the
// stream set up last; they and the working records are shared with the radio's connect thread
// and are touched only under the one lock that also guards the radio stream and the recording.

#include "audio/Audio.h"

#include <array>
#include <functional>
#include <mutex>

inline constexpr int NumeroDeBandas = 10;
inline constexpr int IndiceReverb = 10;
inline constexpr float LarguraDaBanda = 18.0f;  // semitones
inline constexpr std::array<float, NumeroDeBandas> CentrosDasBandas = {80, 170, 310, 600, 1000,
                                                                        3000, 6000, 10000, 12000, 14000};

// The one lock of the radio stream, the effects and the recording state. Nobody holds it while
// waiting for another thread.
extern std::mutex TravaRadio;

// Guarded by TravaRadio.
extern std::array<audio::HFX, NumeroDeBandas + 1> HandlesFX;
extern audio::DX8_PARAMEQ ParamEQ;
extern audio::DX8_REVERB ParamReverb;

// Gain in dB of a band's scroll bar position (0 at the top = +15 dB, 30 = -15 dB).
float GanhoDaBanda(int position);
// Reverb mix in dB of the track bar's position (20 = -96 dB, off; 0 = 0 dB, full).
float MixDoReverb(int position);

// Attaches the chain to a new stream and sets its fixed values (steps under the lock); the
// caller then applies the equalizer window's positions.
void AnexaEfeitosSemAplicar(audio::HSTREAM stream);
// The same, only when `ainda` (asked under the lock) still holds: a worker whose stream may have
// been stopped meanwhile must not take over the handles of a track started since.
bool AnexaEfeitosSemAplicarSe(audio::HSTREAM stream, const std::function<bool()>& ainda);
// One band's gain, or the reverb's mix, on the stream set up last.
void AjustaBanda(int band, int position);
void AjustaReverb(int position);
