/*
 * Puts the equalizer bands and the reverb on streams and remembers their positions. A changed
 * position is stored as well as sent to the live effect, so a stream attached later starts with
 * the same sound. Each method holds the lock while it works, which also covers the parameter
 * blocks used as scratch space.
 */
#include "player/playback/EffectChain.h"

float GanhoDaBanda(int position) { return static_cast<float>(15 - position); }

float MixDoReverb(int position)
{
    // A cubic curve, gentle near full and steep towards off: position 10 gives -0.012 * 1000 = -12
    // dB.
    const long double p = position;
    return static_cast<float>(-0.012L * p * p * p);
}

void EffectChain::AnexaEfeitos(audio::HSTREAM stream)
{
    const auto e = efeitos_.lock();
    for (int band = 0; band < NumeroDeBandas; ++band)
        e->HandlesFX[band] = audio::ChannelSetFX(stream, audio::FX_DX8_PARAMEQ, 1);
    e->HandlesFX[IndiceReverb] = audio::ChannelSetFX(stream, audio::FX_DX8_REVERB, 1);
    e->ParamEQ.fGain = 0;
    e->ParamEQ.fBandwidth = LarguraDaBanda;
    for (int band = 0; band < NumeroDeBandas; ++band) {
        e->ParamEQ.fCenter = CentrosDasBandas[band];
        e->ParamEQ.fGain = GanhoDaBanda(e->posicoesDasBandas[band]);
        (void)audio::FXSetParameters(e->HandlesFX[band], &e->ParamEQ);
    }
    (void)audio::FXGetParameters(e->HandlesFX[IndiceReverb], &e->ParamReverb);
    // The other reverb fields keep the values just read from the effect.
    e->ParamReverb.fReverbMix = MixDoReverb(e->posicaoDoReverb);
    e->ParamReverb.fReverbTime = 1200;
    e->ParamReverb.fHighFreqRTRatio = 0.1f;
    (void)audio::FXSetParameters(e->HandlesFX[IndiceReverb], &e->ParamReverb);
}

void EffectChain::AjustaBanda(int band, int position)
{
    if (band < 0 || band >= NumeroDeBandas)
        return;
    const auto e = efeitos_.lock();
    // ParamEQ still holds the band handled last, so this band's parameters are read back first;
    // otherwise it would get another band's centre.
    e->posicoesDasBandas[band] = position;
    (void)audio::FXGetParameters(e->HandlesFX[band], &e->ParamEQ);
    e->ParamEQ.fGain = GanhoDaBanda(position);
    (void)audio::FXSetParameters(e->HandlesFX[band], &e->ParamEQ);
}

void EffectChain::AjustaReverb(int position)
{
    const auto e = efeitos_.lock();
    e->posicaoDoReverb = position;
    (void)audio::FXGetParameters(e->HandlesFX[IndiceReverb], &e->ParamReverb);
    e->ParamReverb.fReverbMix = MixDoReverb(position);
    (void)audio::FXSetParameters(e->HandlesFX[IndiceReverb], &e->ParamReverb);
}

EffectChain::Handles EffectChain::HandlesFX() const { return efeitos_.lock()->HandlesFX; }
