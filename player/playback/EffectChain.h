#pragma once
// The effects every new stream gets: ten equalizer bands and a reverb, at the positions the
// equalizer window set last. The handles belong to the stream set up last: the music's or the
// radio's, whichever started later. The equalizer window (user-interface thread) and the radio's
// connect thread both reach them, so they live under their own lock.

#include "audio/Audio.h"
#include "platform/Guarded.h"

#include <array>

inline constexpr int NumeroDeBandas = 10;
inline constexpr int IndiceReverb = 10;
inline constexpr int PosicaoNeutra = 15;    // a band's position for 0 dB
inline constexpr int ReverbDesligado = 20;  // the reverb's position for off
inline constexpr float LarguraDaBanda = 18.0f;  // semitones
inline constexpr std::array<float, NumeroDeBandas> CentrosDasBandas = {80, 170, 310, 600, 1000,
                                                                        3000, 6000, 10000, 12000, 14000};

// Gain in dB of a band's scroll bar position (0 at the top = +15 dB, 30 = -15 dB).
float GanhoDaBanda(int position);
// Reverb mix in dB of the track bar's position (20 = -96 dB, off; 0 = 0 dB, full).
float MixDoReverb(int position);

class EffectChain {
public:
    using Handles = std::array<audio::HFX, NumeroDeBandas + 1>;

    // Attaches the chain to a new stream with the positions set last. Any thread; a caller
    // holding the radio's lock may call it (that lock is always taken before this one).
    void AnexaEfeitos(audio::HSTREAM stream);
    // One band's gain, or the reverb's mix: kept for the streams to come and set on the stream
    // set up last.
    void AjustaBanda(int band, int position);
    void AjustaReverb(int position);
    // The handles of the stream set up last, copied under the lock.
    Handles HandlesFX() const;

private:
    struct Efeitos {
        Handles HandlesFX{};
        audio::DX8_PARAMEQ ParamEQ{};
        audio::DX8_REVERB ParamReverb{};
        std::array<int, NumeroDeBandas> posicoesDasBandas = filledWith(PosicaoNeutra);
        int posicaoDoReverb = ReverbDesligado;
    };
    static std::array<int, NumeroDeBandas> filledWith(int position)
    {
        std::array<int, NumeroDeBandas> positions{};
        positions.fill(position);
        return positions;
    }
    platform::Guarded<Efeitos> efeitos_;
};
